/*
 * Supplies what curves have in common: evaluation, ranges, shape tests, boxes, projection and
 * conversion, all built on a few local primitives that derived curves override. A user parameter
 * passes through m_param to an own parameter, the primitive gives a local point, and m_transform
 * places it in space; projection takes the same path backwards. The curve owns both objects. A
 * null m_transform means the identity, while without m_param evaluation and range changes answer
 * kKvNullPointer. Primitives left at the base answer kKvUndefinedFct, which some callers take as a
 * sign to use another way.
 */
#include "KvKernel/KvKGeom/KvgCurve.h"

#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgCurveNodeList.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

constexpr std::uint32_t kIntersectionCurveClassId = 14308;
// The length of the scale vector (1, 1, 1). Tolerances are converted with sqrt(3) / |scale|, which
// for an equal scale in all directions is one over that scale.
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kOneDegree = 0.017453292519943295;

double Squared(double v) {
    return v * v;
}

// An empty interval, whose max is below its min, counts as length 0 and not as a negative one.
double LengthOf(const KvgInterval& interval) {
    return interval.max < interval.min ? 0.0 : interval.max - interval.min;
}

// The own spans of the interval, or of the curve's range when none is given.
KvStatus MapIntervalOrRange(const KvgCurve& curve, const KvgInterval* interval, KvgArrayOfInterval& spans,
                            bool keepWhole) {
    KvgInterval user;
    if (interval)
        user = *interval;
    else if (const KvStatus status = curve.GetRange(user); status != kKvOk)
        return status;
    return curve.MapInterval(user, spans, keepWhole);
}

// Appends a B-spline span to the B-spline result of a conversion. While the B-spline class does not rest on the
// curve base its curves never reach here as curves, and joining answers 22.
template <class BSpline = KvgBSplineCurve> KvStatus JoinBSplineSpans(KvgCurve& result, KvgCurve& span) {
    // The condition depends on a template parameter, so the branch not taken is discarded and its
    // casts need not compile.
    if constexpr (std::is_base_of_v<KvgCurve, BSpline>) {
        if (!result.IsKindOf(BSpline::kClassId) || !span.IsKindOf(BSpline::kClassId))
            return kKvInvalidInput;
        return static_cast<BSpline&>(result).Join(static_cast<BSpline&>(span), nullptr);
    } else {
        return kKvUndefinedFct;
    }
}

} // namespace

KvgCurve::KvgCurve() = default;

KvgCurve::KvgCurve(std::uint32_t dimension) : m_dimension(dimension) {}

KvgCurve::KvgCurve(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                   std::uint32_t dimension)
    : m_dimension(dimension) {
    // The standard placement is left as a null m_transform, which lets evaluation skip the
    // transformation altogether.
    if (origin.Length() == 0.0 && xDirection == KvgVector3d{1.0, 0.0, 0.0} && yDirection == KvgVector3d{0.0, 1.0, 0.0})
        return;
    m_transform = new KvgTransform(origin, xDirection, yDirection);
}

KvgCurve::KvgCurve(const KvgCurve& other) : KvgGeometry(other), m_dimension(other.m_dimension) {
    // A copy that lost its mapping or placement would be another curve: a failed clone raises, and the makers
    // that copy turn that into their status.
    if (other.m_param && other.m_param->Clone(&m_param) != kKvOk)
        throw KvgMallocException();
    if (other.m_transform && other.m_transform->Clone(&m_transform) != kKvOk) {
        // The destructor does not run for an object whose constructor throws, so the mapping
        // cloned above has to be freed by hand.
        delete m_param;
        throw KvgMallocException();
    }
}

KvgCurve::~KvgCurve() {
    delete m_param;
    delete m_transform;
}

const KvgTransform& KvgCurve::IdentityTransform() {
    return KvgTransform::CurveIdentity();
}

std::uint32_t KvgCurve::GetClassId() const {
    return kClassId;
}

bool KvgCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgGeometry::IsKindOf(classId);
}

// The base cannot copy an unknown derived curve, so it refuses; a class that is to be cloned must
// override this.
KvStatus KvgCurve::Clone(KvgCurve** out) const {
    if (out)
        *out = nullptr;
    return kKvSevere;
}

// ---- mapping and placement --------------------------------------------------------------------------------------

const KvgTransform& KvgCurve::GetTransform() const {
    return m_transform ? *m_transform : IdentityTransform();
}

KvStatus KvgCurve::SetTransform(const KvgTransform& transform) {
    KvgTransform* copy = nullptr;
    // The copy is made before the old placement is deleted. A failed clone therefore leaves the
    // curve as it was, and the argument may even be the curve's own placement.
    const KvStatus status = transform.Clone(&copy);
    if (status != kKvOk)
        return status;
    delete m_transform;
    m_transform = copy;
    return kKvOk;
}

KvStatus KvgCurve::SetParam1d(const KvgParam1d& mapping) {
    KvgParam1d* copy = nullptr;
    // Copied before the old mapping is deleted, for the same reasons as in SetTransform.
    const KvStatus status = mapping.Clone(&copy);
    if (status != kKvOk)
        return status;
    delete m_param;
    m_param = copy;
    return kKvOk;
}

KvStatus KvgCurve::SetParamInterval(const KvgInterval& interval) {
    if (!m_param)
        return kKvNullPointer;
    return m_param->SetInterval(interval);
}

double KvgCurve::MapParameter(double t) const {
    // Needs a mapping, as does UnmapParameter; a caller has to know that m_param is set.
    return m_param->MapParameter(t);
}

double KvgCurve::UnmapParameter(double s) const {
    return m_param->UnmapParameter(s);
}

KvStatus KvgCurve::MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool keepWhole) const {
    if (!m_param)
        return kKvNullPointer;
    return m_param->MapInterval(user, own, keepWhole);
}

// ---- evaluation -------------------------------------------------------------------------------------------------

double KvgCurve::RangeCheckedParameter(double t, bool noRangeCheck) const {
    if (noRangeCheck)
        return t;
    KvgInterval range;
    if (GetRange(range) != kKvOk)
        return t; // no mapping to clamp against
    // GetRange succeeds here only with a mapping, so m_param can be used to clamp. A parameter
    // inside the range comes back untouched, bit for bit.
    if (range.IsEmpty() || t < range.min || t > range.max)
        return m_param->Clamp(t, true);
    return t;
}

KvStatus KvgCurve::Evaluate(const double& t, const double& tolerance, bool noRangeCheck, KvgVector3d& point) const {
    if (!m_param)
        return kKvNullPointer;
    // The clamping happens in user parameters, before the mapping turns the value into an own one.
    const double u = RangeCheckedParameter(t, noRangeCheck);
    KvgVector3d local;
    const KvStatus status = EvaluateLocal(m_param->MapParameter(u), tolerance, noRangeCheck, local);
    if (status != kKvOk)
        return status;
    if (m_transform)
        m_transform->TransformPoint(local, point);
    else
        point = local;
    return kKvOk;
}

// The array out needs room for order + 1 vectors: the point first, then the derivatives by rising
// order.
KvStatus KvgCurve::EvaluateDerivatives(const double& t, const int& order, const double& tolerance, bool noRangeCheck,
                                       KvgVector3d* out, bool flag, int /*side*/) const {
    if (!m_param || !out)
        return kKvNullPointer;
    if (order < 0)
        return kKvInvalidInput;
    const double u = RangeCheckedParameter(t, noRangeCheck);
    const KvStatus status =
        EvaluateLocalDerivatives(m_param->MapParameter(u), order, flag, tolerance, noRangeCheck, out);
    if (status != kKvOk)
        return status;
    const double a = m_param->GetA();
    // The primitive differentiates by the own parameter, which changes a times as fast as the user
    // one, so the k-th derivative needs the factor a to the power k. With a = 2 the first
    // derivative doubles and the second is multiplied by 4.
    if (a != 1.0) {
        double f = 1.0;
        for (int k = 1; k <= order; ++k) {
            f *= a;
            out[k] = f * out[k];
        }
    }
    // Derivatives are directions and must not pick up the translation; only the point at index 0
    // does. Each value is copied first so that input and output are not the same object.
    if (m_transform) {
        for (int k = 1; k <= order; ++k) {
            const KvgVector3d local = out[k];
            m_transform->TransformVector(local, out[k]);
        }
        const KvgVector3d local = out[0];
        m_transform->TransformPoint(local, out[0]);
    }
    return kKvOk;
}

KvStatus KvgCurve::GetRange(KvgInterval& range) const {
    if (!m_param) {
        // The range is emptied on failure, so a caller that ignores the status does not go on with
        // an old interval.
        range.SetEmpty();
        return kKvNullPointer;
    }
    range = m_param->GetInterval();
    return kKvOk;
}

KvStatus KvgCurve::GetEndPoints(KvgVector3d& start, KvgVector3d& end, double* t0, double* t1) const {
    if (!m_param)
        return kKvNullPointer;
    const KvgInterval range = m_param->GetInterval();
    const double tolerance = 1e-12;
    KvStatus status = Evaluate(range.min, tolerance, false, start);
    if (status != kKvOk)
        return status;
    status = Evaluate(range.max, tolerance, false, end);
    if (status != kKvOk)
        return status;
    // The optional parameters are written only once both ends have been evaluated.
    if (t0)
        *t0 = range.min;
    if (t1)
        *t1 = range.max;
    return kKvOk;
}

KvStatus KvgCurve::SetDimension3d() {
    m_dimension = 3;
    return kKvOk;
}

KvStatus KvgCurve::SetDimension2d() {
    m_dimension = 2;
    return kKvOk;
}

// ---- shape tests ------------------------------------------------------------------------------------------------

bool KvgCurve::IsClosed(const double* tolerance) const {
    KvgInterval range;
    if (GetRange(range) != kKvOk)
        return false;
    const double eps = 1e-12;
    const double mid = (range.min + range.max) / 2.0;
    KvgVector3d p0, p1, pm;
    if (Evaluate(range.min, eps, false, p0) != kKvOk || Evaluate(range.max, eps, false, p1) != kKvOk ||
        Evaluate(mid, eps, false, pm) != kKvOk)
        return false;
    const double d2 = Squared(tolerance ? *tolerance : 1e-12);
    // Coinciding ends are not enough, since a curve shrunk to a point has them too: the middle
    // must lie farther than the tolerance from the start. On a circle of radius 1 it lies 2 away.
    // The first comparison is strict, so a tolerance of 0 is never met.
    return (p0 - p1).SquaredLength() < d2 && (p0 - pm).SquaredLength() > d2;
}

bool KvgCurve::IsSmoothlyClosed(const double* tolerance) const {
    if (!IsClosed(tolerance))
        return false;
    KvgInterval range;
    if (GetRange(range) != kKvOk)
        return false;
    const int order = 1;
    const double eps = 1e-12;
    KvgVector3d atStart[2], atEnd[2];
    if (EvaluateDerivatives(range.min, order, eps, false, atStart, true, 2) != kKvOk ||
        EvaluateDerivatives(range.max, order, eps, false, atEnd, true, 0) != kKvOk)
        return false;
    // The caller's tolerance counts in IsClosed alone; for a smooth closure the ends must agree to
    // 1e-12 however wide it is.
    if (!((atStart[0] - atEnd[0]).Length() < 1e-12))
        return false;
    double angle = 0.0;
    if (KvgVector3d::Angle(atStart[1], atEnd[1], angle) != kKvOk)
        return false;
    // Only the directions of the two tangents are compared, so a jump in speed across the joint
    // still counts as smooth.
    return angle < kOneDegree;
}

bool KvgCurve::IsPeriodic(const double* tolerance) const {
    if (!m_param)
        return false;
    if (m_param->IsPeriodic()) {
        KvgInterval range;
        (void)GetRange(range); // the mapping is there
        double period = 0.0;
        // A periodic mapping counts only when the range covers the whole period, to a millionth of
        // it: 0.00036 for a period of 360. A shorter arc goes on to the tests below.
        if (m_param->GetPeriod(period) == kKvOk && std::fabs(LengthOf(range) - period) < period * 1e-6)
            return true;
    }
    // For this class a periodic mapping is the one way to be periodic; the geometric closure test
    // is not tried.
    if (IsKindOf(kIntersectionCurveClassId))
        return false;
    return IsSmoothlyClosed(tolerance);
}

bool KvgCurve::IsDegenerate() const {
    KvgInterval range;
    // A curve without a range, like one that cannot be evaluated, is not taken for a point.
    if (GetRange(range) != kKvOk)
        return false;
    const int order = 1;
    const double tolerance = 5e-9;
    // Start, middle and end must fall on one point and all three tangents must be short. The
    // tangents rule out a curve that merely passes through the same point at these three
    // parameters.
    const double ts[3] = {range.min, (range.min + range.max) / 2.0, range.max};
    KvgVector3d d[3][2];
    for (int i = 0; i < 3; ++i) {
        // A curve that cannot be evaluated is not taken for a point.
        if (EvaluateDerivatives(ts[i], order, tolerance, false, d[i], true, 0) != kKvOk)
            return false;
    }
    const double eps2 = Squared(1e-12);
    // The negated comparisons send NaN coordinates to the answer false.
    if (!((d[0][0] - d[1][0]).SquaredLength() <= eps2) || !((d[2][0] - d[1][0]).SquaredLength() <= eps2))
        return false;
    for (const auto& e : d) {
        if (!(e[1].Length() < 1e-6))
            return false;
    }
    return true;
}

bool KvgCurve::IsNotBSpline() const {
    return true;
}

// Tests eleven evenly spaced points, so a departure between two samples goes unseen. inPlane is
// written only when the status is kKvOk.
KvStatus KvgCurve::IsInPlane(const KvgVector3d& planePoint, const KvgVector3d& planeNormal, double tolerance,
                             bool& inPlane) const {
    KvgInterval range;
    if (const KvStatus status = GetRange(range); status != kKvOk)
        return status;
    const double step = LengthOf(range) / 10.0;
    const double d2 = tolerance * tolerance;
    for (int i = 0; i <= 10; ++i) {
        const double t = range.min + i * step;
        KvgVector3d p, foot;
        // The range check is off because rounding in min + 10 * step can land just beyond the end.
        KvStatus status = Evaluate(t, 1e-12, true, p);
        if (status == kKvOk)
            status = ProjectPointOnPlane(planePoint, planeNormal, p, foot);
        if (status != kKvOk)
            return status;
        if ((p - foot).SquaredLength() > d2) {
            inPlane = false;
            return kKvOk;
        }
    }
    inPlane = true;
    return kKvOk;
}

// ---- boxes ------------------------------------------------------------------------------------------------------

KvStatus KvgCurve::GetOrientedBox(const KvgInterval* interval, KvgOrientedBox& box) const {
    KvgArrayOfInterval spans;
    KvStatus status = MapIntervalOrRange(*this, interval, spans, false);
    if (status != kKvOk)
        return status;
    // The first span's box fixes the axes of the result, and the later spans are added by their
    // corners. The box holds all spans but need not be the smallest one. It is built in the local
    // frame and placed at the very end.
    KvgOrientedBox result;
    for (std::uint32_t i = 0; i < spans.GetCount(); ++i) {
        KvgOrientedBox spanBox;
        status = GetLocalOrientedBox(spans[static_cast<int>(i)], spanBox);
        if (status != kKvOk)
            return status;
        if (i == 0) {
            result.Assign(spanBox);
            continue;
        }
        KvgVector3d corners[8];
        if (spanBox.GetCorners(corners) == kKvOk) {
            for (const KvgVector3d& c : corners)
                (void)result.AddPoint(c); // adding a point cannot fail
        }
    }
    if (m_transform)
        return m_transform->TransformBox(result, nullptr, &box);
    box.Assign(result);
    return kKvOk;
}

KvStatus KvgCurve::GetBoundingBox(const KvgInterval* interval, KvBoundingBox& box) const {
    box.Reset();
    KvgOrientedBox oriented;
    const KvStatus status = GetOrientedBox(interval, oriented);
    if (status != kKvOk)
        return status;
    // The axis-parallel box is put round the corners of the oriented one, so it can be larger than
    // the curve needs: a square of side 1 turned by 45 degrees gets a box about 1.414 wide.
    KvgVector3d corners[8];
    if (oriented.GetCorners(corners) == kKvOk) {
        for (const KvgVector3d& c : corners)
            box.AddPoint(c, true);
    }
    return kKvOk;
}

// ---- local primitives: the base has none -----------------------------------------------------------------------

KvStatus KvgCurve::GetLocalParameter(bool, const KvgVector3d&, double, bool, KvgArrayOfDouble&, const double*,
                                     const double*) const {
    // ProjectPointAll ignores this status and finds no candidates, so a curve without a local
    // inverse yields an empty list and no error.
    return kKvUndefinedFct;
}

KvStatus KvgCurve::EvaluateLocal(double, double, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::EvaluateLocalDerivatives(double, int, bool, double, bool, KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::GetLocalOrientedBox(const KvgInterval&, KvgOrientedBox&) const {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ConvertLocalToBSpline(const KvgInterval&, const KvgBSplineOptions&, double&, KvgCurve** out) const {
    if (out)
        *out = nullptr;
    // ConvertToBSpline takes a failure here as the sign to sample the curve instead.
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ScaleSize(double) {
    // The base has no size to change and reports success, so that CloneWithUnitScale can continue.
    return kKvOk;
}

bool KvgCurve::IsParameterArcLength() const {
    return false;
}

bool KvgCurve::ScalesParameterWithSize() const {
    // A parameter that measures length grows with the curve: when the size doubles, the point at 3
    // is found at 6.
    return IsParameterArcLength();
}

KvStatus KvgCurve::CheckRange(const KvgInterval&) {
    // ExtendRange passes this status on, so a curve that does not override the check cannot be
    // extended past its present range.
    return kKvUndefinedFct;
}

KvStatus KvgCurve::OnRangeChanged(const KvgInterval&) {
    // RestrictRange, by contrast, takes this status to mean that there is nothing to notify, and
    // succeeds.
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ReplaceUnsupported(std::uint32_t, KvgCurve** out) const {
    if (out)
        *out = nullptr;
    // Success with a null result tells the caller that no replacement was made.
    return kKvOk;
}

bool KvgCurve::IsReversed() const {
    // A negative slope means that the own parameter falls while the user parameter rises.
    return m_param && m_param->GetA() < 0.0;
}

KvStatus KvgCurve::MoveOriginTo(const KvgVector3d&, double* factor, double* offset) {
    if (factor)
        *factor = 1.0;
    if (offset)
        *offset = 0.0;
    return kKvOk;
}

// ---- projection -------------------------------------------------------------------------------------------------

KvStatus KvgCurve::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int /*hint*/,
                                double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                bool wrap) const {
    found = false;
    double t = start;
    bool inverted = false;
    const KvStatus status = InvertPointOnCurve(*this, point, start, 5e-9, inverted, t, noRangeCheck, wrap, range);
    if (status != kKvOk)
        return status;
    // Finding no foot is no error: the status is kKvOk, found stays false and record is left
    // untouched.
    if (!inverted)
        return kKvOk;
    KvgCurveProjection result;
    result.parameter = t;
    const KvStatus evaluated = Evaluate(t, tolerance, noRangeCheck, result.point);
    if (evaluated != kKvOk)
        return evaluated;
    result.kind = 0;
    result.distance = (result.point - point).Length();
    record.distance = result.distance;
    record.kind = result.kind;
    record.parameter = result.parameter;
    record.point = result.point;
    found = true;
    return kKvOk;
}

// Turns own solutions into pairs of own (x) and user (y) parameters. On a periodic mapping a
// solution at the seam is known by two parameters, one at each end of the period, and both are
// returned.
KvStatus KvgCurve::MapLocalSolutions(const KvgArrayOfDouble& own, KvgArrayOfVector2d& pairs, double tolerance) const {
    pairs.Reset();
    if (!m_param)
        return kKvNullPointer;
    const KvgPeriodicParam1d* periodic =
        m_param->IsPeriodic() ? static_cast<const KvgPeriodicParam1d*>(m_param) : nullptr;
    const double half = tolerance / 2.0;
    KvgVector3d seamPoint;
    if (periodic) {
        // The point at the reference start is the seam. Solutions are compared with it in space
        // and not by parameter, so that both ends of the period are recognised.
        const KvStatus status = EvaluateLocal(periodic->GetReferenceStart(), half, false, seamPoint);
        if (status != kKvOk)
            return status;
    }
    for (const double o : own) {
        // The index is kept because a solution at the seam replaces this pair further down.
        const int index = pairs.Append(KvgVector2d{o, m_param->UnmapParameter(o)});
        if (!periodic)
            continue;
        KvgVector3d q;
        const KvStatus status = EvaluateLocal(o, half, false, q);
        if (status != kKvOk)
            return status;
        const double period = periodic->GetOwnPeriod();
        if (!((q - seamPoint).Length() < tolerance) || !(period > 0.0) || !std::isfinite(period))
            continue;
        // Whole periods are counted at once, so that a tiny period cannot make this loop.
        const double periodStart = periodic->GetPeriodStart();
        double lo = periodic->GetReferenceStart();
        // Moves the seam by whole periods into the current window: with period 6 and window start
        // 0, a reference start of 7 becomes 1.
        if (lo < periodStart || lo > periodStart + period)
            lo -= std::floor((lo - periodStart) / period) * period;
        const double hi = lo + period;
        const double shifted = periodic->ShiftToPeriod(o, false);
        pairs[index] = KvgVector2d{shifted, m_param->UnmapParameter(shifted)};
        // The partner is the end of the period farther from the solution: with lo = 0 and period 2
        // pi, a shifted value of 0 gains 2 pi, and one of 2 pi gains 0.
        const double other = shifted < lo + period / 2.0 ? hi : lo;
        pairs.Append(KvgVector2d{other, m_param->UnmapParameter(other)});
    }
    // Ascending user parameters; a later equal value stays behind an earlier one.
    for (std::uint32_t i = 1; i < pairs.GetCount(); ++i) {
        // Plain insertion, which moves a pair only past strictly larger user parameters.
        const KvgVector2d held = pairs[static_cast<int>(i)];
        int j = static_cast<int>(i) - 1;
        while (j >= 0 && pairs[j].y > held.y) {
            pairs[j + 1] = pairs[j];
            --j;
        }
        pairs[j + 1] = held;
    }
    return kKvOk;
}

// Takes the point into the local frame, asks the curve for own solutions there, maps them to user
// parameters and evaluates each one back in space. Distances are measured between the given point
// and those placed points, so they are in the caller's units and not in local ones.
KvStatus KvgCurve::ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                                   const double* knownDistance, double tolerance, bool noRangeCheck,
                                   KvgArrayOfCurveProjection& list, const double* secondTolerance) const {
    list.Reset();
    if (!m_param)
        return kKvNullPointer;
    const double second = secondTolerance ? *secondTolerance : tolerance;
    KvgVector3d local = point;
    double d = tolerance;
    if (m_transform) {
        m_transform->InverseTransformPoint(point, local);
        // The tolerance has to shrink with the placement's scale: for a scale of (2, 2, 2) a
        // tolerance of 0.01 becomes 0.005 in the local frame.
        d = kSqrt3 * tolerance / m_transform->GetScale().Length();
    }
    KvgArrayOfDouble own;
    // No local inverse leaves no candidates.
    (void)GetLocalParameter(clamp, local, d / 2.0, noRangeCheck, own, knownDistance, &second);
    if (own.IsEmpty())
        return kKvOk;
    KvgArrayOfVector2d pairs;
    KvStatus status = MapLocalSolutions(own, pairs, d);
    if (status != kKvOk)
        return status;

    KvgInterval userRange;
    if (range)
        userRange = *range;
    else if ((status = GetRange(userRange)) != kKvOk)
        return status;
    double period = 0.0;
    const bool periodic = m_param->IsPeriodic() && m_param->GetPeriod(period) == kKvOk && period > 0.0;
    KvgArrayOfVector3d points;
    KvgArrayOfDouble distances;
    std::uint32_t i = 0;
    while (i < pairs.GetCount()) {
        KvgVector2d& pair = pairs[static_cast<int>(i)];
        KvgVector3d q;
        status = EvaluateLocal(pair.x, d / 2.0, noRangeCheck, q);
        if (status != kKvOk)
            return status;
        if (m_transform) {
            const KvgVector3d l = q;
            m_transform->TransformPoint(l, q);
        }
        // An empty range holds no parameter at all.
        const bool inRange = !userRange.IsEmpty() && userRange.min <= pair.y && pair.y <= userRange.max;
        if (!noRangeCheck && !inRange) {
            if (!clamp) {
                pairs.Resize(i);
                break;
            }
            double u = pair.y;
            if (!periodic) {
                u = std::min(std::max(u, userRange.min), userRange.max);
            } else {
                // Whole periods are removed so that u falls within one period above the range's
                // start: with start 0 and period 360, -20 becomes 340.
                u -= std::floor((u - userRange.min) / period) * period;
                // A range of a whole period can keep the shifted value. Otherwise the end that is
                // nearer round the period is taken: for the range 0 to 90 and period 360, u = 340
                // is 250 past the end but 20 before the start, so it becomes 0.
                if (!IsNearlyEqual(LengthOf(userRange), period))
                    u = std::fabs(u - userRange.max) > std::fabs(period - (u - userRange.min)) ? userRange.min
                                                                                               : userRange.max;
            }
            pair.y = u;
            // The parameter has moved, so the point evaluated from the own solution no longer
            // belongs to it.
            status = Evaluate(u, tolerance / 2.0, false, q);
            if (status != kKvOk)
                return status;
            // Two solutions clamped to the same end are one. The pair goes before its point and
            // distance are appended, which keeps the three arrays in step, and i stays because the
            // next pair moves into this place.
            if (pairs.GetCount() == 2 && pairs[0].y == pairs[1].y) {
                pairs.RemoveAt(static_cast<int>(i));
                continue;
            }
        }
        points.Append(q);
        distances.Append((point - q).Length());
        ++i;
    }
    for (std::uint32_t k = 0; k < pairs.GetCount(); ++k) {
        KvgCurveProjection record;
        record.distance = distances[static_cast<int>(k)];
        record.kind = 0;
        record.parameter = pairs[static_cast<int>(k)].y;
        record.point = points[static_cast<int>(k)];
        list.Append(record);
    }
    // The distance order of SortParametersAscending, each record keeping its point.
    SortCurveProjections(list);
    return kKvOk;
}

namespace {

// The refinement of ProjectPointAllRefined and ProjectPointAllWithinDistance: the records found again by Newton
// inversion (whole, or their distance and parameter only), the others removed, then none beyond the limit.
KvStatus RefineProjections(const KvgCurve& curve, const KvgInterval* range, const KvgVector3d& point, double precision,
                           double limit, const double* knownDistance, bool noRangeCheck,
                           KvgArrayOfCurveProjection& list, bool wholeRecords) {
    // When the limit is no wider than the precision, the candidates are already found to the
    // accuracy asked for and are returned without refinement.
    if (!(limit > precision))
        return curve.ProjectPointAll(range, point, true, knownDistance, limit, noRangeCheck, list);
    KvStatus status = curve.ProjectPointAll(range, point, true, knownDistance, limit, noRangeCheck, list);
    if (status != kKvOk)
        return status;
    std::uint32_t i = 0;
    while (i < list.GetCount()) {
        KvgCurveProjection& record = list[static_cast<int>(i)];
        bool found = false;
        KvgCurveProjection refined;
        // The coarse parameter serves as the start of the search, so each candidate is refined
        // towards its own foot.
        status = curve.ProjectPoint(range, point, record.parameter, wholeRecords ? 1 : 0, precision, noRangeCheck,
                                    found, refined, true);
        if (status != kKvOk)
            return status;
        if (!found) {
            list.RemoveAt(static_cast<int>(i));
            continue;
        }
        if (wholeRecords) {
            record.Assign(refined);
        } else {
            // In this mode the record keeps the point found by ProjectPointAll; only its distance
            // and parameter are the refined ones.
            record.distance = refined.distance;
            record.parameter = refined.parameter;
        }
        ++i;
    }
    // The limit is applied in a second pass because refinement can change a distance. After a
    // removal i stays, as the next record has moved up.
    i = 0;
    while (i < list.GetCount()) {
        if (list[static_cast<int>(i)].distance > limit)
            list.RemoveAt(static_cast<int>(i));
        else
            ++i;
    }
    return kKvOk;
}

} // namespace

KvStatus KvgCurve::ProjectPointAllRefined(const KvgInterval* range, const KvgVector3d& point, double precision,
                                          double limit, const double* knownDistance, bool noRangeCheck,
                                          KvgArrayOfCurveProjection& list) const {
    return RefineProjections(*this, range, point, precision, limit, knownDistance, noRangeCheck, list, true);
}

KvStatus KvgCurve::ProjectPointAllWithinDistance(const KvgInterval* range, const KvgVector3d& point, double precision,
                                                 double limit, const double* knownDistance, bool noRangeCheck,
                                                 KvgArrayOfCurveProjection& list) const {
    return RefineProjections(*this, range, point, precision, limit, knownDistance, noRangeCheck, list, false);
}

KvStatus KvgCurve::ComputeCurvatureRadius(double t, bool noRangeCheck, double& radius) const {
    KvgVector3d d[3];
    const int order = 2;
    const double tolerance = 5e-9;
    const KvStatus status = EvaluateDerivatives(t, order, tolerance, noRangeCheck, d, true, 0);
    if (status != kKvOk)
        return status;
    const double d1 = d[1].SquaredLength();
    const double d2 = d[2].Length();
    // The squared speed over the length of the second derivative is the radius wherever the two
    // derivatives are perpendicular: a circle of radius 5 run by its angle gives 25 / 5 = 5.
    // Results are capped at 10000, which is also the answer for a straight line, and the test is a
    // product-like comparison made before any division by d2.
    radius = d1 / 10000.0 > d2 || d2 == 0.0 ? 10000.0 : d1 / d2;
    return kKvOk;
}

// Adds up 20 chords at even parameter steps, so the result falls a little short on a bend: a half
// circle of radius 1 gives about 3.1384 and not 3.1416. The tolerance reaches the evaluations but
// does not add steps. On failure length stays 0.
KvStatus KvgCurve::ApproximateLength(const KvgInterval& parameters, double tolerance, double& length) const {
    length = 0.0;
    const double t0 = parameters.min;
    const double t1 = parameters.max;
    KvgVector3d previous;
    KvStatus status = Evaluate(t0, tolerance / 2.0, true, previous);
    if (status != kKvOk)
        return status;
    double sum = 0.0;
    for (int i = 1; i <= 20; ++i) {
        // Blending the ends makes the last step land exactly on t1, which adding up a step width
        // would not ensure.
        const double f = i / 20.0;
        KvgVector3d p;
        status = Evaluate((1.0 - f) * t0 + f * t1, tolerance / 2.0, true, p);
        if (status != kKvOk)
            return status;
        sum += (p - previous).Length();
        previous = p;
    }
    length = sum;
    return kKvOk;
}

// ---- conversion and frame, unit and range changes --------------------------------------------------------------

KvStatus KvgCurve::ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options, void** /*extra*/,
                                    KvgCurve** out, double* deviation) const {
    if (out)
        *out = nullptr;
    if (!m_param || !out)
        return kKvNullPointer;
    KvgArrayOfInterval spans;
    KvStatus status = MapIntervalOrRange(*this, interval, spans, true);
    if (status != kKvOk)
        return status;
    const double scaleLength = GetTransform().GetScale().Length();
    KvgBSplineOptions local = options;
    // The primitive works in the local frame, so the tolerance is divided by the scale; without a
    // placement it stays as given.
    local.tolerance = options.tolerance * kSqrt3 / scaleLength;

    double d = 0.0;
    KvHandleT<KvgCurve> result;
    // An interval that was asked for but maps to no own span leaves nothing to convert, so
    // sampling has to answer for it.
    bool sample = spans.IsEmpty() && interval;
    for (std::uint32_t i = 0; i < spans.GetCount() && !sample; ++i) {
        KvgCurve* span = nullptr;
        status = ConvertLocalToBSpline(spans[static_cast<int>(i)], local, d, &span);
        if (status != kKvOk) {
            // A span delivered along with a failure is handed to a handle, so that it is released
            // on leaving the block.
            KvHandleT<KvgCurve> dropped(span);
            sample = true;
            break;
        }
        KvHandleT<KvgCurve> held(span);
        if (i == 0) {
            result = held;
            continue;
        }
        if (JoinBSplineSpans(*result, *held) != kKvOk)
            sample = true;
    }
    if (sample) {
        result = nullptr;
        KvgCurve* sampled = nullptr;
        // Sampling starts from user parameters on the whole curve, so its result skips the
        // reversal, the renaming of the interval and the placement in the other branch.
        status = SampleAdaptively(interval, local.tolerance, &sampled);
        if (status != kKvOk)
            return status;
        result = KvHandleT<KvgCurve>(sampled);
        d = 0.0;
    } else if (result) {
        // The pieces were joined by rising own parameter, which runs against the user parameter
        // when the slope is negative. The reversal comes before the user interval is set.
        if (m_param->GetA() < 0.0) {
            status = result->Reverse();
            if (status != kKvOk)
                return status;
        }
        status = result->Reparameterize(interval ? *interval : m_param->GetInterval());
        if (status != kKvOk)
            return status;
        if (m_transform) {
            const KvgVector3d scale = m_transform->GetScale();
            // The placement comes last, as the pieces were converted and joined in local
            // coordinates.
            status = result->Transform(*m_transform, &scale);
            if (status != kKvOk)
                return status;
        }
        d *= scaleLength;
    }
    if (result && m_dimension == 2) {
        status = result->SetDimension2d();
        if (status != kKvOk)
            return status;
    }
    if (deviation)
        *deviation = d;
    *out = DetachForCaller(result);
    return kKvOk;
}

KvStatus KvgCurve::SampleAdaptively(const KvgInterval* interval, double tolerance, KvgCurve** out) const {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    KvgInterval user;
    if (interval)
        user = *interval;
    else if (const KvStatus status = GetRange(user); status != kKvOk)
        return status;
    const double range[2] = {user.min, user.max};
    KvgBSplineCurve* sampled = nullptr;
    CCurveNode* head = nullptr;
    const KvStatus status = BuildCurveNodeList(*this, range, &tolerance, false, &sampled, &head);
    // The nodes serve only to build the curve and are freed before the status is tested, so both
    // ways out release them.
    FreeCurveNodeList(head);
    if (status != kKvOk) {
        delete sampled;
        return status;
    }
    KvgCurve* curve = AsCurveOrDelete(sampled);
    if (!curve)
        return kKvUndefinedFct;
    *out = curve;
    return kKvOk;
}

KvStatus KvgCurve::Transform(const KvgTransform& transform, const KvgVector3d* scale) {
    // The composition is worked out on a copy, so a failure leaves the curve where it was.
    // GetTransform supplies the identity when the curve has no placement yet.
    KvgTransform composed(GetTransform());
    const KvStatus status = composed.Compose(transform, scale);
    if (status != kKvOk)
        return status;
    return SetTransform(composed);
}

// halfTurn is the size of half a turn in the new unit: 180 for degrees, pi for radians.
KvStatus KvgCurve::SetAngleUnit(double halfTurn, double* factor) {
    if (!m_param)
        return kKvNullPointer;
    return m_param->SetAngleUnit(halfTurn, factor);
}

KvStatus KvgCurve::SetAngleUnitDegrees(double* factor) {
    return SetAngleUnit(180.0, factor);
}

KvStatus KvgCurve::SetAngleUnitRadians(double* factor) {
    return SetAngleUnit(M_PI, factor);
}

// Moves the size out of the placement and into the clone's own geometry, so that the placement is
// left with unit scale. When the parameter grows with the size, scaled is set and factor tells how
// to convert a parameter of this curve into one of the clone.
KvStatus KvgCurve::CloneWithUnitScale(KvgCurve** out, bool& scaled, double& factor) const {
    *out = nullptr;
    scaled = false;
    KvgCurve* made = nullptr;
    KvStatus status = Clone(&made);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    KvHandleT<KvgCurve> clone(made);
    KvgTransform unit(clone->GetTransform());
    const KvgVector3d scale = unit.GetScale();
    // A mirror keeps its sign: only the size moves into the curve.
    unit.SetScale(KvgVector3d{1.0, 1.0, scale.z < 0.0 ? -1.0 : 1.0});
    status = clone->SetTransform(unit);
    if (status != kKvOk)
        return status;
    // The x scale stands for all directions, so the placement is taken to scale evenly.
    const double sx = scale.x;
    if (sx != 1.0) {
        status = clone->ScaleSize(sx);
        if (status != kKvOk)
            return status;
        factor = 1.0;
        if (ScalesParameterWithSize() && clone->m_param) {
            factor = sx;
            scaled = true;
            KvgParam1d& mapping = *clone->m_param;
            // Offset and interval grow together while the slope stays. With slope 1, offset 2 and
            // factor 3, the range 0 to 4 meant own 2 to 6; it becomes 0 to 12 and means own 6 to
            // 18, the same stretch of the larger curve.
            mapping.SetCoefficients(mapping.GetA(), mapping.GetB() * sx);
            KvgInterval range;
            (void)clone->GetRange(range); // the clone has its mapping
            status = mapping.SetInterval(KvgInterval(range.min * sx, range.max * sx));
            if (status != kKvOk)
                return status;
        }
    }
    *out = DetachForCaller(clone);
    return kKvOk;
}

KvStatus KvgCurve::Reverse() {
    if (!m_param)
        return kKvNullPointer;
    return m_param->Reverse();
}

KvStatus KvgCurve::Reparameterize(const KvgInterval& interval) {
    if (!m_param)
        return kKvNullPointer;
    return m_param->Reparameterize(interval);
}

KvStatus KvgCurve::RestrictRange(const KvgInterval& interval) {
    if (!m_param)
        return kKvNullPointer;
    const KvStatus status = m_param->RestrictInterval(interval);
    if (status != kKvOk)
        return status;
    // The curve is told after its mapping has been cut, so a real failure here is reported with
    // the new range already in force.
    const KvStatus notified = OnRangeChanged(interval);
    return notified == kKvOk || notified == kKvUndefinedFct ? kKvOk : kKvSevere;
}

// Widens the range to hold the interval as well. The new range is checked in own parameters before
// the mapping is touched, so a refusal leaves the old range in place.
KvStatus KvgCurve::ExtendRange(const KvgInterval& interval, const std::uint16_t* extendInfo) {
    if (!m_param)
        return kKvNullPointer;
    KvStatus status = kKvOk;
    if (extendInfo) {
        // The extend info is stored first and stays set even if the range already holds the
        // interval.
        status = SetExtendInfo(*extendInfo);
        if (status != kKvOk)
            return status;
    }
    KvgInterval range;
    (void)GetRange(range); // the mapping is there
    if (range.Contains(interval, false))
        return kKvOk;
    // The union also covers a gap between the two: a range of 0 to 1 extended by 3 to 4 becomes 0
    // to 4.
    KvgInterval united = interval;
    (void)united.Add(range); // an empty interval adds nothing
    if (m_param->IsPeriodic()) {
        double period = 0.0;
        status = m_param->GetPeriod(period);
        if (status != kKvOk)
            return status;
        // A periodic curve cannot cover more than one period, so a union that is too long is
        // replaced by one period from the start of the interval. With period 360, range 0 to 270
        // and interval 200 to 400, the union of 400 is too long and the range becomes 200 to 560.
        if (!IsNearlyLessOrEqual(LengthOf(united), period)) {
            united = interval;
            if (!IsNearlyEqual(interval.max - interval.min, period) && interval.min + period > united.max)
                united.max = interval.min + period;
        }
    }
    KvgArrayOfInterval spans;
    status = MapInterval(united, spans, true);
    if (status != kKvOk)
        return status;
    // The mapping may split the user interval into several own spans; the check is given the one
    // interval that holds them all.
    KvgInterval own;
    for (const KvgInterval& span : spans)
        (void)own.Add(span); // an empty interval adds nothing
    status = CheckRange(own);
    if (status != kKvOk)
        return status;
    return m_param->SetInterval(united);
}

// Compares exactly, without a tolerance, so points that differ by rounding are different. 0.0 and
// -0.0 are equal, and a point with a NaN coordinate is not even equal to itself.
bool IsSamePoint(const KvgVector3d& p, const KvgVector3d& q) {
    return p.x == q.x && p.y == q.y && p.z == q.z;
}
