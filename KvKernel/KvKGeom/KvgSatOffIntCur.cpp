/*
 * Evaluates a curve offset from a base curve, at a distance and angle that are constant or follow
 * laws, within the plane normal to the base tangent. Create constructs the object and runs SetUp,
 * which sets the mapping, tolerance and unit direction before it builds and samples the space
 * curve. Derivatives up to order 2 come from the exact formula, and higher ones from the space
 * curve, so those are available only after the sampling. Projection also goes to the space curve
 * once it exists.
 */
#include "KvKernel/KvKGeom/KvgSatOffIntCur.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"
#include "KvKernel/KvKGeom/law/KvgLawEvaluator.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// This must stay equal to KvgSatCrvOnSurf::kClassId; the evaluation uses it to recognise base
// curves that need a differenced third derivative.
constexpr std::uint32_t kCurveOnSurfaceClassId = 14322;

// f and its derivatives up to the order: the law's when there is a marker, else the constant with zeros.
KvStatus EvaluateFunction(bool byLaw, const KvHandleT<KvgLawEvaluator>& law, double constant, double t, int order,
                          double* values) {
    if (byLaw) {
        if (!law)
            ThrowStrongAssertFailed();
        return EvaluateLawAndDerivatives(*law, &t, 1, static_cast<std::uint32_t>(order), values);
    }
    values[0] = constant;
    // The array needs order + 1 entries; for order 0 this range is empty.
    std::fill(values + 1, values + order + 1, 0.0);
    return kKvOk;
}

} // namespace

KvgSatOffIntCur::KvgSatOffIntCur() = default;

// Offset and angle are read through their pointers at once, so neither may be null. The curve has
// no mapping or space curve until SetUp has run.
KvgSatOffIntCur::KvgSatOffIntCur(const KvgGeometryHandle& baseCurve, const double* offset, const double* angle,
                                 const KvHandleT<KvgLawEvaluator>& offsetLaw,
                                 const KvHandleT<KvgLawEvaluator>& angleLaw, const KvgVector3d& direction)
    : m_offset(*offset), m_angle(*angle), m_offsetLaw(offsetLaw), m_angleLaw(angleLaw),
      m_direction(direction), m_baseCurve{baseCurve.object, true} {}

KvgSatOffIntCur::KvgSatOffIntCur(const KvgSatOffIntCur& other) = default;

KvgSatOffIntCur::~KvgSatOffIntCur() = default;

KvStatus KvgSatOffIntCur::Create(const KvgGeometryHandle& baseCurve, const double* offset, const double direction[3],
                                 KvgSatOffIntCur** out, const double* tolerance) {
    const double angle = 0.0;
    const KvStatus made = MakeCurveObject(out, [&] {
        return new KvgSatOffIntCur(baseCurve, offset, &angle, {}, {},
                                   KvgVector3d{direction[0], direction[1], direction[2]});
    });
    if (made != kKvOk)
        return made;
    // Zero makes SetUp derive the tolerance from the size of the curve, as a null pointer would.
    const double none = 0.0;
    return (*out)->SetUp(tolerance != nullptr ? tolerance : &none);
}

KvStatus KvgSatOffIntCur::SetUp(const double* tolerance) {
    // An object without a base curve stops here by assertion, before any member is changed.
    const KvgCurve& base = Base();
    KvgInterval range;
    KvStatus status = base.GetRange(range);
    if (status != kKvOk)
        return status;
    // The offset curve takes over the base curve's range and periodicity, so one parameter value
    // addresses both curves.
    if (base.IsPeriodic(nullptr))
        status = SetParam1d(KvgPeriodicParam1d(range, range.min, range.max - range.min));
    else
        status = SetParam1d(KvgParam1d(range, 1.0, 0.0));
    if (status != kKvOk)
        return status;

    double tol = tolerance != nullptr ? *tolerance : 0.0;
    if (tol == 0.0) {
        KvBoundingBox box;
        status = base.GetBoundingBox(&range, box);
        if (status != kKvOk)
            return status;
        const double grow = std::fabs(m_offset);
        const KvgVector3d g{grow, grow, grow};
        // The base box is grown by the offset on every side. A base from (0, 0, 0) to (10, 0, 0)
        // with offset 1 gives extents of 12, 2 and 2, a diagonal of about 12.33 and a tolerance of
        // about 0.0123.
        tol = 0.001 * ((box.max + g) - (box.min - g)).Length();
    }
    // The sampler refines until it meets the tolerance: one that is not positive and finite would never be met.
    if (!(tol > 0.0) || !std::isfinite(tol))
        return kKvInvalidInput;
    m_tolerance = tol;
    m_record = KvgSatEvaluationRecord{};

    KvgVector3d unit;
    // A direction too short to normalise spans no offset plane, so it fails here before anything
    // is sampled.
    if (!NormalizeVector3d(m_direction, unit, nullptr, 1e-24))
        return kKvSevere;
    m_direction = unit;

    // BuildSpaceCurve returns at once when a space curve exists, so an earlier one has to go first
    // or it would be kept.
    SetSpaceCurve(nullptr);
    status = BuildSpaceCurve();
    if (status != kKvOk)
        return status;
    KvgCurve* sampled = nullptr;
    status = SampleAdaptively(nullptr, tol, &sampled);
    if (status != kKvOk) {
        delete sampled;
        return status;
    }
    // The sampled curve takes the place of the one from the build, if the parameters allowed any.
    SetSpaceCurve(sampled);
    return kKvOk;
}

const KvgCurve& KvgSatOffIntCur::Base() const {
    const KvgGeometry* base = m_baseCurve.object.Get();
    if (base == nullptr)
        ThrowStrongAssertFailed();
    return *static_cast<const KvgCurve*>(base);
}

KvStatus KvgSatOffIntCur::EvaluateOffset(double t, int order, double* values) const {
    // The marker is compared exactly: only that very value switches from the constant to the law.
    return EvaluateFunction(m_offset == kLawMarker, m_offsetLaw, m_offset, t, order, values);
}

KvStatus KvgSatOffIntCur::EvaluateAngle(double t, int order, double* values) const {
    return EvaluateFunction(m_offset == kLawMarker, m_angleLaw, m_angle, t, order, values);
}

std::uint32_t KvgSatOffIntCur::GetClassId() const {
    return kClassId;
}

bool KvgSatOffIntCur::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSatIntCur::IsKindOf(classId);
}

KvStatus KvgSatOffIntCur::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgSatOffIntCur(*this)); });
}

KvStatus KvgSatOffIntCur::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                       double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                       bool wrap) const {
    // With a space curve, the parameter found belongs to the approximation, which follows the
    // exact offset only within the tolerance.
    const KvgCurve* space = GetSpaceCurve();
    const KvgCurve& target = space != nullptr ? *space : Base();
    return target.ProjectPoint(range, point, start, hint, tolerance, noRangeCheck, found, record, wrap);
}

KvStatus KvgSatOffIntCur::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return EvaluateLocalDerivatives(s, 0, false, tolerance, noRangeCheck, &local);
}

KvStatus KvgSatOffIntCur::EvaluateLocalDerivatives(double t, int order, bool, double tolerance, bool noRangeCheck,
                                                   KvgVector3d* out) const {
    if (order < 0)
        return kKvInvalidInput;
    const KvgCurve& base = Base();
    // The exact formula stops at order 2. The offset directions contain the base tangent, so order
    // m needs m + 1 base derivatives, which is why C has room for the third.
    const int m = std::min(order, 2);
    KvgVector3d C[4];
    KvStatus status = kKvOk;
    // Lower orders need at most the second derivative, which a curve on a surface gives by the
    // chain rule, so only m = 2 takes this path.
    if (base.IsKindOf(kCurveOnSurfaceClassId) && m == 2) {
        // The third derivative of a curve on a surface by a forward difference of its second.
        KvgInterval range;
        status = GetRange(range);
        if (status != kKvOk)
            return status;
        // For a range of 0 to 10 the step is 1e-5. At t = 10 it turns negative to stay inside the
        // range, and dividing by the signed step keeps the quotient's sign right.
        double h = 1e-6 * (range.max - range.min);
        if (t + h > range.max)
            h = -h;
        KvgVector3d ahead[3];
        status = base.EvaluateDerivatives(t, 2, tolerance, noRangeCheck, C, false, 0);
        if (status == kKvOk)
            status = base.EvaluateDerivatives(t + h, 2, tolerance, noRangeCheck, ahead, false, 0);
        if (status != kKvOk)
            return status;
        C[3] = (1.0 / h) * (ahead[2] - C[2]);
    } else {
        status = base.EvaluateDerivatives(t, m + 1, tolerance, noRangeCheck, C, false, 0);
        if (status != kKvOk)
            return status;
    }
    double f1[4] = {};
    double f2[4] = {};
    status = EvaluateOffset(t, m, f1);
    if (status == kKvOk)
        status = EvaluateAngle(t, m, f2);
    if (status != kKvOk)
        return status;
    const double c = std::cos(f2[0]);
    const double s = std::sin(f2[0]);
    const KvgVector3d& V = m_direction;
    // N and B are both perpendicular to the base tangent and to each other. For tangent (1, 0, 0)
    // and V = (0, 0, 1) they are (0, -1, 0) and (0, 0, -1), so an offset of 2 moves the point by
    // (0, -2, 0) at angle 0 and by (0, 0, -2) at a right angle.
    const KvgVector3d N = C[1].Cross(V);
    const KvgVector3d B = C[1].Cross(N);
    KvgVector3d U1;
    KvgVector3d U2;
    const bool normal = NormalizeVector3d(N, U1, nullptr, 1e-24);
    const bool binormal = NormalizeVector3d(B, U2, nullptr, 1e-24);
    out[0] = C[0] + (f1[0] * c) * U1 + (f1[0] * s) * U2;
    if (order == 0)
        return kKvOk;
    // The derivatives of the unit directions need a tangent that does not run along the reference direction.
    if (!normal || !binormal)
        return kKvSevere;

    // V is constant, so only the tangent contributes to N1; B1 is the product rule on C' x N.
    const KvgVector3d N1 = C[2].Cross(V);
    const KvgVector3d B1 = C[2].Cross(N) + C[1].Cross(N1);
    KvgVector3d U1d;
    KvgVector3d U2d;
    ComputeUnitVectorDerivative(N, U1d, N1);
    ComputeUnitVectorDerivative(B, U2d, B1);
    // p and q are the first derivatives of f cos(angle) and f sin(angle), the weights of U1 and
    // U2. They are used again for order 2.
    const double p = f1[1] * c - f1[0] * f2[1] * s;
    const double q = f1[1] * s + f1[0] * f2[1] * c;
    out[1] = C[1] + p * U1 + q * U2 + (f1[0] * c) * U1d + (f1[0] * s) * U2d;
    if (order == 1)
        return kKvOk;

    const KvgVector3d N2 = C[3].Cross(V);
    // The factor 2 is the mixed term of differentiating the cross product C' x N twice.
    const KvgVector3d B2 = C[3].Cross(N) + 2.0 * C[2].Cross(N1) + C[1].Cross(N2);
    KvgVector3d U1dd;
    KvgVector3d U2dd;
    ComputeUnitVectorSecondDerivative(N, U1dd, N1, N2);
    ComputeUnitVectorSecondDerivative(B, U2dd, B1, B2);
    // a2 and b2 gather the second derivatives of both weights. With f = 2, f' = 1, f'' = 0, angle
    // 0, angular rate 3 and no angular acceleration, a2 is -18 and b2 is 6, so P2 = -18 and Q2 =
    // 6.
    const double a2 = f1[2] - f2[1] * f2[1] * f1[0];
    const double b2 = 2.0 * f1[1] * f2[1] + f2[2] * f1[0];
    const double P2 = a2 * c - b2 * s;
    const double Q2 = b2 * c + a2 * s;
    out[2] = C[2] + P2 * U1 + Q2 * U2 + (2.0 * p) * U1d + (2.0 * q) * U2d + (f1[0] * c) * U1dd + (f1[0] * s) * U2dd;
    if (order == 2)
        return kKvOk;

    // Higher orders from the sampled space curve.
    const KvgCurve* space = GetSpaceCurve();
    // The space curve is empty while SetUp builds and samples, so nothing called from there may
    // ask for more than order 2.
    if (space == nullptr)
        ThrowStrongAssertFailed();
    std::vector<KvgVector3d> high(static_cast<std::size_t>(order) + 1);
    status = space->EvaluateDerivatives(t, order, tolerance, noRangeCheck, high.data(), false, 0);
    if (status != kKvOk)
        return status;
    // Only entries from the third on are taken over; the point and the first two derivatives keep
    // their exact values.
    for (int k = 3; k <= order; ++k)
        out[k] = high[static_cast<std::size_t>(k)];
    return kKvOk;
}
