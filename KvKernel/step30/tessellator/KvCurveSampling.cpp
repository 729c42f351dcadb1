/*
 * Turns a curve into a chain of samples whose chords keep to a chord tolerance and a turning
 * angle. SampleEdgeCurve, SampleCurveOnFace and SampleWireCurve empty the sample array, settle the
 * parameter range and end up in AdaptiveCurveSampler, which takes either a curve in space or, when
 * given a domain, a (u,v) curve mapped through a surface. The sampler places the two ends, then
 * the breaks of a B-spline or an equal division, and then refines in rounds. Its chain is shared
 * scratch, so one sampling must be finished before the next starts on it. SnapSamplesToVertices
 * works on a finished array and needs at least one sample.
 */
#include "KvKernel/step30/tessellator/KvCurveSampling.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/tessellator/KvSampleChain.h"
#include "KvKernel/step30/tessellator/KvSamplerScratch.h"

#include <cmath>

namespace {

// No subdivision before the rounds: a curve that maps to a straight line.
bool IsStraight(const KvgSurface* surface, const KvgCurve& curve) {
    // A spline of degree 1 bends only at its knots, and the sampler turns those inside the range
    // into breaks first. It asks this question only when no break was placed, so a single straight
    // piece is left.
    const bool linearSpline =
        curve.IsKindOf(KvgBSplineCurve::kClassId) && static_cast<const KvgBSplineCurve&>(curve).GetDegree() < 2;
    if (!surface)
        return linearSpline;
    if (!linearSpline)
        return false;
    if (surface->IsKindOf(KvgPlane::kClassId))
        return true;
    if (!surface->IsKindOf(KvgBSplineSurface::kClassId))
        return false;
    const auto& bs = static_cast<const KvgBSplineSurface&>(*surface);
    return bs.GetDegree(true) < 2 && bs.GetDegree(false) < 2;
}

} // namespace

std::int32_t WrapIntoDomain(KvgVector2d& uv, double uMin, double uMax, double vMin, double vMax, bool uPeriodic,
                            bool vPeriodic) {
    // An empty domain has no period to divide by; the point is left unchanged.
    if (uMin == uMax || vMin == vMax)
        return -1;
    auto bring = [](double& x, double lo, double hi, bool periodic) {
        if (!periodic) {
            x = x < lo ? lo : x > hi ? hi : x;
            return;
        }
        // Moves by the smallest number of whole periods that brings the value inside. In 0 to 10,
        // -3 moves by one period to 7 and 23 by two to 3. A value on a bound stays there, so 10
        // does not become 0.
        const double period = hi - lo;
        if (x < lo)
            x += std::ceil((lo - x) / period) * period;
        else if (x > hi)
            x -= std::ceil((x - hi) / period) * period;
        // Rounding of the whole-period move can leave the value a hair outside.
        x = x < lo ? lo : x > hi ? hi : x;
    };
    bring(uv.x, uMin, uMax, uPeriodic);
    bring(uv.y, vMin, vMax, vPeriodic);
    return 0;
}

std::int32_t EvaluateCurveSample(const KvgSurface* surface, const KvgCurve& curve, const KvgBox2d* domain, bool wrap,
                                 bool uPeriodic, bool vPeriodic, double t, KvgVector3d& point, KvgVector2d& uv,
                                 KvgVector2d* secondUV, std::uint8_t side) {
    // With a domain the curve runs in (u,v): x and y of its point are the parameters and z is
    // ignored. The domain is read only when wrapping; otherwise its presence just selects this
    // mode.
    if (domain) {
        KvgVector3d q;
        const KvStatus status = curve.Evaluate(t, kKvSampleEvaluationTolerance, false, q);
        if (status != 0)
            return status;
        KvgVector2d p{q.x, q.y};
        if (wrap &&
            WrapIntoDomain(p, domain->uMin, domain->uMax, domain->vMin, domain->vMax, uPeriodic, vPeriodic) != 0)
            return -1;
        if (!surface || surface->Evaluate(p, point) != 0)
            return -1;
        // The surface is evaluated at full precision, but the parameters handed back are rounded
        // to float, so 0.1 comes back as about 0.1000000015.
        uv = KvgVector2d{double(float(p.x)), double(float(p.y))};
        return 0;
    }
    const KvStatus status = curve.Evaluate(t, kKvSampleEvaluationTolerance, false, point);
    if (status != 0)
        return status;
    // In space mode uv and secondUV are written only for an intersection curve with secondUV
    // given; otherwise they keep what the caller put in.
    if (!secondUV)
        return 0;
    if (curve.IsKindOf(KvgIntersectionCurve::kClassId)) {
        // The evaluation just made left the curve's (u,v) on each of its two surfaces in its cache.
        const auto& intersection = static_cast<const KvgIntersectionCurve&>(curve);
        // The cache belongs to the latest evaluation, so it must be read before the curve is
        // evaluated again. A nonzero side swaps the two surfaces.
        uv = side ? intersection.cacheUV2 : intersection.cacheUV1;
        *secondUV = side ? intersection.cacheUV1 : intersection.cacheUV2;
    }
    return 0;
}

// The limit is in degrees. Points (0,0), (1,0), (2,1) turn by 45 degrees, which passes a limit of
// 50 and fails one of 30.
bool IsTurnWithinAngle(const KvgVector3d& p0, const KvgVector3d& p1, const KvgVector3d& p2, double angle) {
    const KvgVector3d d1 = p1 - p0;
    const KvgVector3d d2 = p2 - p1;
    const double granularity = *GetTessellationGranularity();
    const double l1 = d1.Length();
    const double l2 = d2.Length();
    // A segment this short has no dependable direction; passing it stops further splitting there.
    if (l1 <= granularity || l2 <= granularity)
        return true;
    // A turn beyond 90 degrees fails whatever the limit is.
    if (d1.Dot(d2) < 0.0)
        return false;
    double a = 0.0;
    AngleBetweenUnitVectors(d1 * (1.0 / l1), d2 * (1.0 / l2), a);
    return a * kKvDegreesPerRadian <= angle;
}

// Measures how far pm lies from the line through p0 and p2, as the sine of an angle at the chord's
// middle times the distance to it. For (0,0), (1,1), (4,0) the middle is (2,0), the distance is
// 1.414 and the angle 45 degrees, which gives 1.
bool IsChordWithinTolerance(const KvgVector3d& p0, const KvgVector3d& pm, const KvgVector3d& p2, double c) {
    const KvgVector3d m = (p0 + p2) * 0.5;
    const KvgVector3d e = pm - m;
    const KvgVector3d f = p0 - m;
    const double granularity = *GetTessellationGranularity();
    const double le = e.Length();
    const double lf = f.Length();
    // The tests against zero matter when the granularity is 0, as the divisions below would then
    // fail. Coinciding ends pass here; the turn test catches those, because the path doubles back.
    if (le < granularity || lf < granularity || le == 0.0 || lf == 0.0)
        return true;
    double theta = 0.0;
    AngleBetweenUnitVectors(e * (1.0 / le), f * (1.0 / lf), theta);
    return std::sin(theta) * le <= c;
}

void AngleBetweenUnitVectors(const KvgVector3d& a, const KvgVector3d& b, double& angle) {
    double d = a.Dot(b);
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN. The
    // threshold also turns angles below about 1.4e-6 radians into exactly 0, and likewise near a
    // half turn into pi.
    if (d > 0.999999999999)
        d = 1.0;
    else if (d < -0.999999999999)
        d = -1.0;
    angle = std::acos(d);
}

int CheckSampleInterval(int i, const KvgArrayOfTessSample& samples, const KvgVector3d& midpoint, double chord,
                        double angle, const int* next) {
    const int j = next ? *next : i + 1;
    const int count = static_cast<int>(samples.GetCount());
    KV_STRONG_ASSERT(i >= 0 && i < count && j >= 0 && j < count);
    const KvgVector3d& p = samples[i].point;
    const KvgVector3d& q = samples[j].point;
    // The two half chords of an arc turn by half of what the arc itself turns, hence half the
    // limit. An arc of 30 degrees shows 15 at its midpoint and passes a limit of 40, tested as 20.
    // The result tells which test failed: 1 the turn, 2 the chord.
    if (!IsTurnWithinAngle(p, midpoint, q, angle / 2.0))
        return 1;
    if (!IsChordWithinTolerance(p, midpoint, q, chord))
        return 2;
    return 0;
}

bool IsCollapsedSampleChain(const KvgArrayOfTessSample& samples, double c) {
    KV_STRONG_ASSERT(samples.GetCount() > 0);
    const int n = static_cast<int>(samples.GetCount());
    // Ends lying apart settle the question at once. A closed curve gets past this test but is told
    // apart by its longer steps below.
    if ((samples[n - 1].point - samples[0].point).Length() >= c)
        return false;
    for (int i = 1; i < n; ++i)
        if ((samples[i].point - samples[i - 1].point).Length() >= c)
            return false;
    return true;
}

std::int32_t AdaptiveCurveSampler(const KvgSurface* surface, const KvgBox2d* domain, bool uPeriodic, bool vPeriodic,
                                  const KvgCurve& curve, double t0, double t1, bool wrap,
                                  const KvGraphicParameters& parameters, KvgArrayOfTessSample& samples,
                                  KvgArrayOfVector2d* secondUV, const std::uint8_t* side) {
    const double chord = parameters.chordTolerance;
    const double angle = parameters.angleDegrees;
    // Wrapping matters only for a (u,v) curve on a surface periodic in some direction; without it
    // the parameters are used as they come.
    const bool wrapping = surface && wrap && (uPeriodic || vPeriodic);
    const std::uint8_t selector = side ? *side : 0;
    const KvgVector2d unset{kKvUnsetParameter, kKvUnsetParameter};

    KvSampleChain& chain = GetSamplerScratch().curveChain;
    // The chain fills the caller's arrays, so the code below changes them through the chain alone
    // but reads samples directly.
    chain.Start(samples, secondUV);
    // Ends at infinity or NaN bound no piece of the curve.
    if (!std::isfinite(t0) || !std::isfinite(t1))
        return -1;
    // The one way samples are made here: the sample is reset first, and its (u,v) stays at the
    // unset value when the evaluation supplies none.
    auto evaluate = [&](double t, KvTessSample& s, KvgVector2d* second) -> std::int32_t {
        s = KvTessSample();
        s.parameter = t;
        KvgVector2d uv = unset;
        KvgVector2d other = unset;
        const std::int32_t status = EvaluateCurveSample(surface, curve, domain, wrapping, uPeriodic, vPeriodic, t,
                                                        s.point, uv, secondUV ? &other : nullptr, selector);
        s.u = uv.x;
        s.v = uv.y;
        if (second)
            *second = other;
        // A point at infinity or NaN is no sample: the chain fails rather than carry it.
        if (status == 0 && !(std::isfinite(s.point.x) && std::isfinite(s.point.y) && std::isfinite(s.point.z)))
            return -1;
        return status;
    };

    KvTessSample first;
    KvTessSample last;
    KvgVector2d firstSecond = unset;
    KvgVector2d lastSecond = unset;
    // Both ends are evaluated before either is appended, so a failure at one of them adds no
    // sample.
    std::int32_t status = evaluate(t0, first, &firstSecond);
    if (status != 0)
        return status;
    status = evaluate(t1, last, &lastSecond);
    if (status != 0)
        return status;
    chain.AppendSample(first, firstSecond);
    chain.AppendSample(last, lastSecond);
    // The step is signed, so a range given from high to low is sampled in that order.
    chain.AddInterval(t1 - t0, KvSampleChain::kToTest);

    bool failed = false;
    // Breaks of a B-spline curve: knots of multiplicity at least the degree become samples.
    if (curve.IsKindOf(KvgBSplineCurve::kClassId)) {
        const auto& bs = static_cast<const KvgBSplineCurve&>(curve);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        // Two distinct knots are only the ends, so breaks need at least three. A failed break does
        // not end the sampling; it limits the start checks further down.
        if (bs.GetKnots(knots) == 0 && bs.GetMultiplicities(mults) == 0 && knots.GetCount() > 2 &&
            mults.GetCount() == knots.GetCount())
            failed = chain.InsertBreaks(knots, mults, bs.GetDegree(), t0, t1, [&](double t, KvTessSample& s) {
                KvgVector2d ignored;
                return evaluate(t, s, &ignored);
            });
    }

    // Two ends are enough for a line in space. A line in (u,v) may still map to a curve, so it
    // goes on.
    if (!surface && curve.IsKindOf(KvgLine::kClassId))
        return 0;

    // Done only when no break split the range. With four parts, 0 to 8 would get samples at 2, 4
    // and 6, so that the rounds do not judge the whole curve by a single midpoint.
    if (chain.GetIntervalCount() == 1 && !IsStraight(surface, curve)) {
        const int parts = curve.IsClosed() ? kKvClosedCurveParts : kKvOpenCurveParts;
        const double h = (t1 - t0) / parts;
        int at = 1;
        for (int i = 1; i < parts; ++i) {
            KvTessSample s;
            KvgVector2d second = unset;
            // A division point that cannot be evaluated is left out and at does not advance, so at
            // - 1 remains the last interval, the one still to be divided.
            if (evaluate(t0 + i * h, s, &second) != 0) {
                failed = true;
                continue;
            }
            // The start, its neighbour and the new point coincide: the curve is taken as a single
            // point and further samples would add nothing.
            if ((s.point - samples[0].point).SquaredLength() < kKvSampleCoincidence &&
                (samples[0].point - samples[1].point).SquaredLength() < kKvSampleCoincidence)
                return 0;
            // The new point is tested as the middle between the previous sample and the end. When
            // it fails, the piece before it is marked for splitting straight away instead of being
            // tested first.
            const int test = CheckSampleInterval(at - 1, samples, s.point, chord, angle, nullptr);
            chain.SplitInterval(at - 1, s, second, h, test != 0 ? KvSampleChain::kToSplit : KvSampleChain::kToTest, h,
                                KvSampleChain::kToTest);
            ++at;
        }
    }

    int startChecks = 0;
    // Reaching the interval limit also returns 0, with the samples made so far, even if some chord
    // still misses its tolerance.
    while (chain.GetIntervalCount() < kKvSampleIntervalLimit) {
        const std::int32_t round = chain.RunRound(
            [&](double t, KvTessSample& s, KvgVector2d* second) { return evaluate(t, s, second); }, chord, angle);
        if (round < 0)
            return -1;
        if (IsCollapsedSampleChain(samples, kKvSampleCoincidence))
            return 0;
        // A positive result means the chain has more to do; zero lets the check of the start
        // decide whether to stop.
        if (round > 0)
            continue;
        if (failed && startChecks >= 2)
            break;
        ++startChecks;
        KvTessSample probe;
        // Midpoints can miss a sharp bend right after the start. The probe lies at a fiftieth of
        // the first step, so 0.01 past t0 for a step of 0.5, and too great a turn there sends
        // every interval back for splitting.
        status = evaluate(t0 + chain.GetStep(0) / 50.0, probe, nullptr);
        if (status != 0)
            return status;
        if (IsTurnWithinAngle(samples[0].point, probe.point, samples[1].point, angle))
            break;
        chain.MarkAllToSplit();
    }
    return 0;
}

std::int32_t SampleEdgeCurve(const KvgCurve* curve, const KvgInterval* interval, bool uPeriodic, bool vPeriodic,
                             const KvGraphicParameters& parameters, KvgArrayOfTessSample& samples,
                             KvgArrayOfVector2d* secondUV, const std::uint8_t* side) {
    samples.Reset();
    if (!curve)
        return -1;
    // A given interval takes the place of the curve's own range. An unbounded range is refused by
    // the sampler with -1.
    KvgInterval range;
    if (interval)
        range = *interval;
    else if (const KvStatus status = curve->GetRange(range); status != 0)
        return status;
    return AdaptiveCurveSampler(nullptr, nullptr, uPeriodic, vPeriodic, *curve, range.min, range.max, false, parameters,
                                samples, secondUV, side);
}

std::int32_t SampleCurveOnFace(const KvgSurface* surface, const KvgBox2d& domain, bool uPeriodic, bool vPeriodic,
                               const KvgCurve& uvCurve, const KvGraphicParameters& parameters, bool wrap,
                               KvgArrayOfTessSample& samples) {
    samples.Reset();
    if (!surface)
        return -1;
    KvgInterval range;
    if (const KvStatus status = uvCurve.GetRange(range); status != 0)
        return status;
    // Passing the domain makes the sampler read the curve as (u,v), so these samples carry both a
    // point and its parameters.
    return AdaptiveCurveSampler(surface, &domain, uPeriodic, vPeriodic, uvCurve, range.min, range.max, wrap, parameters,
                                samples, nullptr, nullptr);
}

std::int32_t SampleWireCurve(const KvgCurve* curve, const KvgInterval* interval, const KvGraphicParameters& parameters,
                             KvgArrayOfTessSample& samples) {
    samples.Reset();
    if (!curve)
        return -1;
    // Without a second (u,v) list no parameters are fetched, so u and v of a wire's samples stay
    // unset.
    return SampleEdgeCurve(curve, interval, false, false, parameters, samples, nullptr, nullptr);
}

// Evaluated ends only come close to the vertices; taking over the vertex points makes edges that
// meet there share exactly the same point. Parameter and (u,v) of the samples stay as they are.
// Empty samples or a missing vertex throw.
std::int32_t SnapSamplesToVertices(const KvCoEdge& coedge, bool sameSense, KvgArrayOfTessSample& samples) {
    KV_STRONG_ASSERT(samples.GetCount() > 0);
    KvHandleT<KvVertex> start;
    KvHandleT<KvVertex> end;
    coedge.GetEdgeStartVertex(start);
    coedge.GetEdgeEndVertex(end);
    KV_STRONG_ASSERT(start && end);
    KvgVector3d a;
    KvgVector3d b;
    start->GetPoint(a);
    end->GetPoint(b);
    const int n = static_cast<int>(samples.GetCount());
    // When the samples run against the edge, the first one takes the edge's end vertex.
    samples[0].point = sameSense ? a : b;
    samples[n - 1].point = sameSense ? b : a;
    return 0;
}
