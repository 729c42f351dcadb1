/*
 * Gives the samples of one co-edge their (u,v) on the face's surface, by evaluating a (u,v) curve,
 * by projecting the 3D points or by reusing values already there, and moves values to the right
 * side of a closed direction's seam. AssignSampleParameters picks the source and hands closed
 * faces under seam rules to the two closed-surface assignments. PlaceSeamEdgeSamples and
 * FitCurveUVToSeams only adjust, so u and v must be filled in before either is called.
 * FindIntersectionCurveSide comes earlier in DiscretiseCoEdge and decides whether the curve's own
 * (u,v) of both surfaces are used. The functions hold no state of their own; results travel in the
 * sample array and the reference arguments.
 */
#include "KvKernel/step30/tessellator/CoEdgeSampling.h"

#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/SeamParameterAssignment.h"
#include "KvKernel/step30/tessellator/SeamTests.h"
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"

#include <cmath>
#include <utility>
#include <vector>

// Zero means a projection or the given start was accepted; it does not promise a candidate, which
// is why SamplePoleEdge and AssignSampleParameters also test for an empty list.
int ProjectPointToFaceUV(const KvgSurface& surface, const KvgVector3d& point, double tolerance, std::uint8_t flag,
                         const KvgVector2d* start, bool useStart, KvgArrayOfVector2d& candidates) {
    // The caller vouches for the start here: it becomes the only candidate and is not compared
    // with the 3D point.
    if (useStart && start) {
        candidates.Reset();
        candidates.Reserve(1);
        candidates.Append(*start);
        return 0;
    }
    const int status = ProjectPointOnSurfaceUV(surface, point, tolerance, start, candidates, flag);
    if (status == 0)
        return 0;
    // A failed projection gets one more try at ten times the tolerance, 0.001 becoming 0.01, and
    // the status of that try is final.
    return ProjectPointOnSurfaceUV(surface, point, 10.0 * tolerance, start, candidates, flag);
}

// Maps the sample's place between the first and last sample parameters linearly onto the curve's
// interval. With parameters 2 to 6, a sample at 3 has f = 0.25; on the interval 0 to 8 that gives
// t = 2 forward and t = 6 backward. The array must not be empty, since its first and last entries
// are read unconditionally.
int EvaluateUVCurveAtSample(std::uint32_t i, const KvgCurve& uvCurve, bool forward, const KvgInterval& interval,
                            const KvgBox2d&, const KvgArrayOfTessSample& samples, KvgVector2d& uv) {
    const double t0 = samples[0].parameter;
    const double denominator = samples[int(samples.GetCount() - 1)].parameter - t0;
    // A single sample, or equal first and last parameters, leaves no fraction to compute;
    // AssignSampleParameters passes this failure on.
    if (denominator == 0.0)
        return -1;
    const double f = (samples[int(i)].parameter - t0) / denominator;
    const double span = interval.max - interval.min;
    const double t = forward ? interval.min + span * f : interval.max - span * f;
    KvgVector3d point;
    const KvStatus status = uvCurve.Evaluate(t, KvgSurface::kDefaultTolerance, false, point);
    if (status != kKvOk)
        return static_cast<int>(status);
    // A (u,v) curve is evaluated as a 3D curve whose x is u and whose y is v.
    uv = KvgVector2d{point.x, point.y};
    return 0;
}

namespace {

// Coordinate c (0: u, 1: v) of a sample's (u,v).
double& Coordinate(KvTessSample& s, int c) {
    return c == 0 ? s.u : s.v;
}

double BoxLow(const KvgBox2d& box, int c) {
    return c == 0 ? box.uMin : box.vMin;
}

double BoxHigh(const KvgBox2d& box, int c) {
    return c == 0 ? box.uMax : box.vMax;
}

// The (u,v) the next co-edge of the loop starts the seam walk with: its end or its start point, as the closed
// direction's rule asks. False without a next co-edge or a point.
bool NextCoEdgePoint(const KvCoEdge& coedge, int c, KvgVector2d& point) {
    const KvCoEdge* next = coedge.GetNextInLoop();
    if (!next)
        return false;
    bool atEnd;
    // The two directions pick the point by different rules: u looks at one orientation alone,
    // while v, when there is a (u,v) curve, asks whether the two orientations agree. With both
    // orientations 0, u takes the start point and v the end point.
    if (c == 0) {
        const std::uint8_t orientation = next->GetUVCurve() ? next->GetUVOrientation() : next->GetOrientationWithLoop();
        atEnd = orientation == 1;
    } else {
        atEnd = next->GetUVCurve() ? next->GetOrientationWithLoop() == next->GetUVOrientation()
                                   : next->GetOrientationWithLoop() == 1;
    }
    return (atEnd ? next->GetUVEndPoint(point) : next->GetUVStartPoint(point)) == 0;
}

// The seam rules in the closed direction c; false when the co-edge lies on the seam with too short a travel, which
// ends the placing.
bool PlaceInDirection(const KvCoEdge& coedge, int c, double s, double ts, const KvgBox2d& box,
                      const KvgVector2d* previousUV, KvgArrayOfTessSample& samples) {
    const int o = 1 - c;
    const std::uint32_t n = samples.GetCount();
    const double lo = BoxLow(box, c);
    const double hi = BoxHigh(box, c);
    const double width = std::fabs(hi - lo);
    // The seam test is twenty times wider than ts, so samples slightly off the bound still count
    // as lying on it.
    auto onSeam = [&](std::uint32_t k) {
        const KvTessSample& t = samples[int(k)];
        return IsOnSeam(KvgVector2d{t.u, t.v}, c == 0, c == 1, box, 20.0 * ts);
    };
    // front is the first sample off the seam and stays n when there is none; that value selects
    // between the two halves of this function.
    std::uint32_t front = n;
    for (std::uint32_t k = 0; k < n && front == n; ++k)
        if (!onSeam(k))
            front = k;
    if (front < n) {
        std::uint32_t back = front;
        for (std::uint32_t k = n; k-- > front;)
            if (!onSeam(k)) {
                back = k;
                break;
            }
        // Works outwards from a sample known to be off the seam, so each corrected sample is the
        // reference for the next. In a box of 0 to 1, a sample at 0.1 preceded by one at 1.0
        // differs by 0.9, above 0.75 of the width, so the earlier one moves to the bound at 0 and
        // also takes its neighbour's other coordinate.
        for (std::uint32_t k = front; k >= 1; --k) {
            KvTessSample& here = samples[int(k)];
            KvTessSample& before = samples[int(k - 1)];
            if (std::fabs(Coordinate(here, c) - Coordinate(before, c)) > 0.75 * width) {
                Coordinate(before, c) = NearerBound(Coordinate(here, c), lo, hi);
                Coordinate(before, o) = Coordinate(here, o);
            }
        }
        // The same correction towards the end of the co-edge, starting at the last sample off the
        // seam; samples between front and back are left as they are.
        for (std::uint32_t k = back; k + 1 < n; ++k) {
            KvTessSample& here = samples[int(k)];
            KvTessSample& after = samples[int(k + 1)];
            if (std::fabs(Coordinate(after, c) - Coordinate(here, c)) > 0.75 * width) {
                Coordinate(after, c) = NearerBound(Coordinate(here, c), lo, hi);
                Coordinate(after, o) = Coordinate(here, o);
            }
        }
        return true;
    }

    // The whole co-edge lies on the seam: its travel in the other direction picks the bound.
    const double d = Coordinate(samples[int(n / 2)], o) - Coordinate(samples[0], o);
    // The direction of travel is read from the first to the middle sample; below the thickness its
    // sign means nothing, so no bound is chosen.
    if (std::fabs(d) < *GetTessellationThickness())
        return false;
    // Follows the domain boundary counter-clockwise: rising v belongs to the upper u bound, rising
    // u to the lower v bound. With s = 1 and d = 0.4 the result is uMax for c = 0 and vMin for c =
    // 1; a negative s swaps them.
    const double side = c == 0 ? (d * s >= 0.0 ? hi : lo) : (d * s >= 0.0 ? lo : hi);
    bool move = false;
    // Only the u direction can use the end of the previous co-edge; v asks the next co-edge even
    // when previousUV is given.
    if (c == 0 && previousUV) {
        move = std::fabs(previousUV->x - side) < 0.5 * width;
    } else {
        KvgVector2d next;
        if (NextCoEdgePoint(coedge, c, next)) {
            double x = c == 0 ? next.x : next.y;
            if (x < lo)
                x += width;
            if (x > hi)
                x -= width;
            // The next point may sit on the other bound of the same seam, so its image one width
            // away is tried too, within ts. In a box of 0 to 1 with side 1, a next point at 0 is
            // too far directly, but 0 + 1 meets the side and the samples move.
            const double shift = x <= 0.5 * width ? width : -width;
            move = std::fabs(x - side) < 0.5 * width || std::fabs(x + shift - side) < ts;
        }
    }
    // Without agreement the samples keep their bound, yet the result is still true, so the other
    // direction is handled as usual.
    if (move) {
        for (KvTessSample& t : samples)
            Coordinate(t, c) = side;
    }
    return true;
}

} // namespace

int PlaceSeamEdgeSamples(const KvCoEdge& coedge, const KvCoEdgeUVRules& rules, double tolerance,
                         const KvgSurface& surface, const KvgBox2d& box, const KvgVector2d* previousUV,
                         KvgArrayOfTessSample& samples) {
    if (!rules.seamRules || samples.IsEmpty())
        return 0;
    const bool closedU = rules.closedU, closedV = rules.closedV;
    const double ts = ComputeSeamTolerance(surface, tolerance, closedU, closedV, samples);
    // The sign turns travel in sample order into travel along the loop; it is positive when the
    // two reversal flags are equal.
    const double s = rules.reversed == rules.loopReversed ? 1.0 : -1.0;
    // u goes first, and when it ends the placing, v is skipped even on a face closed both ways.
    if (closedU && !PlaceInDirection(coedge, 0, s, ts, box, previousUV, samples))
        return 0;
    if (closedV)
        PlaceInDirection(coedge, 1, s, ts, box, previousUV, samples);
    return 0;
}

namespace {

double UVDistance(const KvgVector2d& a, const KvgVector2d& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Needs at least one candidate. The comparison is strict, so among equally near candidates the
// earliest wins.
const KvgVector2d& NearestTo(const KvgArrayOfVector2d& candidates, const KvgVector2d& target) {
    std::uint32_t best = 0;
    for (std::uint32_t k = 1; k < candidates.GetCount(); ++k)
        if (UVDistance(candidates[int(k)], target) < UVDistance(candidates[int(best)], target))
            best = k;
    return candidates[int(best)];
}

// The fields are doubles, but the value is rounded to float first, so a later copy into a float
// pair loses nothing more.
void StoreUVAsFloats(KvTessSample& s, const KvgVector2d& uv) {
    s.u = static_cast<float>(uv.x);
    s.v = static_cast<float>(uv.y);
}

// A blend boundary on its own blend: (t, side) in the blend's own parameters.
bool AssignOnOwnBlend(const KvgCurve* curve, const KvgSurface& surface, KvgArrayOfTessSample& samples) {
    if (!curve || !curve->IsKindOf(KvgBBoundary::kClassId) || !surface.IsKindOf(KvgBlendXt::kClassId))
        return false;
    const auto* boundary = static_cast<const KvgBBoundary*>(curve);
    // Only the very blend object the boundary refers to qualifies; on any other surface the
    // samples go through the general assignment.
    if (boundary->blend.object.Get() != &surface)
        return false;
    const double side = boundary->side == 0 ? 0.0 : 1.0;
    const KvgParam1d* mapping = curve->GetParam1d();
    const bool spline = curve->IsKindOf(KvgBSplineCurve::kClassId);
    for (KvTessSample& s : samples) {
        // A spline's parameter, or one without a mapping, is used directly; others are mapped
        // first. UnmapUV then leads from the blend's own parameters to user parameters.
        const double t = spline || !mapping ? s.parameter : mapping->MapParameter(s.parameter);
        StoreUVAsFloats(s, surface.GetParam2d().UnmapUV(KvgVector2d{t, side}, true));
    }
    return true;
}

} // namespace

int AssignSampleParameters(const KvCoEdge& coedge, const KvCoEdgeUVRules& rules, double tolerance,
                           const KvgSurface& surface, const KvgBox2d& box, const KvgCurve* curve,
                           const KvgVector2d* previousUV, KvgArrayOfTessSample& samples, std::uint8_t& skipCrossings) {
    const bool closedU = rules.closedU, closedV = rules.closedV;
    skipCrossings = 0;
    if (AssignOnOwnBlend(curve, surface, samples))
        return 0;
    // Starts as an empty interval (minimum above maximum) and is filled only when the (u,v) curve
    // is to be used, the one case that reads it.
    KvgInterval interval(1.0, -1.0);
    if (rules.useUVCurve && curve && curve->GetRange(interval) != kKvOk)
        return -1;
    if (rules.seamRules && closedU && closedV)
        return AssignSampleParametersClosedBoth(rules, tolerance, surface, box, previousUV, samples);
    // Past this point either the seam rules are off or neither direction is closed, so previousUV
    // plays no part below.
    if (rules.seamRules && closedU != closedV)
        return AssignSampleParametersClosedOne(rules, tolerance, surface, box, previousUV, samples, skipCrossings);

    const double tu = ComputeParameterTolerance(surface, tolerance, box, closedU, closedV);
    const double tp = IsBodyToleranceUsed() ? tolerance : tu;
    const bool forward = coedge.GetOrientationWithLoop() == coedge.GetUVOrientation();
    const std::uint32_t n = samples.GetCount();
    // Both live across iterations. With a (u,v) curve, start is replaced for each sample and step
    // is the correction applied to the last one; without a curve, start stays (0,0) and step is
    // simply the point chosen last.
    KvgVector2d start{0.0, 0.0};
    KvgVector2d step{0.0, 0.0};
    KvgVector2d remembered;
    bool haveRemembered = false;
    KvgArrayOfVector2d candidates;
    for (std::uint32_t i = 0; i < n; ++i) {
        KvTessSample& sample = samples[int(i)];
        bool onlyStart = false;
        bool useStart = false;
        const bool withCurve = rules.useUVCurve && curve;
        if (withCurve) {
            const int status = EvaluateUVCurveAtSample(i, *curve, forward, interval, box, samples, start);
            if (status != 0)
                return status;
            // A true result makes the projection below accept this point as its only candidate,
            // unless the 3D check or sameSurface settles the sample first.
            useStart = SnapToDomainBox(box, start);
            KvgVector3d x;
            const KvStatus evaluated = surface.Evaluate(start, x);
            if (evaluated != kKvOk)
                return static_cast<int>(evaluated);
            // The curve's point is taken without projection when its 3D position agrees with the
            // sample within the granularity.
            if ((x - sample.point).Length() <= *GetTessellationGranularity()) {
                onlyStart = true;
            } else if (i == 0) {
                // The first sample has no predecessor to be judged by, so its curve point is kept
                // for the check after the loop.
                remembered = start;
                haveRemembered = true;
            }
        }
        if (onlyStart) {
            candidates.Reset();
            candidates.Append(start);
        } else if (rules.sameSurface) {
            candidates.Reset();
            // Reads the (u,v) the sample arrived with, before StoreUVAsFloats overwrites them.
            candidates.Append(KvgVector2d{sample.u, sample.v});
        } else if (ProjectPointToFaceUV(surface, sample.point, tp, rules.seamRules ? 1 : 0, &start, useStart,
                                        candidates) != 0 ||
                   candidates.IsEmpty()) {
            return -1;
        }
        KvgVector2d chosen;
        if (i + 1 == n && n > 1) {
            // The last sample is predicted from the one before. If the curve gives u = 1.0 and the
            // previous sample was shifted by 0.02, the target is 1.02; without a curve the target
            // is the previous sample's own (u,v).
            const KvgVector2d prediction{start.x + step.x, start.y + step.y};
            chosen = NearestTo(candidates, prediction);
            // The (u,v) curve's own point stands when no candidate comes nearer; without a curve the start is no
            // (u,v) of the sample and is never taken.
            if (withCurve && UVDistance(chosen, prediction) > UVDistance(start, prediction))
                chosen = start;
        } else {
            chosen = NearestTo(candidates, start);
        }
        step = KvgVector2d{chosen.x - start.x, chosen.y - start.y};
        StoreUVAsFloats(sample, chosen);
    }
    // Extrapolates backwards through the second and third samples: u of 0.2 and 0.3 predict 0.1.
    // If the projection chose 0.9 and the curve gave 0.12, the curve's point replaces it; a tie
    // also goes to the curve.
    if (haveRemembered && n >= 3) {
        const KvgVector2d second{samples[1].u, samples[1].v};
        const KvgVector2d third{samples[2].u, samples[2].v};
        const KvgVector2d prediction{2.0 * second.x - third.x, 2.0 * second.y - third.y};
        const KvgVector2d chosen{samples[0].u, samples[0].v};
        if (UVDistance(chosen, prediction) >= UVDistance(remembered, prediction))
            StoreUVAsFloats(samples[0], remembered);
    }
    return 0;
}

namespace {

// The closed direction c of step 8: snap, wrap, then the end samples against their neighbours.
void FitClosedDirection(const KvgSurface& surface, const KvgBox2d& box, int c, double tu,
                        KvgArrayOfTessSample& samples) {
    const std::uint32_t n = samples.GetCount();
    const double lo = BoxLow(box, c);
    const double hi = BoxHigh(box, c);
    const double width = static_cast<float>(hi - lo);
    std::vector<double> unwrapped(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        double& x = Coordinate(samples[int(k)], c);
        if (std::fabs(hi - x) < tu)
            x = hi;
        if (std::fabs(lo - x) < tu)
            x = lo;
        // Keeps the snapped value before wrapping, because the end samples below need to know
        // where they lay outside the box. In a box of 0 to 1, 1.2 is stored as 0.2 but remembered
        // as 1.2. Wrapping shifts by one width at most.
        unwrapped[k] = x;
        if (x < lo)
            x += width;
        if (x > hi)
            x -= width;
    }
    if (n < 2)
        return;
    KvgBox2d domain;
    const bool haveDomain = surface.GetDomain(domain) == kKvOk;
    const double dLo = c == 0 ? domain.uMin : domain.vMin;
    const double period = c == 0 ? domain.uMax - domain.uMin : domain.vMax - domain.vMin;
    // Treats the first sample against the second, then the last against the one before it. With
    // two samples the second pass already sees the first one's corrected value.
    for (const auto& [end, neighbour] : {std::pair<std::uint32_t, std::uint32_t>{0, 1}, {n - 1, n - 2}}) {
        KvTessSample& s = samples[int(end)];
        const KvTessSample& t = samples[int(neighbour)];
        double& x = Coordinate(s, c);
        const double y = c == 0 ? t.u : t.v;
        double nearer = 0.0;
        // Handles an end that wrapping carried away from its neighbour. In a box of 0 to 1, an end
        // at 1.05 wraps to 0.05 while its neighbour is at 0.95; the unwrapped distance of 0.1 is
        // smaller than 0.9, so the end goes to the bound picked for the neighbour.
        if (box.ContainsPoint(KvgVector2d{t.u, t.v}, false) && std::fabs(unwrapped[end] - y) < std::fabs(x - y) &&
            PickNearerBound(y, lo, hi, tu, nearer))
            x = nearer;
        // An end on the seam but over 0.8 of a period from its neighbour belongs to the other
        // side: in a domain of 0 to 1, an end at 0 beside 0.9 becomes 1, and an end at 1 beside
        // 0.1 becomes 0.
        if (haveDomain && std::fabs(x - y) > 0.8 * period && IsOnSeam(KvgVector2d{s.u, s.v}, c == 0, c == 1, box, tu))
            x = x <= dLo + 0.5 * period ? dLo + period : dLo;
    }
}

bool HasPeriodicMapping(const KvgSurface& surface, bool uDirection) {
    const KvgParam1d* mapping =
        uDirection ? surface.GetParam2d().GetUParam(true) : surface.GetParam2d().GetVParam(true);
    return mapping && mapping->IsKindOf(KvgPeriodicParam1d::kClassId);
}

} // namespace

void FitCurveUVToSeams(const KvgSurface& surface, const KvgBox2d& box, bool closedU, bool closedV, double tolerance,
                       KvgArrayOfTessSample& samples) {
    const double tu = ComputeParameterTolerance(surface, tolerance, box, closedU, closedV);
    // Applies when a direction has a periodic mapping but the face is not closed in it; B-spline
    // surfaces are exempt. The clamp covers both coordinates and precedes the seam fitting, which
    // therefore works on clamped values.
    if (!surface.IsKindOf(KvgBSplineSurface::kClassId) &&
        ((!closedU && HasPeriodicMapping(surface, true)) || (!closedV && HasPeriodicMapping(surface, false)))) {
        for (KvTessSample& s : samples) {
            const KvgVector2d clamped = surface.GetParam2d().ClampUV(KvgVector2d{s.u, s.v}, true);
            s.u = clamped.x;
            s.v = clamped.y;
        }
    }
    if (closedU)
        FitClosedDirection(surface, box, 0, tu, samples);
    if (closedV)
        FitClosedDirection(surface, box, 1, tu, samples);
}

namespace {

// Identities of the surfaces compared; the placeholders of surfaces without base information match nothing, except
// the neighbour's, which matches any.
constexpr std::uintptr_t kFaceWithout = 0x7FFFFFFF;
// The placeholders must differ from one another, or two unrelated surfaces without a source would
// compare as equal.
constexpr std::uintptr_t kFirstWithout = 0x7FFFFFFE;
constexpr std::uintptr_t kSecondWithout = 0x7FFFFFFD;
constexpr std::uintptr_t kNeighbourWithout = 0x7FFFFFFC;
constexpr std::uintptr_t kBlendWithout = 0x7FFFFFFB;

// Compares by source object rather than by geometry address, so separate geometry objects with one
// source count as the same surface. A null surface gives the placeholder as well.
std::uintptr_t Identity(const KvgGeometry* surface, std::uintptr_t placeholder) {
    const KvgCountedObject* source = surface ? GetSourceForKvg(surface) : nullptr;
    return source ? reinterpret_cast<std::uintptr_t>(source) : placeholder;
}

bool NeighbourIs(std::uintptr_t neighbour, std::uintptr_t surface) {
    return neighbour == surface || neighbour == kNeighbourWithout;
}

// The side of the blend boundary's curve, or -1.
int BlendBoundarySide(const KvgBBoundary& boundary, std::uintptr_t f, std::uintptr_t n) {
    const KvgGeometry* blendGeometry = boundary.blend.object.Get();
    if (!blendGeometry || !blendGeometry->IsKindOf(KvgBlendXt::kClassId))
        return -1;
    const auto& blend = static_cast<const KvgBlendXt&>(*blendGeometry);
    // An unresolved side, marked -1, leaves no way to tell the supports apart.
    if (blend.spineSurfaceOfSide[0] == -1 || blend.spineSurfaceOfSide[1] == -1)
        return -1;
    std::uintptr_t first = kFirstWithout;
    std::uintptr_t second = kSecondWithout;
    const KvgGeometry* spine = blend.spine.object.Get();
    // Only a spine that is an intersection curve names the supports; otherwise both keep their
    // placeholders, which no face identity equals.
    if (spine && spine->IsKindOf(KvgIntersectionCurve::kClassId)) {
        first = Identity(blend.supportSurface[0].object.Get(), kFirstWithout);
        second = Identity(blend.supportSurface[1].object.Get(), kSecondWithout);
    }
    // b is the support that entry 0 refers to and a the other one. If entry 0 is 1, b is the
    // second support: a face on it yields 2 and a face on the first yields 3.
    const std::uintptr_t b = blend.spineSurfaceOfSide[0] == 0 ? first : second;
    const std::uintptr_t a = b == first ? second : first;
    const std::uintptr_t self = Identity(&blend, kBlendWithout);
    // Codes 2 and 3 mean the face is a support and its neighbour the blend; codes 0 and 1 below
    // mean the face is the blend itself.
    if (f != self) {
        if (!NeighbourIs(n, self))
            return -1;
        return f == b ? 2 : f == a ? 3 : -1;
    }
    if (NeighbourIs(n, b))
        return 0;
    return n == a ? 1 : -1;
}

} // namespace

// When no side is found, side, sideAddress and list stay untouched, so the caller must initialise
// them; neighbourSurface may have been set all the same.
void FindIntersectionCurveSide(const KvCoEdge& coedge, const KvgSurface* faceSurface, KvgArrayOfUVPair& scratchUV,
                               std::uint8_t& side, std::uint8_t** sideAddress, const KvgSurface** neighbourSurface,
                               KvgArrayOfUVPair** list) {
    KvHandleT<KvgCurve> curve;
    coedge.GetEdgeCurve(curve);
    if (!curve || !(curve->IsKindOf(KvgIntersectionCurve::kClassId) || curve->IsKindOf(KvgBBoundary::kClassId)))
        return;
    const KvCoEdge* neighbour = coedge.GetNextNeighbour();
    // An edge with no other co-edge has no neighbour surface; its identity is then the placeholder
    // that matches any surface, so the face alone decides.
    const KvgSurface* other =
        neighbour && neighbour != &coedge && neighbour->GetLoop() ? neighbour->GetLoop()->GetSurface() : nullptr;
    if (other && neighbourSurface)
        *neighbourSurface = other;
    const std::uintptr_t f = Identity(faceSurface, kFaceWithout);
    const std::uintptr_t n = Identity(other, kNeighbourWithout);
    int found = -1;
    if (curve->IsKindOf(KvgIntersectionCurve::kClassId)) {
        const auto& intersection = static_cast<const KvgIntersectionCurve&>(*curve);
        const std::uintptr_t s1 = Identity(intersection.surface1.object.Get(), kFirstWithout);
        const std::uintptr_t s2 = Identity(intersection.surface2.object.Get(), kSecondWithout);
        // The first surface is tested first, so a face matching both surfaces gets side 0.
        if (f == s1 && NeighbourIs(n, s2))
            found = 0;
        else if (f == s2 && NeighbourIs(n, s1))
            found = 1;
    } else {
        found = BlendBoundarySide(static_cast<const KvgBBoundary&>(*curve), f, n);
    }
    if (found < 0)
        return;
    side = static_cast<std::uint8_t>(found);
    // Hands out the address of the caller's own variable, which must outlive every use of the
    // pointer.
    if (sideAddress)
        *sideAddress = &side;
    // A non-null list is the signal for DiscretiseCoEdge to sample the 3D curve even when the
    // co-edge has a (u,v) curve.
    if (list)
        *list = &scratchUV;
}
