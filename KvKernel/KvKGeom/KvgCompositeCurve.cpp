/*
 * Runs a chain of shared curves as one curve, where own parameter t falls in segment floor(t) and
 * its fraction sweeps that segment's range. MapToSegment does this translation, and evaluation,
 * boxes, lengths and segment lists are built on it, with ClippedRange trimming the first and last
 * segment. Finding a point's parameter takes another route: the chain is converted to one
 * B-spline, cached, and its solutions are refined on the real curve. User parameters and the
 * transform enter only in the length and point-finding code, the rest works in own parameters and
 * the local frame.
 */
#include "KvKernel/KvKGeom/KvgCompositeCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvgArrayOfHandle.h"

#include <algorithm>
#include <cmath>

KvgCompositeCurve::KvgCompositeCurve() = default;

// The cache members keep their defaults, so a copy builds its own approximation on its first
// GetLocalParameter call.
KvgCompositeCurve::KvgCompositeCurve(const KvgCompositeCurve& other)
    : KvgCurve(other), segments(other.segments), periodic(other.periodic), senses(other.senses) {}

KvgCompositeCurve::~KvgCompositeCurve() = default;

KvStatus KvgCompositeCurve::Create(const KvgArrayOfHandle& curves, bool periodic, const KvgArrayOfByte* senses,
                                   std::uint32_t dimension, KvgCompositeCurve** out) {
    *out = nullptr;
    // The handle owns the object until DetachForCaller hands it over, so the early return after a
    // mapping failure releases it.
    KvHandleT<KvgCompositeCurve> made;
    try {
        made = new KvgCompositeCurve;
    } catch (...) {
        return kKvException;
    }
    if (!made)
        return kKvNullPointer;
    made->periodic = periodic ? 1 : 0;
    made->m_dimension = dimension;
    const std::uint32_t n = curves.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgGeometryHandle segment;
        // The cast is unchecked, so the entries must be KvgGeometry objects. Whether one is a
        // curve is tested only on use, in Segment.
        segment.object = static_cast<KvgGeometry*>(curves[static_cast<int>(i)].Get());
        made->segments.Append(segment);
        // Only a byte of exactly 1 means forwards here, and the stored byte is normalised to 0 or
        // 1. IsForwards takes any non-zero byte, so a 2 given to Create runs backwards while a 2
        // put straight into senses runs forwards.
        const bool forwards = !senses || i >= senses->GetCount() || (*senses)[static_cast<int>(i)] == 1;
        made->senses.Append(forwards ? 1 : 0);
    }
    const KvgInterval interval(0.0, static_cast<double>(n));
    const KvStatus status = periodic ? made->SetParam1d(KvgPeriodicParam1d(interval, 0.0, static_cast<double>(n)))
                                     : made->SetParam1d(KvgParam1d(interval, 1.0, 0.0));
    if (status != kKvOk)
        return kKvNullPointer;
    *out = DetachForCaller(made);
    return kKvOk;
}

KvStatus KvgCompositeCurve::GetDefinition(KvgArrayOfPointer* curves, std::uint8_t* periodicFlag,
                                          KvgArrayOfByte* senseBytes, std::uint32_t* dimension) const {
    // Each output may be null and is then skipped.
    if (curves) {
        curves->Reset();
        for (const KvgGeometryHandle& segment : segments)
            curves->Append(static_cast<void*>(segment.object.Get()));
    }
    if (periodicFlag)
        *periodicFlag = periodic;
    if (senseBytes)
        senseBytes->Assign(senses);
    if (dimension)
        *dimension = m_dimension;
    return kKvOk;
}

KvStatus KvgCompositeCurve::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgCompositeCurve(*this)); });
}

KvStatus KvgCompositeCurve::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // Adds to what the caller has already gathered, without the reset GetDefinition does.
    for (const KvgGeometryHandle& segment : segments)
        referenced.Append(static_cast<void*>(segment.object.Get()));
    return kKvOk;
}

// Gives null for an absent object or one that is not a curve. The index is not checked here, so it
// must come from MapToSegment or a loop within the segment count.
const KvgCurve* KvgCompositeCurve::Segment(int i) const {
    const KvgGeometry* g = segments[i].object.Get();
    return g && g->IsKindOf(KvgCurve::kClassId) ? static_cast<const KvgCurve*>(g) : nullptr;
}

KvStatus KvgCompositeCurve::MapToSegment(double t, bool noRangeCheck, int& index, double& u) const {
    const int n = static_cast<int>(segments.GetCount());
    // The self-comparison is false only for NaN, which the clamp would not reliably remove and
    // which cannot be converted to an index.
    if (n == 0 || !(t == t))
        return kKvInvalidInput;
    if (!noRangeCheck)
        t = std::min(std::max(t, 0.0), static_cast<double>(n));
    double i = std::floor(t);
    double f = t - i;
    // Moves t = n, or anything beyond it, onto the last segment. With n = 3, t = 3 gives segment 2
    // with f = 1, its end; an unclamped t = 4.25 gives segment 2 with f = 2.25, which extrapolates
    // it.
    if (i >= n) {
        f += i - n + 1.0;
        i = n - 1.0;
    } else if (i < 0.0) {
        // Before the start the first segment is extrapolated.
        f = t;
        i = 0.0;
    }
    index = static_cast<int>(i);
    const KvgCurve* segment = Segment(index);
    if (!segment)
        return kKvInvalidInput;
    KvgInterval r;
    const KvStatus status = segment->GetRange(r);
    if (status != kKvOk)
        return status;
    // A backwards segment starts at its maximum: for the range [2, 6] and f = 0.25, u is 3
    // forwards and 5 backwards. When f lies outside [0, 1], u lies outside the range as well.
    u = IsForwards(index) ? (1.0 - f) * r.min + f * r.max : f * r.min + (1.0 - f) * r.max;
    return kKvOk;
}

KvStatus KvgCompositeCurve::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    int i = 0;
    double u = 0.0;
    const KvStatus status = MapToSegment(s, noRangeCheck, i, u);
    if (status != kKvOk)
        return status;
    // Success of MapToSegment guarantees that Segment(i) is not null. The noRangeCheck flag is
    // passed on because u may be an extrapolated parameter.
    return Segment(i)->Evaluate(u, tolerance, noRangeCheck, local);
}

KvStatus KvgCompositeCurve::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance,
                                                     bool noRangeCheck, KvgVector3d* out) const {
    int i = 0;
    double u = 0.0;
    // At an inner joint t = i the mapping picks segment i, so the derivatives are those of the
    // piece that starts there, not of the one that ends there.
    KvStatus status = MapToSegment(s, noRangeCheck, i, u);
    if (status != kKvOk)
        return status;
    const KvgCurve* segment = Segment(i);
    status = segment->EvaluateDerivatives(u, order, tolerance, noRangeCheck, out, flag, 0);
    if (status != kKvOk)
        return status;
    KvgInterval r;
    status = segment->GetRange(r);
    if (status != kKvOk)
        return status;
    // du/dt is L forwards and -L backwards.
    const double rate = IsForwards(i) ? r.max - r.min : r.min - r.max;
    // Chain rule for a linear mapping: derivative k is multiplied by rate to the power k. A
    // backwards segment over [2, 6] has rate -4, so the first derivative is scaled by -4 and the
    // second by 16. The point in out[0] stays as it is.
    double factor = 1.0;
    for (int k = 1; k <= order; ++k) {
        factor *= rate;
        out[k] = factor * out[k];
    }
    return kKvOk;
}

KvStatus KvgCompositeCurve::ClippedRange(int i, int i0, double u0, int i1, double u1, KvgInterval& range) const {
    const KvgCurve* segment = Segment(i);
    if (!segment)
        return kKvInvalidInput;
    const KvStatus status = segment->GetRange(range);
    if (status != kKvOk)
        return status;
    // The start of the own interval cuts the end where travel begins, which is the maximum on a
    // backwards segment. For a range [2, 6] run backwards, own [0.25, 0.5] maps to u0 = 5 and u1 =
    // 4 and gives [4, 5]. A segment that is neither first nor last keeps its whole range.
    const bool forwards = IsForwards(i);
    if (i == i0)
        (forwards ? range.min : range.max) = u0;
    if (i == i1)
        (forwards ? range.max : range.min) = u1;
    return kKvOk;
}

KvStatus KvgCompositeCurve::GetSegments(const KvgInterval& ownInterval, KvgArrayOfPointer* curves,
                                        KvgArrayOfInterval* ranges, KvgArrayOfByte* senseBytes) const {
    int i0 = 0, i1 = 0;
    double u0 = 0.0, u1 = 0.0;
    KvStatus status = MapToSegment(ownInterval.min, false, i0, u0);
    if (status != kKvOk)
        return status;
    // An end on an inner joint maps to the start of the next segment: [0, 1] on three segments
    // lists segment 0 in full and segment 1 with a zero-length range.
    status = MapToSegment(ownInterval.max, false, i1, u1);
    if (status != kKvOk)
        return status;
    // When the end maps to an earlier segment than the start, the count is 0, the loop does not
    // run and the call still succeeds.
    const std::uint32_t count = i1 >= i0 ? static_cast<std::uint32_t>(i1 - i0 + 1) : 0;
    if (curves)
        curves->Reserve(count);
    if (ranges)
        ranges->Reserve(count);
    if (senseBytes)
        senseBytes->Reserve(count);
    for (int i = i0; i <= i1; ++i) {
        KvgInterval range;
        status = ClippedRange(i, i0, u0, i1, u1, range);
        // Entries appended before a failure stay in the outputs, so they are complete only when
        // the call succeeds.
        if (status != kKvOk)
            return status;
        if (curves)
            curves->Append(static_cast<void*>(segments[i].object.Get()));
        if (ranges)
            ranges->Append(range);
        if (senseBytes)
            senseBytes->Append(IsForwards(i) ? 1 : 0);
    }
    return kKvOk;
}

KvStatus KvgCompositeCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    int i0 = 0, i1 = 0;
    double u0 = 0.0, u1 = 0.0;
    KvStatus status = MapToSegment(own.min, false, i0, u0);
    if (status != kKvOk)
        return status;
    status = MapToSegment(own.max, false, i1, u1);
    if (status != kKvOk)
        return status;
    // Segment boxes in model space can be united directly, since the segments' model coordinates
    // are this curve's local frame. The result is aligned to the local axes and only the three
    // intervals of box are written.
    KvBoundingBox united;
    for (int i = i0; i <= i1; ++i) {
        KvgInterval range;
        status = ClippedRange(i, i0, u0, i1, u1, range);
        if (status != kKvOk)
            return status;
        KvBoundingBox piece;
        status = Segment(i)->GetBoundingBox(&range, piece);
        if (status != kKvOk)
            return status;
        united.Add(piece);
    }
    box.intervals[0] = KvgInterval(united.min.x, united.max.x);
    box.intervals[1] = KvgInterval(united.min.y, united.max.y);
    box.intervals[2] = KvgInterval(united.min.z, united.max.z);
    return kKvOk;
}

KvStatus KvgCompositeCurve::ApproximateLength(const KvgInterval& parameters, double tolerance, double& length) const {
    length = 0.0;
    double scale = 1.0;
    if (m_transform) {
        const KvgVector3d s = m_transform->GetScale();
        // Segment lengths can be scaled afterwards only if the scale is the same on all axes;
        // otherwise the base class handles the whole curve. Signs count in the comparison, so a
        // scale of (1, 1, -1) also goes to the base class.
        if (!IsNearlyEqual(s.x, s.y) || !IsNearlyEqual(s.x, s.z))
            return KvgCurve::ApproximateLength(parameters, tolerance, length);
        // A negative uniform scale mirrors the curve, but its length must stay positive.
        scale = std::fabs(s.x);
    }
    if (!m_param)
        return kKvNullPointer;
    // The arguments are user parameters while MapToSegment takes own ones. The mapping may run the
    // other way, hence the min and max below.
    const double a = MapParameter(parameters.min);
    const double b = MapParameter(parameters.max);
    int i0 = 0, i1 = 0;
    double u0 = 0.0, u1 = 0.0;
    KvStatus status = MapToSegment(std::min(a, b), false, i0, u0);
    if (status != kKvOk)
        return status;
    status = MapToSegment(std::max(a, b), false, i1, u1);
    if (status != kKvOk)
        return status;
    double sum = 0.0;
    for (int i = i0; i <= i1; ++i) {
        KvgInterval range;
        status = ClippedRange(i, i0, u0, i1, u1, range);
        if (status != kKvOk)
            return status;
        double piece = 0.0;
        status = Segment(i)->ApproximateLength(range, tolerance, piece);
        if (status != kKvOk)
            return status;
        sum += piece;
    }
    length = sum * scale;
    return kKvOk;
}

namespace {

// The class test makes the static cast valid; null and other curve types give null.
KvgBSplineCurve* AsBSpline(KvgCurve* curve) {
    return curve && curve->IsKindOf(KvgBSplineCurve::kClassId) ? static_cast<KvgBSplineCurve*>(curve) : nullptr;
}

} // namespace

KvStatus KvgCompositeCurve::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options,
                                                  double& deviation, KvgCurve** out) const {
    *out = nullptr;
    const int n = static_cast<int>(segments.GetCount());
    if (n == 0)
        return kKvInvalidInput;
    KvHandleT<KvgCurve> joined;
    double worst = 0.0;
    // Every segment is converted over its whole range, even those outside own; the cut to own
    // comes last, on the joined curve.
    for (int i = 0; i < n; ++i) {
        const KvgCurve* segment = Segment(i);
        if (!segment)
            return kKvInvalidInput;
        KvgCurve* converted = nullptr;
        double error = 0.0;
        KvStatus status = segment->ConvertToBSpline(nullptr, options, nullptr, &converted, &error);
        // Takes ownership before the status is looked at, so a curve delivered along with a
        // failure is released too.
        KvHandleT<KvgCurve> held(converted);
        if (status != kKvOk)
            return status;
        if (!AsBSpline(converted))
            return kKvNullPointer;
        worst = std::max(worst, error);
        // Reversal comes before joining, because Join needs the pieces to follow each other in the
        // direction of travel.
        if (!IsForwards(i) && (status = converted->Reverse()) != kKvOk)
            return status;
        // Each piece on [i, i + 1], so that composite parameter i starts segment i whatever its range length.
        status = converted->Reparameterize(KvgInterval(i, i + 1.0));
        if (status != kKvOk)
            return status;
        // The first piece becomes the curve that the later ones are joined onto in place.
        if (i == 0) {
            joined = held;
            continue;
        }
        const double tolerance = options.tolerance;
        status = AsBSpline(joined.Get())->Join(*AsBSpline(converted), &tolerance);
        if (status != kKvOk)
            return status;
    }
    // Sets the range to [0, n] after the joins, so that own parameters can be used directly in
    // RestrictRange.
    KvStatus status = joined->Reparameterize(KvgInterval(0.0, static_cast<double>(n)));
    if (status != kKvOk)
        return status;
    status = joined->RestrictRange(own);
    if (status != kKvOk)
        return status;
    // Each point lies on one piece, so the errors combine by maximum, not by sum. Like the output
    // curve, deviation is written only on success.
    deviation = std::max(deviation, worst);
    *out = DetachForCaller(joined);
    return kKvOk;
}

KvStatus KvgCompositeCurve::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                              KvgArrayOfDouble& own, const double* knownDistance, const double*) const {
    if (segments.IsEmpty())
        return kKvInvalidInput;
    if (!m_param)
        return kKvNullPointer;
    auto& self = const_cast<KvgCompositeCurve&>(*this);
    // The approximation is built 100 times looser than the requested tolerance, as it only
    // supplies starting points for the refinement. A tolerance of 1e-3 caches at 0.1; a later 1e-2
    // reuses that, while 1e-4 needs 0.01 and rebuilds. Only the tolerance is compared, not the
    // segments, the senses or the mapping.
    if (!cachedApproximation || cachedTolerance > 100.0 * tolerance) {
        KvgBSplineOptions options;
        options.degree = 3;
        options.maxDegree = 9;
        options.tolerance = 100.0 * tolerance;
        options.factor = 1.0;
        const KvgInterval range = m_param->GetInterval();
        // The approximation covers the full range in own parameters, ordered by min and max in
        // case the mapping reverses direction.
        const double a = MapParameter(range.min), b = MapParameter(range.max);
        KvgCurve* made = nullptr;
        double error = 0.0;
        const KvStatus status =
            ConvertLocalToBSpline(KvgInterval(std::min(a, b), std::max(a, b)), options, error, &made);
        KvHandleT<KvgCurve> held(made);
        if (status != kKvOk)
            return status;
        if (!made)
            return kKvNullPointer;
        self.cachedApproximation = held;
        self.cachedTolerance = 100.0 * tolerance;
    }
    KvgArrayOfCurveProjection solutions;
    // The cached curve lives in the local frame and runs over own parameters, so the point goes in
    // untransformed and the solutions come back as own parameters.
    KvStatus status =
        cachedApproximation->ProjectPointAll(nullptr, local, clamp, knownDistance, tolerance, noRangeCheck, solutions);
    if (status != kKvOk)
        return status;
    // The refinement runs on this curve in model space and user parameters.
    KvgVector3d model = local;
    if (m_transform)
        m_transform->TransformPoint(local, model);
    for (const KvgCurveProjection& solution : solutions) {
        bool found = false;
        KvgCurveProjection refined;
        // The approximate parameter is converted to a user parameter as the starting guess, and
        // the refined one is mapped back before it is stored.
        status = ProjectPoint(nullptr, model, UnmapParameter(solution.parameter), 0, tolerance, noRangeCheck, found,
                              refined, true);
        if (status != kKvOk)
            return status;
        // A solution whose refinement finds nothing keeps its approximate parameter, so every
        // solution adds one entry. Results are appended to own, which is not cleared here.
        own.Append(found ? MapParameter(refined.parameter) : solution.parameter);
    }
    return kKvOk;
}
