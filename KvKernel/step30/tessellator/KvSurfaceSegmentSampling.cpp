/*
 * Builds the sample chain of a segment in three stages: the two ends, then a first division at the
 * knots or into equal parts, then refinement rounds. The chain object works directly on the
 * caller's sample array, so samples and intervals grow together as intervals are split. Between
 * rounds that find nothing to split, a probe close to the start catches a sharp turn that
 * midpoints alone can miss. Failures of the ends or of a midpoint end the call, while a failed
 * sample of the first division is skipped and only remembered.
 */
#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"
#include "KvKernel/step30/tessellator/KvSampleChain.h"
#include "KvKernel/step30/tessellator/KvSamplerScratch.h"

#include <cfloat>
#include <cmath>

std::int32_t EvaluateSurfaceSample(const KvgSurface& surface, const KvgBox2d& domain, float u, float v,
                                   KvgVector3d& point) {
    // The coordinates were narrowed to float, which can move a domain bound slightly outward;
    // clamping brings the evaluation back into the box while the caller's sample keeps the float
    // values.
    const KvgVector2d uv = domain.ClampPoint(KvgVector2d{double(u), double(v)});
    // The range test below is written as a negated "within range", so that a NaN coordinate, for
    // which each comparison is false, is rejected as well.
    if (const KvStatus status = surface.Evaluate(uv, point))
        return std::int32_t(status);
    // The point pool holds floats: a point that has no finite float form fails like a failed evaluation.
    if (!(std::fabs(point.x) <= FLT_MAX && std::fabs(point.y) <= FLT_MAX && std::fabs(point.z) <= FLT_MAX))
        return -1;
    return 0;
}

std::uint32_t SampleSurfaceSegment(const KvgSurface* surface, const KvgBox2d* domain, const KvUVPair& start,
                                   const KvUVPair& end, const KvGraphicParameters& parameters,
                                   KvgArrayOfTessSample& samples) {
    samples.Reset();
    if (!surface)
        return 0xFFFFFFFFu;
    const double chord = parameters.chordTolerance;
    const double angle = parameters.angleDegrees;
    // The surface's own domain is read even when a box is passed in, because the choice of the
    // part count below compares the two.
    KvgBox2d own;
    if (const KvStatus status = surface->GetDomain(own); status != 0)
        return static_cast<std::uint32_t>(status);
    const KvgBox2d box = domain ? *domain : own;

    // The axis with the larger change becomes the parameter, and a tie goes to u. From (0, 0) to
    // (2, 0.5) the parameter is u from 0 to 2; samples in between have v = 0 and only the last has
    // v = 0.5.
    const bool alongU = std::fabs(end.u - start.u) >= std::fabs(end.v - start.v);
    const double t0 = alongU ? start.u : start.v;
    const double t1 = alongU ? end.u : end.v;
    // Every sample but the end one lies on the iso-line of the start.
    auto evaluate = [&](double t, KvTessSample& s) -> std::int32_t {
        s = KvTessSample();
        s.parameter = t;
        const float u = alongU ? float(t) : start.u;
        const float v = alongU ? start.v : float(t);
        s.u = u;
        s.v = v;
        return EvaluateSurfaceSample(*surface, box, u, v, s.point);
    };

    KvSampleChain& chain = GetSamplerScratch().segmentChain;
    chain.Start(samples, nullptr);
    const KvgVector2d none{kKvUnsetParameter, kKvUnsetParameter};
    KvTessSample first;
    if (const std::int32_t status = evaluate(t0, first); status != 0)
        return static_cast<std::uint32_t>(status);
    KvTessSample last;
    // The end is filled in by hand because the lambda would place it on the start's iso-line
    // instead of at its own (u,v).
    last.parameter = t1;
    last.u = end.u;
    last.v = end.v;
    if (const std::int32_t status = EvaluateSurfaceSample(*surface, box, end.u, end.v, last.point); status != 0)
        return static_cast<std::uint32_t>(status);
    chain.AppendSample(first, none);
    chain.AppendSample(last, none);
    // A segment without length stays at two samples and no interval, so this return has to come
    // before the interval is added.
    if (std::fabs(end.u - start.u) < 1e-12 && std::fabs(end.v - start.v) < 1e-12)
        return 0;
    chain.AddInterval(t1 - t0, KvSampleChain::kToTest);

    bool failed = false;
    const bool spline = surface->IsKindOf(KvgBSplineSurface::kClassId);
    bool bilinear = false;
    if (spline) {
        const auto& bs = static_cast<const KvgBSplineSurface&>(*surface);
        // With both degrees below 2 the iso-lines are straight between knots, so the equal
        // division below is left out.
        bilinear = bs.GetDegree(true) < 2 && bs.GetDegree(false) < 2;
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        if (bs.GetKnots(alongU, knots, &mults) == 0 && knots.GetCount() > 2 && mults.GetCount() == knots.GetCount())
            failed = chain.InsertBreaks(knots, mults, bs.GetDegree(alongU), t0, t1,
                                        [&](double t, KvTessSample& s) { return evaluate(t, s); });
    }

    // The equal division applies only when no knot break split the chain, since it assumes a
    // single interval from t0 to t1.
    if (chain.GetIntervalCount() == 1 && !bilinear && !surface->IsKindOf(KvgPlane::kClassId)) {
        int parts = kKvOpenCurveParts;
        const double ownMin = alongU ? own.uMin : own.vMin;
        const double ownMax = alongU ? own.uMax : own.vMax;
        const double boxMin = alongU ? box.uMin : box.vMin;
        const double boxMax = alongU ? box.uMax : box.vMax;
        // A box smaller than the domain cuts a piece out of a closed surface, and that piece is
        // divided like an open curve.
        const bool narrowed = domain && (std::fabs(boxMin - ownMin) > 1e-12 || std::fabs(boxMax - ownMax) > 1e-12);
        if (!narrowed && surface->IsClosed(alongU))
            parts = kKvClosedCurveParts;
        const double h = (t1 - t0) / parts;
        // Interval 0 gets the step h up front, and each split hands h to both halves. With t from
        // 0 to 8 and 4 parts, h is 2 and samples go in at 2, 4 and 6.
        chain.SetStep(0, h);
        for (int i = 1; i < parts; ++i) {
            KvTessSample s;
            if (evaluate(t0 + i * h, s) != 0) {
                failed = true;
                continue;
            }
            const int last = static_cast<int>(chain.GetIntervalCount()) - 1;
            chain.SplitInterval(last, s, none, h, KvSampleChain::kToTest, h, KvSampleChain::kToTest);
        }
        const int inner = static_cast<int>(samples.GetCount()) - 1;
        // Each inner sample serves as the midpoint of its two neighbours. When that triple fails
        // the tolerances, both intervals are marked to split, so the first round divides them
        // without testing them again.
        for (int i = 1; i < inner; ++i) {
            const int next = i + 1;
            if (CheckSampleInterval(i - 1, samples, samples[i].point, chord, angle, &next) != 0) {
                chain.SetState(i - 1, KvSampleChain::kToSplit);
                chain.SetState(i, KvSampleChain::kToSplit);
            }
        }
    }

    int startChecks = 0;
    // The limit is looked at between rounds only; a round adds at most one sample per interval, so
    // the final count can pass the limit but stays below twice its value.
    while (chain.GetIntervalCount() < kKvSampleIntervalLimit) {
        const std::int32_t round =
            chain.RunRound([&](double t, KvTessSample& s, KvgVector2d*) { return evaluate(t, s); }, chord, angle);
        if (round < 0)
            return 0xFFFFFFFFu;
        if (IsCollapsedSampleChain(samples, kKvSampleCoincidence))
            break;
        if (round > 0)
            continue;
        // The start probe runs at most twice, only for short chains and only when no evaluation of
        // the first division failed.
        if (failed || startChecks >= 2 || samples.GetCount() >= 7)
            break;
        ++startChecks;
        KvTessSample probe;
        // The probe lies at one fiftieth of the first step: for a step of 5 it is 0.1 past the
        // start.
        if (evaluate(t0 + chain.GetStep(0) / 50.0, probe) != 0)
            return 0xFFFFFFFFu;
        if (IsTurnWithinAngle(samples[0].point, probe.point, samples[1].point, angle))
            break;
        // Marked this way, the intervals skip the midpoint test in the next round and are divided
        // unconditionally.
        chain.MarkAllToSplit();
    }
    return 0;
}
