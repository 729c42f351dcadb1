/*
 * Splits a coedge's samples where the loop steps across the seam of a surface closed in u or v.
 * InsertSeamCrossings walks the samples; a step that jumps is shifted by one period and
 * intersected with the seam line, and the crossing goes into the sample array as twins: one 3D
 * point and one pool point, with (u,v) on opposite bounds. The context carries the last (u,v), the
 * seam data and the held-back first sample from coedge to coedge, so the call with first set has
 * to precede the others, which follow in loop order. An optional neighbour (u,v) array is extended
 * alongside the samples, index for index.
 */
#include "KvKernel/step30/tessellator/SeamCrossings.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvPoolOfPoints.h"

#include <algorithm>
#include <cmath>

namespace {

// Narrows to float because the context's previous and current (u,v) and the jump tests work in
// float.
KvUVPair SampleUV(const KvTessSample& s) {
    return KvUVPair{static_cast<float>(s.u), static_cast<float>(s.v)};
}

// Lifts a (u,v) pair to z = 0 so that the 3D segment routines can intersect in the parameter
// plane.
KvgVector3d Point2d(float u, float v) {
    return KvgVector3d{u, v, 0.0};
}

double SquaredDistance(const KvgVector3d& a, const KvgVector3d& b) {
    return (a - b).SquaredLength();
}

// The jump bytes of the step prev -> cur in one closed direction (coordinates and the width in float).
void DetectJump(float prev, float cur, float width, std::uint8_t& up, std::uint8_t& down) {
    // A jump means cur lies nearer to prev shifted by one width than to prev itself. With width 1,
    // prev 0.1 and cur 0.9, d0 is 0.8 and the distance to 1.1 is 0.2, so up is set; the distance
    // to -0.9 is 1.8, so down is not. The comparisons are strict: a step of exactly half a width
    // sets neither byte.
    const float d0 = std::fabs(cur - prev);
    up = d0 > std::fabs(cur - (prev + width));
    down = d0 > std::fabs(cur - (prev - width));
}

KvTessSample MakeSample(double parameter, const KvgVector3d& point, std::uint32_t index, const KvUVPair& uv) {
    KvTessSample s;
    s.parameter = parameter;
    s.point = point;
    s.poolOffset = index;
    s.u = uv.u;
    s.v = uv.v;
    return s;
}

// On a sphere, the crossing moves to where the 3D chord from prev to cur meets the plane of the seam's iso circle,
// projected onto the circle, when the chord strays from the crossing's point by more than the chord tolerance.
void RefineOnSphere(bool inU, const KvgSurface& surface, const float step[4], KvUVPair& crossing, double& parameter,
                    double chordTolerance) {
    // The crossing and the parameter are written only at the very end, so an early return leaves
    // the flat (u,v) result in force.
    KvgVector3d x, p, c;
    if (surface.Evaluate(KvgVector2d{crossing.u, crossing.v}, x) != kKvOk ||
        surface.Evaluate(KvgVector2d{step[0], step[1]}, p) != kKvOk ||
        surface.Evaluate(KvgVector2d{step[2], step[3]}, c) != kKvOk)
        return;
    const KvgVector3d direction = c - p;
    double distance = 0.0;
    if (ComputePointLineDistance(p, direction, x, distance) != kKvOk || distance <= chordTolerance)
        return;
    KvgCurve* iso = nullptr;
    if (surface.GetIsoCurve(inU ? crossing.u : crossing.v, KvgSurface::kDefaultTolerance, inU, &iso) != kKvOk || !iso)
        return;
    // The handle holds the iso curve from here on, so the early returns below release it.
    const KvHandleT<KvgCurve> held(iso);
    if (!iso->IsKindOf(KvgCircle::kClassId))
        return;
    KvgAxis2Placement frame;
    double radius = 0.0;
    double scales[3];
    if (static_cast<const KvgCircle*>(iso)->GetDefinition(&frame, &radius, scales) != kKvOk)
        return;
    double s = 0.0;
    // Only a hit strictly between the two samples counts; at s = 0 or 1 the crossing would fall on
    // a sample.
    if (IntersectLinePlane(p, direction, frame.GetOrigin(), frame.GetZDirection(), s) != kKvOk || s <= 0.0 || s >= 1.0)
        return;
    const KvgVector3d q = p + s * direction;
    KvgInterval range;
    if (iso->GetRange(range) != kKvOk)
        return;
    KvgArrayOfCurveProjection solutions;
    if (iso->ProjectPointAll(&range, q, true, nullptr, 5e-9, false, solutions) != kKvOk || solutions.IsEmpty())
        return;
    // Only the free coordinate moves: the circle's parameter becomes v on a u seam and u on a v
    // seam, while the closed coordinate stays on the seam.
    const float found = static_cast<float>(solutions[0].parameter);
    if (inU)
        crossing.v = found;
    else
        crossing.u = found;
    parameter = s;
}

// The shared body of the u and v insertions: c is the closed coordinate (0 = u, 1 = v).
void InsertSeamCrossing(KvLoopSamplingContext& context, bool inU, double t, KvgArrayOfUVPair* neighbourUV,
                        const KvgSurface* neighbourSurface) {
    // Expects the crossing's free coordinate in context.crossingUpper, as IntersectStepWithSeam
    // leaves it; the closed coordinate is overwritten with the two bounds below.
    KvgArrayOfTessSample& samples = *context.samples;
    KvUVPair upper = context.crossingUpper;
    KvUVPair lower = upper;
    KvgVector2d at;
    if (inU) {
        upper.u = context.uMax;
        lower.u = context.uMin;
        at = context.box.ClampPoint(KvgVector2d{upper.u, upper.v});
    } else {
        upper.v = context.vMax;
        lower.v = context.vMin;
        at = KvgVector2d{upper.u, upper.v};
    }
    context.crossingUpper = upper;
    context.crossingLower = lower;
    // The surface is evaluated once, at the upper bound, and both twins use that point, so they
    // coincide exactly in 3D. If evaluation fails, no sample is inserted.
    KvgVector3d x;
    if (!context.surface || context.surface->Evaluate(at, x) != kKvOk)
        return;
    context.crossingPoint = x;

    std::uint32_t k = context.currentIndex;
    const std::uint32_t n = samples.GetCount();
    const std::uint32_t a = k == 0 ? 0 : k - 1;
    const std::uint32_t b = k == 0 ? 1 : k;
    double parameter = samples[int(a)].parameter;
    // With fewer than three samples the crossing keeps sample a's parameter; this also avoids
    // reading index 1 when k is 0 and there is a single sample.
    if (n >= 3)
        parameter += t * (samples[int(b)].parameter - samples[int(a)].parameter);
    context.crossingParameter = parameter;

    const float prev = inU ? context.previousUV.u : context.previousUV.v;
    const float cur = inU ? context.currentUV.u : context.currentUV.v;
    // The first twin lies on the bound the loop leaves through, the second on the bound it
    // re-enters at. On a domain 0 to 1, a jump from 0.1 to 0.9 leaves at 0 and re-enters at 1, so
    // the lower bound comes first; from 0.9 to 0.1 the order is reversed.
    const bool upward = (context.jumpUp || context.jumpDown) && cur > prev;
    const KvUVPair& firstUV = upward ? lower : upper;
    const KvUVPair& secondUV = upward ? upper : lower;

    KvPoolOfPoints& pool = *context.pool;
    std::uint32_t index = kKvNoPoolOffset;
    if (k >= 1 && SquaredDistance(samples[int(k - 1)].point, x) <= context.squaredTolerance) {
        // The previous sample lies on the crossing: it moves onto the seam.
        EnsureSamplePointIndex(samples, k - 1, x, index, pool, true);
        samples[int(k - 1)] = MakeSample(parameter, x, index, firstUV);
    } else {
        // The neighbour's entry goes in before the sample, because the interpolation reads samples
        // k-1 and k as the ends of the still undivided step.
        if (neighbourUV)
            InsertNeighbourUV(samples, k, x, parameter, *neighbourUV, neighbourSurface, context.squaredTolerance);
        const bool reuse = k == 0 && SquaredDistance(samples[0].point, x) <= context.squaredTolerance;
        EnsureSamplePointIndex(samples, a, x, index, pool, reuse);
        samples.InsertAt(k, MakeSample(parameter, x, index, firstUV));
        // The insertion pushed the current sample up by one, so k follows it.
        ++k;
    }
    // A current sample lying on the crossing becomes the second twin itself, which avoids a
    // zero-length step. No sample is added, so the neighbour array needs no entry either.
    if (SquaredDistance(samples[int(k)].point, x) <= context.squaredTolerance) {
        samples[int(k)] = MakeSample(parameter, x, index, secondUV);
    } else {
        if (neighbourUV)
            InsertNeighbourUV(samples, k, x, parameter, *neighbourUV, neighbourSurface, context.squaredTolerance);
        // The index found for the first twin is kept, so the twins share one pool point and the
        // boundary stays joined in 3D across the seam.
        if (index >= kKvNewPoolOffset)
            index = pool.AddPoint(x);
        samples.InsertAt(k, MakeSample(parameter, x, index, secondUV));
        ++k;
    }
    // Leaves the context on the rest of the step, from the sample before k to the current one. For
    // u samples 0.9, 0.1 with k = 1 the array becomes 0.9, 1, 0, 0.1 and k ends at 3, so the walk
    // does not visit the twins again.
    context.previousUV = SampleUV(samples[int(k - 1)]);
    context.currentUV = SampleUV(samples[int(k)]);
    context.currentIndex = k;
}

} // namespace

void InitSeamParameters(KvSeamParameters& seam, float uMin, float uMax, float vMin, float vMax, float, float,
                        bool closedU, bool closedV, const KvgLine* uSeamLine, const KvgLine* vSeamLine) {
    seam.uMin = uMin;
    seam.uMax = uMax;
    seam.vMin = vMin;
    seam.vMax = vMax;
    // The widths are derived from the bounds; the two unnamed width arguments are not used.
    seam.uWidth = uMax - uMin;
    seam.vWidth = vMax - vMin;
    seam.closedU = closedU;
    seam.closedV = closedV;
    // The seam keeps its own copies of the lines, since later coedges use them after the first
    // call has returned.
    seam.uSeamLine = KvHandleT<KvgLine>(uSeamLine ? new KvgLine(*uSeamLine) : nullptr);
    seam.vSeamLine = KvHandleT<KvgLine>(vSeamLine ? new KvgLine(*vSeamLine) : nullptr);
}

int IntersectStepWithSeam(bool inU, const KvgBox2d& box, const KvgLine& seamLine, const float step[4],
                          KvUVPair& crossing, const KvgSurface* surface, double& parameter,
                          const double* chordTolerance) {
    // Coordinates as (closed, other): the v seam is the u seam with the roles exchanged.
    const int c = inU ? 0 : 1;
    const int o = 1 - c;
    const float prev[2] = {step[0], step[1]};
    const float cur[2] = {step[2], step[3]};
    // The step is unrolled over the upper bound: the end with the higher closed coordinate stays
    // and the lower one moves up by a width. On 0 to 1, a step between 0.9 and 0.1 becomes the
    // segment 0.9 to 1.1, which meets the seam at 1.
    const float* p1 = cur[c] > prev[c] ? cur : prev;
    const float* lower = cur[c] > prev[c] ? prev : cur;
    const float width = inU ? static_cast<float>(box.uMax) - static_cast<float>(box.uMin)
                            : static_cast<float>(box.vMax) - static_cast<float>(box.vMin);
    float p2[2];
    p2[c] = lower[c] + width;
    p2[o] = lower[o];
    auto toUV = [c](float closed, float other) { return c == 0 ? KvUVPair{closed, other} : KvUVPair{other, closed}; };
    // The ends are one point a full period apart, so the segment has no length to intersect; the
    // crossing is put directly on the upper bound.
    if (std::fabs(double(p2[c]) - p1[c]) <= 1e-12 && std::fabs(double(p2[o]) - p1[o]) <= 1e-12) {
        crossing = toUV(static_cast<float>(inU ? box.uMax : box.vMax), p1[o]);
        parameter = 0.0;
        return 0;
    }
    const KvgVector3d a = Point2d(p1[0], p1[1]);
    const KvgVector3d b = Point2d(p2[0], p2[1]);
    auto signedLargest = [](const float* p) { return std::fabs(p[0]) >= std::fabs(p[1]) ? p[0] : p[1]; };
    const double m = std::max({std::ldexp(1.0, -23), double(signedLargest(p1)), double(signedLargest(p2))});
    // The tolerance grows with the coordinates because float spacing does: at 100 it is about
    // 2.4e-5, while below about 4.2 the floor of 1e-6 applies.
    const double tolerance = std::max(1e-6, m * std::ldexp(1.0, -22));
    KvgVector3d s0, s1;
    if (seamLine.GetEndPoints(s0, s1) != kKvOk)
        return -1;
    KvgArrayOfVector3d hits;
    if (IntersectSegments(a, b, s0, s1, tolerance, hits) != kKvOk || hits.IsEmpty())
        return -1;
    const KvgVector3d hit = hits[0];
    double distance = 0.0;
    double along = 0.0;
    KvgVector3d foot = hit;
    if (ProjectPointOnSegment(a, b, hit, distance, along, &foot) != kKvOk)
        foot = hit;
    // The intersection is only good to the tolerance, so the crossing takes the hit's foot on the
    // segment, or the raw hit if that projection fails.
    KvUVPair found{static_cast<float>(foot.x), static_cast<float>(foot.y)};
    const double length = (b - a).Length();
    double t = length < 1e-12 ? 0.0 : (hit - a).Length() / length;
    if (surface && chordTolerance && surface->IsKindOf(KvgSphere::kClassId))
        RefineOnSphere(inU, *surface, step, found, t, *chordTolerance);
    crossing = found;
    parameter = t;
    return 0;
}

void InsertUSeamCrossing(KvLoopSamplingContext& context, double parameter, KvgArrayOfUVPair* neighbourUV,
                         const KvgSurface* neighbourSurface) {
    InsertSeamCrossing(context, true, parameter, neighbourUV, neighbourSurface);
}

void InsertVSeamCrossing(KvLoopSamplingContext& context, double parameter, KvgArrayOfUVPair* neighbourUV,
                         const KvgSurface* neighbourSurface) {
    InsertSeamCrossing(context, false, parameter, neighbourUV, neighbourSurface);
}

void EnsureSamplePointIndex(const KvgArrayOfTessSample& samples, std::uint32_t k, const KvgVector3d& point,
                            std::uint32_t& index, KvPoolOfPoints& pool, bool reuse) {
    // An index below kKvNewPoolOffset already names a pool point and is kept. Otherwise sample k's
    // offset is tried when reuse is set, and only then is a new point added.
    if (index < kKvNewPoolOffset)
        return;
    if (reuse) {
        index = samples[int(k)].poolOffset;
        if (index < kKvNewPoolOffset)
            return;
    }
    index = pool.AddPoint(point);
}

void InsertNeighbourUV(const KvgArrayOfTessSample& samples, std::uint32_t k, const KvgVector3d& point, double,
                       KvgArrayOfUVPair& neighbourUV, const KvgSurface* neighbourSurface, double squaredTolerance) {
    KvUVPair uv;
    if (k == 0) {
        // No earlier sample of this coedge exists to interpolate from, so the first entry is
        // repeated.
        uv = neighbourUV[0];
    } else {
        const KvgVector3d& a = samples[int(k - 1)].point;
        const KvgVector3d& b = samples[int(k)].point;
        double f = 0.0;
        if (ComputeLineParameter(a, b - a, point, f) != kKvOk)
            return;
        const KvUVPair e0 = neighbourUV[int(k - 1)];
        const KvUVPair e1 = neighbourUV[int(k)];
        uv = KvUVPair{static_cast<float>(e0.u + f * (e1.u - e0.u)), static_cast<float>(e0.v + f * (e1.v - e0.v))};
        KvgBox2d domain;
        if (neighbourSurface && neighbourSurface->GetDomain(domain) == kKvOk) {
            const double widths[2] = {domain.uMax - domain.uMin, domain.vMax - domain.vMin};
            const bool periodic[2] = {neighbourSurface->IsPeriodic(true), neighbourSurface->IsPeriodic(false)};
            float* coordinate[2] = {&uv.u, &uv.v};
            const float first[2] = {e0.u, e0.v};
            const float second[2] = {e1.u, e1.v};
            for (int d = 0; d < 2; ++d) {
                // Neighbour values more than half a period apart straddle that face's own seam,
                // and their blend would land on the far side: 0.95 and 0.05 with period 1 average
                // to 0.5. The first end's value is used instead.
                if (periodic[d] && std::fabs(double(first[d]) - second[d]) > 0.5 * widths[d])
                    *coordinate[d] = first[d];
            }
            bool found = false;
            KvgSurfaceProjection projection;
            const KvgVector2d start{uv.u, uv.v};
            // A failed projection keeps the interpolated (u,v).
            if (neighbourSurface->ProjectPoint(domain, point, start, std::sqrt(squaredTolerance), false, false, found,
                                               projection, false) == kKvOk &&
                found) {
                double result[2] = {projection.u, projection.v};
                const double reference[2] = {start.x, start.y};
                for (int d = 0; d < 2; ++d) {
                    if (!periodic[d] || widths[d] <= 0.0)
                        continue;
                    // Whole widths, a bounded number of them: the shift is computed, not walked.
                    const double shifts = std::round((reference[d] - result[d]) / widths[d]);
                    if (std::isfinite(shifts))
                        result[d] += shifts * widths[d];
                }
                uv = KvUVPair{static_cast<float>(result[0]), static_cast<float>(result[1])};
            }
        }
    }
    neighbourUV.InsertAt(k, uv);
}

int InsertSeamCrossings(KvLoopSamplingContext& context, bool first, bool skipCrossings, float uMin, float uMax,
                        float vMin, float vMax, float uWidth, float vWidth, bool closedU, bool closedV,
                        const KvgLine* uSeamLine, const KvgLine* vSeamLine, KvgArrayOfUVPair* neighbourUV,
                        const KvgSurface* neighbourSurface, const double* chordTolerance) {
    KV_STRONG_ASSERT(context.samples);
    KvgArrayOfTessSample& samples = *context.samples;
    KvSeamParameters& seam = context.seam;
    if (first) {
        // Only the first coedge sets up the seam, so bounds, closed flags and seam lines passed on
        // later calls are not read. Sample 0 seeds previousUV, so the samples must not be empty
        // here.
        InitSeamParameters(seam, uMin, uMax, vMin, vMax, uWidth, vWidth, closedU, closedV, uSeamLine, vSeamLine);
        context.currentIndex = 1;
        context.previousUV = SampleUV(samples[0]);
    } else {
        // Starting at 0 also tests the joint: previousUV still holds the previous coedge's last
        // sample, so a jump between two coedges is caught.
        context.currentIndex = 0;
    }
    // A recognised jump is flagged; unless crossings are skipped, its twins go in where the step meets the seam.
    auto CrossIfJumped = [&](bool inU) {
        if (!context.jumpUp && !context.jumpDown)
            return;
        // The flag is raised even when crossings are skipped, there is no seam line or the
        // intersection fails, and it is not cleared here.
        context.crossingFlag = 1;
        const KvgLine* line = inU ? seam.uSeamLine.Get() : seam.vSeamLine.Get();
        const float step[4] = {context.previousUV.u, context.previousUV.v, context.currentUV.u, context.currentUV.v};
        double parameter = 0.0;
        if (!skipCrossings && line &&
            IntersectStepWithSeam(inU, context.box, *line, step, context.crossingUpper, context.surface, parameter,
                                  chordTolerance) == 0)
            InsertSeamCrossing(context, inU, parameter, neighbourUV, neighbourSurface);
    };
    while (context.currentIndex < samples.GetCount()) {
        context.currentUV = SampleUV(samples[int(context.currentIndex)]);
        if (seam.closedU) {
            const KvUVPair& prev = context.previousUV;
            const KvUVPair& cur = context.currentUV;
            DetectJump(prev.u, cur.u, seam.uWidth, context.jumpUp, context.jumpDown);
            if (context.currentIndex == 0 && !context.jumpUp && !context.jumpDown &&
                std::fabs(double(prev.v) - seam.vMax) <= 1e-12 && std::fabs(double(cur.v) - seam.vMax) <= 1e-12) {
                // A half-period step along the top bound: the loop's direction decides the jump.
                const float d0 = std::fabs(cur.u - prev.u);
                const double e = std::fabs(d0 - std::fabs(cur.u - (prev.u + seam.uWidth)));
                const double e2 = std::fabs(d0 - std::fabs(cur.u - (prev.u - seam.uWidth)));
                const double limit = (double(seam.uMax) - seam.uMin) * 0.01;
                // At exactly half a period DetectJump sets neither byte. On 0 to 1, a step from 0
                // to 0.5 gives e = 0 and e2 = 1, so it counts as a jump up on a reversed loop and
                // as no jump otherwise.
                if (e * e < context.squaredTolerance && e < limit && context.reversed)
                    context.jumpUp = 1;
                if (e2 * e2 < context.squaredTolerance && e2 < limit && !context.reversed)
                    context.jumpDown = 1;
            }
            CrossIfJumped(true);
        }
        // The v test follows the u insertion and reads the updated previousUV and currentUV, so a
        // step that crosses both seams is split in u first and only its remainder is tested in v.
        if (seam.closedV) {
            DetectJump(context.previousUV.v, context.currentUV.v, seam.vWidth, context.jumpUp, context.jumpDown);
            CrossIfJumped(false);
        }
        context.previousUV = SampleUV(samples[int(context.currentIndex)]);
        ++context.currentIndex;
    }
    if (first) {
        // The pool point is assigned before the copy is taken, so the held-back sample that later
        // closes the loop refers to the same point as the loop's start. The copy waits until after
        // the walk because a crossing on sample 0 rewrites that sample.
        if (samples[0].poolOffset >= kKvNewPoolOffset && context.pool)
            samples[0].poolOffset = context.pool->AddPoint(samples[0].point);
        context.heldBack.Reset();
        context.heldBack.Append(samples[0]);
    }
    return 0;
}
