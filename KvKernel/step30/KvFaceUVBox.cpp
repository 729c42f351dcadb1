// The (u,v) box a face's loops cover, and the tighter one of a face on a thin torus.
#include "KvKernel/step30/KvFace.h"

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTopoContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bounds the angle a in ComputeTorusUVBox. On the direct path the interval is 2.2 * a wide, so the
// 30 degree width limit below already refuses angles above about 13.6 degrees.
constexpr double kMaxTorusAngle = 0.2617993877991494; // 15 degrees
constexpr double kMaxTorusWidth = 0.5235987755982988; // 30 degrees

// The tolerance is absolute near zero and relative for large values: around 0 it is 1e-12, around
// 6.28 about 7.3e-12.
bool NearlyEqual(double x, double y) {
    return std::fabs(x - y) < (std::max(std::fabs(x), std::fabs(y)) + 1.0) * 1e-12;
}

// A (u,v) box held as the x and y of a 3D box.
KvgBox2d ToBox2d(const KvBoundingBox& box) {
    // The 2D constructor takes both minima first, then both maxima; z is dropped.
    return KvgBox2d(box.min.x, box.min.y, box.max.x, box.max.y);
}

KvBoundingBox FromBox2d(const KvgBox2d& box) {
    KvBoundingBox out;
    out.min = {box.uMin, box.vMin, 0.0};
    out.max = {box.uMax, box.vMax, 0.0};
    return out;
}

void AddUV(KvBoundingBox& box, double u, double v) {
    box.AddPoint(KvgVector3d{u, v, 0.0}, true);
}

// The box of a coedge's (u,v) curve over its range, flat in z.
std::int32_t UVCurveBox(const KvgCurve& curve, KvBoundingBox& box) {
    KvgInterval range;
    KvStatus status = curve.GetRange(range);
    if (status == 0)
        status = curve.GetBoundingBox(&range, box);
    // FoldBoxIntoPeriod tests containment in 3D against points with z = 0, so any thickness in z
    // would spoil that test.
    box.min.z = box.max.z = 0.0;
    return std::int32_t(status);
}

// Adds a curve box to the loop box, folded into the domain along periodic directions.
void AddCurveBox(bool periodicU, bool periodicV, const KvgBox2d& domain, const KvBoundingBox& curveBox,
                 KvBoundingBox& box, bool& wrapU, bool& wrapV) {
    // Without a periodic direction nothing can wrap, so a plain union is enough and the wrap flags
    // stay as they were.
    if (!periodicU && !periodicV) {
        box.Add(curveBox);
        return;
    }
    // The fold resets the flags it is given on each call. Local ones are merged by OR afterwards,
    // so that a wrap found for an earlier coedge is not lost.
    bool u = false;
    bool v = false;
    FoldBoxIntoPeriod(periodicU, periodicV, domain, curveBox, box, u, v);
    wrapU = wrapU || u;
    wrapV = wrapV || v;
}

// The 3D curve of the coedge's edge and the edge's interval; null without edge or curve.
const KvgCurve* EdgeCurve(const KvCoEdge& coedge, KvgInterval& interval) {
    const KvEdge* edge = coedge.GetEdge();
    const KvgCurve* curve = edge ? edge->GetCurve() : nullptr;
    // The interval is left untouched when there is no curve, so callers test the pointer before
    // they use it.
    if (curve)
        edge->GetInterval(interval);
    return curve;
}

// The first projection of a model point on the surface within the tolerance.
bool ProjectFirst(const KvgSurface& surface, const KvgVector3d& point, double tolerance, KvgVector2d& uv,
                  KvStatus& status) {
    KvgArrayOfSurfaceProjection projections;
    status = surface.ProjectPointAll(point, false, nullptr, tolerance, false, projections);
    // False with status 0 means that no foot lies within the tolerance; false with another status
    // is a failure. Callers have to tell the two apart.
    if (status != 0 || projections.IsEmpty())
        return false;
    uv = KvgVector2d{projections[0].u, projections[0].v};
    return true;
}

} // namespace

// Adds the input box to the output, which is extended and not cleared. With a periodic domain
// 0..10, the range 2..5 stays as it is, while 8..12 gives the values 8, 0 and 10 and so covers the
// whole period.
std::int32_t FoldBoxIntoPeriod(bool periodicU, bool periodicV, const KvgBox2d& domain, const KvBoundingBox& input,
                               KvBoundingBox& output, bool& wrapU, bool& wrapV) {
    wrapU = wrapV = false;
    // Two opposite corners inside are enough for an axis-aligned box. The flags are already reset
    // here, so a box that adds nothing reports no wrap.
    if (output.IsValid() && KvBoundingBox::Contains(output, input.min) && KvBoundingBox::Contains(output, input.max))
        return 0;
    // The values of one direction: the box's ends, or the whole period when the box reaches across its end.
    auto values = [](bool periodic, double lo, double hi, double sMin, double sMax, bool& wrap) {
        std::vector<double> list;
        if (!periodic) {
            list = {lo, hi};
            return list;
        }
        const double period = sMax - sMin;
        // Snaps ends that miss the period's ends by rounding. A low end of -1e-15 in 0..10 would
        // otherwise give k = -1 and blow the box up to the whole period.
        const double a = NearlyEqual(lo, sMin) ? sMin : lo;
        const double b = NearlyEqual(hi, sMax) ? sMax : hi;
        const double k = period > 0.0 ? std::floor((a - sMin) / period) : 0.0;
        // The low end lies in another period. It is not shifted back; the whole period is taken
        // instead, so 12..14 in 0..10 becomes 0..10.
        if (k != 0.0) {
            list = {sMin, sMax};
            wrap = true;
        } else if (b <= sMax) {
            list = {a, b};
        } else {
            list = {a, sMin, sMax};
            wrap = true;
        }
        return list;
    };
    const std::vector<double> us = values(periodicU, input.min.x, input.max.x, domain.uMin, domain.uMax, wrapU);
    const std::vector<double> vs = values(periodicV, input.min.y, input.max.y, domain.vMin, domain.vMax, wrapV);
    // Adding each pairing of a u and a v value makes the output span both lists, at most nine
    // points.
    for (double u : us)
        for (double v : vs)
            AddUV(output, u, v);
    return 0;
}

// Writes the four corners at min z in circular order, then the four at max z in the same order. An
// invalid box leaves the array untouched and answers -1.
std::int32_t GetBoxCorners(const KvBoundingBox& box, KvgVector3d corners[8]) {
    if (!box.IsValid())
        return -1;
    const KvgVector3d& a = box.min;
    const KvgVector3d& b = box.max;
    corners[0] = {a.x, a.y, a.z};
    corners[1] = {b.x, a.y, a.z};
    corners[2] = {b.x, b.y, a.z};
    corners[3] = {a.x, b.y, a.z};
    corners[4] = {a.x, a.y, b.z};
    corners[5] = {b.x, a.y, b.z};
    corners[6] = {b.x, b.y, b.z};
    corners[7] = {a.x, b.y, b.z};
    return 0;
}

// Unites the boxes of the coedges' (u,v) curves. A loop that closes in (u,v) answers closed with
// its own box; one that winds around a period answers not closed, with box opened to one end of
// the domain and second holding the loop's own extent. A null period pointer means that the
// direction is not treated as periodic.
std::int32_t KvFace::ComputeLoopUVBoxFromUVCurves(const KvLoop& loop, double tolerance, const double* periodU,
                                                  const double* periodV, KvBoundingBox& box, KvBoundingBox& second,
                                                  bool& closed, bool& wrapU, bool& wrapV) const {
    const KvgSurface* surface = GetSurface();
    if (!surface)
        return 200;
    wrapU = wrapV = false;
    KvgBox2d domain;
    KvStatus status = surface->GetDomain(domain);
    if (status != 0)
        return std::int32_t(status);
    KvBoundingBox united;
    for (std::uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
        const KvgCurve* curve = loop.GetCoEdge(c)->GetUVCurve();
        if (!curve)
            return 200;
        KvBoundingBox curveBox;
        const std::int32_t boxed = UVCurveBox(*curve, curveBox);
        if (boxed != 0)
            return boxed;
        AddCurveBox(periodU != nullptr, periodV != nullptr, domain, curveBox, united, wrapU, wrapV);
    }
    // Without periods the loop counts as closed without a test, and second stays unset.
    closed = true;
    if (!periodU && !periodV) {
        box = united;
        return 0;
    }
    std::uint8_t closesInUV = 0;
    std::uint8_t breakDirection = 0;
    KvgVector2d a;
    KvgVector2d b;
    const std::int32_t tested = loop.IsClosedInUV(closesInUV, periodU, periodV, &breakDirection, &a, &b);
    if (tested != 0)
        return tested;
    if (closesInUV) {
        box = united;
        return 0;
    }
    // From here on ComputeUVBox puts the result among its open loops, where box and second are
    // combined differently from closed boxes.
    closed = false;
    // A jump across a pole: the loop's box as it is.
    bool alongU = false;
    bool singular = false;
    status = surface->GetSingularity(a, tolerance, alongU, singular);
    if (status != 0)
        return std::int32_t(status);
    // The parameters differ across the gap, but on a singular line both ends may be one model
    // point. Such a loop has no side to choose, so box and second are equal. If an evaluation
    // fails, the winding case below decides.
    if (singular) {
        KvgVector3d pa;
        KvgVector3d pb;
        if (surface->Evaluate(a, pa) == 0 && surface->Evaluate(b, pb) == 0 && (pa - pb).Length() <= tolerance) {
            box = second = united;
            return 0;
        }
    }
    // The side cannot be chosen from orientation 2, so the loop is refused with 4.
    const std::uint8_t orientation = loop.GetOrientationWithSurface();
    if (orientation == 2)
        return 4;
    // The loop winds once around the period: it bounds the side of the domain its travel leaves on its left.
    KvgVector2d travel{0.0, 0.0};
    // Sums the steps inside the coedges and leaves out the jump between them. Two coedges running
    // 0 to 3.14 and 3.14 to 6.28 give 6.28, where start to end modulo the period would give
    // nothing; the sign is the direction of winding.
    for (std::uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
        KvgVector2d start;
        KvgVector2d end;
        const KvCoEdge& coedge = *loop.GetCoEdge(c);
        std::int32_t point = coedge.GetUVStartPoint(start);
        if (point == 0)
            point = coedge.GetUVEndPoint(end);
        if (point != 0)
            return point;
        travel.x += end.x - start.x;
        travel.y += end.y - start.y;
    }
    KvgBox2d result = ToBox2d(united);
    // The break is along u, so the box is opened in v. With orientation 1, travel.x = 6.28 moves
    // vMax to the domain's end; orientation 0 mirrors the choice and moves vMin.
    if (breakDirection == 1) {
        const bool below = orientation == 0 ? travel.x <= 0.0 : travel.x > 0.0;
        if (below)
            result.vMax = domain.vMax;
        else
            result.vMin = domain.vMin;
    } else {
        // The same choice for a loop winding along v: with orientation 1 a positive travel.y opens
        // the box down to the domain's uMin, with orientation 0 up to its uMax.
        const bool left = orientation == 0 ? travel.y <= 0.0 : travel.y > 0.0;
        if (left)
            result.uMin = domain.uMin;
        else
            result.uMax = domain.uMax;
    }
    // The curve boxes may reach past the domain in a direction that was not folded, so all four
    // ends are brought back into it.
    result.uMin = std::clamp(result.uMin, domain.uMin, domain.uMax);
    result.uMax = std::clamp(result.uMax, domain.uMin, domain.uMax);
    result.vMin = std::clamp(result.vMin, domain.vMin, domain.vMax);
    result.vMax = std::clamp(result.vMax, domain.vMin, domain.vMax);
    box = FromBox2d(result);
    second = united;
    return 0;
}

// Handles loops in which at least one coedge may lack a (u,v) curve. Coedges with such a curve add
// its box directly; the edges of the others are gathered into one 3D box whose corners are
// projected onto the surface.
std::int32_t KvFace::ComputeLoopUVBoxFromEdges(const KvLoop& loop, double tolerance, bool periodicU, bool periodicV,
                                               KvBoundingBox& box) const {
    const KvgSurface* surface = GetSurface();
    if (!surface)
        return 200;
    KvgBox2d domain;
    KvStatus status = surface->GetDomain(domain);
    if (status != 0)
        return std::int32_t(status);
    KvBoundingBox uvBox;
    KvBoundingBox spaceBox;
    bool wrapU = false;
    bool wrapV = false;
    for (std::uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
        const KvCoEdge& coedge = *loop.GetCoEdge(c);
        if (const KvgCurve* uvCurve = coedge.GetUVCurve()) {
            KvBoundingBox curveBox;
            const std::int32_t boxed = UVCurveBox(*uvCurve, curveBox);
            if (boxed != 0)
                return boxed;
            AddCurveBox(periodicU, periodicV, domain, curveBox, uvBox, wrapU, wrapV);
            continue;
        }
        KvgInterval interval;
        const KvgCurve* curve = EdgeCurve(coedge, interval);
        // A coedge with neither kind of curve ends the work with success and leaves box as the
        // caller passed it, even if earlier coedges had extents.
        if (!curve)
            return 0;
        KvBoundingBox curveBox;
        status = curve->GetBoundingBox(&interval, curveBox);
        if (status != 0)
            return std::int32_t(status);
        spaceBox.Add(curveBox);
    }
    if (spaceBox.IsValid()) {
        KvgVector3d corners[8];
        GetBoxCorners(spaceBox, corners);
        const double within = std::max(GetTolerance(), tolerance);
        for (const KvgVector3d& corner : corners) {
            KvgVector2d uv;
            // A corner without a foot within the tolerance is skipped; a failed projection ends
            // the whole computation.
            if (ProjectFirst(*surface, corner, within, uv, status))
                AddUV(uvBox, uv.x, uv.y);
            else if (status != 0)
                return std::int32_t(status);
        }
    }
    box = uvBox;
    return 0;
}

// Bounds a face at a loop that is a single vertex on a singular line. The vertex gives the
// position of the line, and a point of another loop tells which side to keep. Where this cannot be
// decided the answer is 0 with box and second untouched.
std::int32_t KvFace::ComputeVertexLoopUVBox(const KvLoop& loop, double tolerance, KvBoundingBox& box,
                                            KvBoundingBox& second) const {
    const KvgSurface* surface = GetSurface();
    if (!surface || loop.GetCoEdgeCount() == 0)
        return 200;
    KvHandleT<KvVertex> vertex;
    loop.GetCoEdge(0)->GetEdgeStartVertex(vertex);
    if (!vertex)
        return 0;
    KvgVector3d point;
    vertex->GetPoint(point);
    KvgArrayOfSurfaceProjection projections;
    KvStatus status = surface->ProjectPointAll(point, false, nullptr, std::max(vertex->GetTolerance(), tolerance),
                                               false, projections);
    if (status != 0)
        return std::int32_t(status);
    if (projections.IsEmpty())
        return 0;
    // Every foot on one singular line, of one direction.
    KvBoundingBox feet;
    bool direction = false;
    for (std::uint32_t i = 0; i < projections.GetCount(); ++i) {
        bool alongU = false;
        bool singular = false;
        status = surface->GetSingularity(KvgVector2d{projections[int(i)].u, projections[int(i)].v}, tolerance, alongU,
                                         singular);
        if (status != 0)
            return std::int32_t(status);
        // The first foot sets the direction, so the comparison starts with the second. One regular
        // foot, or feet on lines of different directions, leaves no single side to cut.
        if (!singular || (i > 0 && alongU != direction))
            return 0;
        direction = alongU;
        AddUV(feet, projections[int(i)].u, projections[int(i)].v);
    }
    // A reference (u,v) point on the face's other loops tells which side of the singular line the face lies.
    bool haveReference = false;
    KvgVector2d reference;
    // Stops at the first other loop that yields a point.
    for (std::uint32_t l = 0; l < GetLoopCount() && !haveReference; ++l) {
        const KvLoop& other = *GetLoop(l);
        if (&other == &loop)
            continue;
        bool fromVertex = false;
        for (std::uint32_t c = 0; c < other.GetCoEdgeCount(); ++c) {
            const KvCoEdge& coedge = *other.GetCoEdge(c);
            // A (u,v) curve gives the reference without projection, so it ends the search in this
            // loop, and its start replaces a point projected from an earlier coedge.
            if (const KvgCurve* uvCurve = coedge.GetUVCurve()) {
                KvgInterval range;
                KvgVector3d start;
                if (uvCurve->GetRange(range) == 0 && uvCurve->Evaluate(range.min, 5e-9, false, start) == 0) {
                    reference = KvgVector2d{start.x, start.y};
                    haveReference = true;
                }
                break;
            }
            KvgVector3d model;
            KvHandleT<KvVertex> start;
            coedge.GetEdgeStartVertex(start);
            if (start) {
                start->GetPoint(model);
            } else {
                KvgInterval interval;
                const KvgCurve* curve = EdgeCurve(coedge, interval);
                if (!curve)
                    return 0;
                if (curve->Evaluate(interval.min, 5e-9, false, model) != 0)
                    return 0;
            }
            KvgVector2d uv;
            if (ProjectFirst(*surface, model, tolerance, uv, status)) {
                // Kept for now while later coedges are looked at, since one of them may still have
                // a (u,v) curve. Without one, the last projected point of the loop stands.
                reference = uv;
                fromVertex = true;
            }
        }
        haveReference = haveReference || fromVertex;
    }
    if (!haveReference)
        return 0;
    KvgBox2d domain;
    status = GetUVDomain(domain);
    if (status != 0)
        return std::int32_t(status);
    KvgBox2d result = domain;
    // A singular line along u has a fixed v, so it cuts the v range. With the line at v = 1.57 and
    // the reference at v = 0.5, vMax becomes 1.57; with the line at -1.57, vMin becomes -1.57. The
    // other direction keeps its full domain.
    if (direction) {
        if (feet.max.y > reference.y) {
            result.vMax = feet.max.y;
        } else {
            result.vMin = feet.min.y;
        }
    } else {
        if (feet.min.x > reference.x) {
            result.uMax = feet.max.x;
        } else {
            result.uMin = feet.min.x;
        }
    }
    second = feet;
    box = FromBox2d(result);
    return 0;
}

// Computes a box per loop, unites the closed ones, combines the open ones, then widens the result
// and clips it to the face's domain. Answers 0 with out set, -1 when no usable box exists, 200
// without a surface, or the status of a failed call. With exact set no margin is added.
std::int32_t KvFace::ComputeUVBox(KvTopoContext* context, bool exact, KvgBox2d& out) {
    const KvgSurface* surface = GetSurface();
    if (!surface)
        return 200;
    const bool allUV = AllCoEdgesHaveUVCurves();
    bool usableU = true;
    bool usableV = true;
    if (!allUV) {
        // Kinds, not classes: the blend with linear v is a blend, too.
        if (surface->IsKindOf(KvgBlendXt::kClassId) || surface->IsKindOf(KvgOffsetSurface::kClassId))
            return -1;
        if (surface->IsKindOf(KvgTorus::kClassId)) {
            // Just the answer 7 means that out is filled. Every other answer, errors included,
            // falls through to the general way below.
            const std::int32_t torus = ComputeTorusUVBox(context, out);
            if (torus == 7)
                return 0;
        }
        // A direction that is not usable is not narrowed at the end and keeps the face's full
        // range; with neither usable there is nothing to compute.
        const KvStatus status = surface->GetStraightDirections(usableU, usableV);
        if (status != 0)
            return std::int32_t(status);
        if (!usableU && !usableV)
            return -1;
    }
    const double tolerance = context ? context->GetTolerance() : 0.0;
    KvgBox2d domain;
    KvStatus status = surface->GetDomain(domain);
    if (status != 0)
        return std::int32_t(status);
    double periods[2] = {domain.uMax - domain.uMin, domain.vMax - domain.vMin};
    const bool periodic = context && context->GetBehaviourBit1();
    // The pointers serve as flags as well as values: null switches off folding and the closure
    // test for that direction. They point into the local array, so they must not outlive this
    // call.
    const double* periodU = periodic && surface->IsClosed(true) ? &periods[0] : nullptr;
    const double* periodV = periodic && surface->IsClosed(false) ? &periods[1] : nullptr;

    KvBoundingBox closedBox;
    // These three lists run in parallel: one index stands for the same loop in each.
    std::vector<KvBoundingBox> openBoxes;
    std::vector<KvBoundingBox> openSeconds;
    std::vector<std::pair<bool, bool>> openWraps;
    bool edgeLoop = false;
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        const KvLoop& loop = *GetLoop(l);
        KvBoundingBox box;
        KvBoundingBox second;
        bool closed = false;
        bool wrapU = false;
        bool wrapV = false;
        std::int32_t result = 0;
        // A vertex loop leaves closed false, so its box joins the open ones and cuts the range
        // like a loop that winds around.
        if (loop.IsVertexLoop()) {
            result = ComputeVertexLoopUVBox(loop, tolerance, box, second);
        } else if (loop.AllCoEdgesHaveUVCurves()) {
            result = ComputeLoopUVBoxFromUVCurves(loop, tolerance, periodU, periodV, box, second, closed, wrapU, wrapV);
        } else {
            result = ComputeLoopUVBoxFromEdges(loop, tolerance, periodU != nullptr, periodV != nullptr, box);
            closed = true;
            // One loop measured from edges changes how the open loops are combined below: their
            // own extents are united instead of their one-sided boxes being intersected.
            edgeLoop = true;
        }
        if (result != 0)
            return result;
        if (closed) {
            closedBox.Add(box);
        } else {
            openBoxes.push_back(box);
            openSeconds.push_back(second);
            openWraps.emplace_back(wrapU, wrapV);
        }
    }
    KvBoundingBox united = closedBox;
    if (!openBoxes.empty()) {
        KvBoundingBox open;
        if (!edgeLoop) {
            // Each open box reaches from its loop to one end of the domain, so the face lies in
            // their overlap. In a v range of 0..10, a loop at 2 opening upwards gives 2..10, one
            // at 7 opening downwards gives 0..7, and together they give 2..7.
            open = FromBox2d(domain);
            for (std::size_t i = 0; i < openBoxes.size(); ++i) {
                KvgBox2d range = ToBox2d(open);
                (void)range.Intersect(ToBox2d(openBoxes[i])); // an empty overlap narrows to nothing
                const KvBoundingBox narrowed = FromBox2d(range);
                if (openWraps[i].first || openWraps[i].second) {
                    // The loop box across the period end, in the directions it does not wrap cut to the range.
                    KvgBox2d back = ToBox2d(openBoxes[i]);
                    if (!openWraps[i].first) {
                        back.uMin = range.uMin;
                        back.uMax = range.uMax;
                    }
                    if (!openWraps[i].second) {
                        back.vMin = range.vMin;
                        back.vMax = range.vMax;
                    }
                    // The loop box is added back after narrowing, so that the part across the
                    // period end is not lost to the intersection.
                    open = narrowed;
                    open.Add(FromBox2d(back));
                } else {
                    open = narrowed;
                }
            }
        } else {
            for (const KvBoundingBox& second : openSeconds)
                open.Add(second);
        }
        united.Add(open);
    }
    // Written as negations so that NaN is refused as well as an empty box. A box of zero width
    // passes here.
    if (!(united.max.x >= united.min.x) || !(united.max.y >= united.min.y))
        return -1;

    KvgBox2d face;
    status = GetUVDomain(face);
    if (status != 0)
        return std::int32_t(status);
    // Starts from the face's full domain, because a direction that is not usable is never
    // overwritten below.
    KvgBox2d result = face;
    bool apexInU = false;
    double apex = 0.0;
    const bool cone = surface->IsKindOf(KvgCone::kClassId) &&
                      static_cast<const KvgCone*>(surface)->GetApexParameter(apexInU, apex) == 0;
    // Grows one direction by a margin and clips it to the face. Extents taken from edges get a
    // tenth of their width, so 2..7 becomes 1.5..7.5; extents from (u,v) curves get just a
    // rounding allowance.
    auto widen = [&](bool inU, double lo, double hi, double& outLo, double& outHi, double faceLo, double faceHi) {
        double margin = std::fabs(hi - lo) * (allUV ? 1e-12 : 0.1);
        if (exact)
            margin = 0.0;
        double a = lo - margin;
        double b = hi + margin;
        // The margin must not carry the box past the cone's apex. With 0.2..5.2 and the apex at 0,
        // the margin of 0.5 would give -0.3, so the low end stops at 0.
        if (cone && apexInU == inU) {
            if (apex <= lo && apex >= lo - margin)
                a = apex;
            if (apex >= hi && apex <= hi + margin)
                b = apex;
        }
        outLo = std::max(a, faceLo);
        outHi = std::min(b, faceHi);
    };
    if (usableU)
        widen(true, united.min.x, united.max.x, result.uMin, result.uMax, face.uMin, face.uMax);
    if (usableV)
        widen(false, united.min.y, united.max.y, result.vMin, result.vMax, face.vMin, face.vMax);
    (void)result.Intersect(face); // a thin or empty result is refused below
    // Refuses widths below 1e-12 and, through the negation, NaN. A zero extent gets a zero margin
    // in widen, so it ends here.
    if (!(result.uMax - result.uMin >= 1e-12) || !(result.vMax - result.vMin >= 1e-12))
        return -1;
    out = result;
    return 0;
}

// Narrows the box along the spine of a thin torus to the stretch near the face's edges. Answers 7
// when out is set and 0 when the method does not apply; other values are failures.
std::int32_t KvFace::ComputeTorusUVBox(const KvTopoContext* context, KvgBox2d& out) const {
    const KvgSurface* surface = GetSurface();
    if (!surface || !surface->IsKindOf(KvgTorus::kClassId))
        return 200;
    const auto& torus = static_cast<const KvgTorus&>(*surface);
    KvgAxis2Placement frame;
    double major = 0.0;
    double minor = 0.0;
    KvgVector3d scale;
    KvStatus status = torus.GetDefinition(frame, major, minor, scale.x, scale.y, scale.z);
    if (status != 0)
        return std::int32_t(status);
    // The root mean square of the three scale factors; a uniform scale of 2 gives a length of
    // 3.464 and so a factor of exactly 2.
    const double R = std::fabs(major) * scale.Length() / std::sqrt(3.0);
    const double r = std::fabs(minor) * scale.Length() / std::sqrt(3.0);
    // The tube must be at most a tenth of the major radius: R = 50 passes with r = 5 and not with
    // r = 6. Near the spine, a point's position along it then hardly depends on its place on the
    // tube.
    if (!(R >= 1e-12 && 10.0 * r <= R))
        return 0;
    KvgCurve* spineMade = nullptr;
    status = torus.GetSpineCircle(&spineMade);
    // The handle takes the pointer before the status is tested, so the early returns below need no
    // release of their own.
    KvHandleT<KvgCurve> spine(spineMade);
    if (status != 0)
        return std::int32_t(status);
    if (!spine || !spine->IsKindOf(KvgCircle::kClassId))
        return 200;

    // The edges' 3D box, and the (u,v) box of coedges whose edge has no 3D curve.
    KvBoundingBox spaceBox;
    KvBoundingBox uvBox;
    bool uvUsed = false;
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        const KvLoop& loop = *GetLoop(l);
        for (std::uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
            const KvCoEdge& coedge = *loop.GetCoEdge(c);
            KvgInterval interval;
            const KvgCurve* curve = EdgeCurve(coedge, interval);
            KvBoundingBox box;
            // Here the 3D curve goes first and the (u,v) curve is the fallback, the reverse of
            // ComputeLoopUVBoxFromEdges, because the angle test below works on the 3D box.
            if (curve) {
                status = curve->GetBoundingBox(&interval, box);
                if (status != 0)
                    return std::int32_t(status);
                spaceBox.Add(box);
            } else if (const KvgCurve* uvCurve = coedge.GetUVCurve()) {
                const std::int32_t boxed = UVCurveBox(*uvCurve, box);
                if (boxed != 0)
                    return boxed;
                uvBox.Add(box);
                uvUsed = true;
            } else {
                return 200;
            }
        }
    }
    if (!spaceBox.IsValid())
        return 0;
    KvgVector3d centre;
    spaceBox.GetCenter(centre);
    // h is the radius of a sphere around the 3D box, g the distance of its centre from the torus
    // centre. With g near zero the edges have no direction as seen from the centre.
    const double h = 0.5 * (spaceBox.max - spaceBox.min).Length();
    const double g = (centre - frame.GetOrigin()).Length();
    if (g < 1e-12)
        return 0;
    // The angle at the torus centre that spans a chord of length h at radius g: h = 20 and g = 100
    // give acos(0.98), about 11.5 degrees. For h above 2 * g the clamp yields 180 degrees, which
    // the limit refuses.
    const double a = std::acos(std::clamp(1.0 - h * h / (2.0 * g * g), -1.0, 1.0));
    if (a > kMaxTorusAngle)
        return 0;

    const double within = std::max(GetTolerance(), context ? context->GetTolerance() : 0.0);
    KvgInterval range;
    status = spine->GetRange(range);
    if (status != 0)
        return std::int32_t(status);
    auto project = [&](const KvgVector3d& point, double& parameter, bool& found) -> KvStatus {
        KvgArrayOfCurveProjection solutions;
        const KvStatus projected = spine->ProjectPointAll(&range, point, false, nullptr, within, false, solutions);
        // No solution is not an error: the status stays 0 and found is false, so callers check
        // both.
        found = projected == 0 && !solutions.IsEmpty();
        if (found)
            parameter = solutions[0].parameter;
        return projected;
    };
    double p = 0.0;
    bool found = false;
    if (project(centre, p, found) != 0 || !found)
        return -1;
    const KvgParam1d* mapping = torus.GetParam2d().GetUParam(false);
    // k is the angle per unit of the spine parameter, 1 without a mapping. Dividing by it turns
    // angles into parameters: with k = 2 an angle of 0.2 becomes 0.1 and the period 3.14.
    const double k = mapping ? std::fabs(mapping->GetA()) : 1.0;
    if (!(k > 0.0))
        return 0;
    double period = 2.0 * M_PI / k;
    if (mapping && mapping->IsPeriodic())
        (void)mapping->GetPeriod(period); // a periodic mapping has its period
    const double w = (a / k) * 1.1;
    KvgInterval interval(p - w, p + w);
    // The interval around the centre sticks out of the spine's range, as it does near the seam. It
    // is then rebuilt from the projected corners of the 3D box.
    if (!range.Contains(interval, false)) {
        KvgVector3d corners[8];
        GetBoxCorners(spaceBox, corners);
        std::vector<double> parameters;
        for (const KvgVector3d& corner : corners) {
            double q = 0.0;
            bool hit = false;
            status = project(corner, q, hit);
            if (status != 0)
                return std::int32_t(status);
            if (hit)
                parameters.push_back(q);
        }
        double c = 0.0;
        bool centreFound = false;
        status = project(centre, c, centreFound);
        if (status != 0)
            return std::int32_t(status);
        if (parameters.empty())
            return 0;
        auto hull = [&]() {
            KvgInterval made(parameters[0], parameters[0]);
            for (double q : parameters) {
                made.min = std::min(made.min, q);
                made.max = std::max(made.max, q);
            }
            return made;
        };
        interval = hull();
        // Without a centre parameter the corner interval stays as it is.
        if (centreFound && (c < interval.min || c > interval.max)) {
            for (double& q : parameters) {
                const double d0 = std::fabs(q - c);
                const double dPlus = std::fabs(q + period - c);
                const double dMinus = std::fabs(q - period - c);
                if (dPlus <= d0 && dPlus < dMinus)
                    q += period;
                else if (dMinus <= std::min(d0, dPlus))
                    q -= period;
            }
            interval = hull();
        }
        const double margin = 0.01 * (interval.max - interval.min);
        interval.min -= margin;
        interval.max += margin;
    }
    if (uvUsed) {
        interval.min = std::min(interval.min, uvBox.min.x);
        interval.max = std::max(interval.max, uvBox.max.x);
    }
    // The width is turned back into an angle before it is compared, since the limit is in radians.
    if ((interval.max - interval.min) * k > kMaxTorusWidth)
        return 0;
    KvgBox2d domain;
    status = surface->GetDomain(domain);
    if (status != 0)
        return std::int32_t(status);
    // The spine parameter is u, or v on a surface with swapped parameters; the direction around
    // the tube keeps its whole range.
    KvgBox2d box = surface->IsUVSwapped() ? KvgBox2d(domain.uMin, interval.min, domain.uMax, interval.max)
                                          : KvgBox2d(interval.min, domain.vMin, interval.max, domain.vMax);
    // An interval that still crosses the seam, such as one moved past the period above, does not
    // fit the domain and is left to the general way.
    if (!domain.Contains(box, false))
        return 0;
    out = box;
    return 7;
}
