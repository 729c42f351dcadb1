#include "KvKernel/KvKGeom/KvgCurve.h"

#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"

#include <cmath>

namespace {

constexpr std::uint32_t kIntersectionCurveClassId = 14308;
constexpr double kOneDegree = 0.017453292519943295;

double Squared(double v) {
    return v * v;
}

double LengthOf(const KvgInterval& interval) {
    return interval.max < interval.min ? 0.0 : interval.max - interval.min;
}

} // namespace

KvgCurve::KvgCurve() = default;

KvgCurve::KvgCurve(std::uint32_t dimension) : m_dimension(dimension) {}

KvgCurve::KvgCurve(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                   std::uint32_t dimension)
    : m_dimension(dimension) {
    if (origin.Length() == 0.0 && xDirection == KvgVector3d{1.0, 0.0, 0.0} && yDirection == KvgVector3d{0.0, 1.0, 0.0})
        return;
    m_transform = new KvgTransform(origin, xDirection, yDirection);
}

KvgCurve::KvgCurve(const KvgCurve& other) : KvgGeometry(other), m_dimension(other.m_dimension) {
    if (other.m_param && other.m_param->Clone(&m_param) != kKvOk)
        m_param = nullptr;
    if (other.m_transform && other.m_transform->Clone(&m_transform) != kKvOk)
        m_transform = nullptr;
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

int KvgCurve::Read(KvDeserialization&) {
    return 0;
}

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
    const KvStatus status = transform.Clone(&copy);
    if (status != kKvOk)
        return status;
    delete m_transform;
    m_transform = copy;
    return kKvOk;
}

KvStatus KvgCurve::SetParam1d(const KvgParam1d& mapping) {
    KvgParam1d* copy = nullptr;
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

KvStatus KvgCurve::Evaluate(const double& t, const double& tolerance, bool noRangeCheck, KvgVector3d& point) const {
    if (!m_param)
        return kKvNullPointer;
    double u = t;
    if (!noRangeCheck) {
        const KvgInterval& range = m_param->GetInterval();
        if (range.IsEmpty() || u < range.min || u > range.max)
            u = m_param->Clamp(u, true);
    }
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

KvStatus KvgCurve::EvaluateDerivatives(const double& t, const int& order, const double& tolerance, bool noRangeCheck,
                                       KvgVector3d* out, bool flag, int /*side*/) const {
    if (!m_param || !out)
        return kKvNullPointer;
    if (order < 0)
        return kKvInvalidInput;
    double u = t;
    if (!noRangeCheck) {
        const KvgInterval& range = m_param->GetInterval();
        if (range.IsEmpty() || u < range.min || u > range.max)
            u = m_param->Clamp(u, true);
    }
    const KvStatus status =
        EvaluateLocalDerivatives(m_param->MapParameter(u), order, flag, tolerance, noRangeCheck, out);
    if (status != kKvOk)
        return status;
    const double a = m_param->GetA();
    if (a != 1.0) {
        double f = 1.0;
        for (int k = 1; k <= order; ++k) {
            f *= a;
            out[k] = f * out[k];
        }
    }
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
    GetRange(range);
    const double eps = 1e-12;
    const double mid = (range.min + range.max) / 2.0;
    KvgVector3d p0, p1, pm;
    if (Evaluate(range.min, eps, false, p0) != kKvOk || Evaluate(range.max, eps, false, p1) != kKvOk ||
        Evaluate(mid, eps, false, pm) != kKvOk)
        return false;
    const double d2 = Squared(tolerance ? *tolerance : 1e-12);
    return (p0 - p1).SquaredLength() < d2 && (p0 - pm).SquaredLength() > d2;
}

bool KvgCurve::IsSmoothlyClosed(const double* tolerance) const {
    if (!IsClosed(tolerance))
        return false;
    KvgInterval range;
    GetRange(range);
    const int order = 1;
    const double eps = 1e-12;
    KvgVector3d atStart[2], atEnd[2];
    if (EvaluateDerivatives(range.min, order, eps, false, atStart, true, 2) != kKvOk ||
        EvaluateDerivatives(range.max, order, eps, false, atEnd, true, 0) != kKvOk)
        return false;
    if (!((atStart[0] - atEnd[0]).Length() < 1e-12))
        return false;
    double angle = 0.0;
    if (KvgVector3d::Angle(atStart[1], atEnd[1], angle) != kKvOk)
        return false;
    return angle < kOneDegree;
}

bool KvgCurve::IsPeriodic(const double* tolerance) const {
    if (!m_param)
        return false;
    if (m_param->IsPeriodic()) {
        KvgInterval range;
        GetRange(range);
        double period = 0.0;
        if (m_param->GetPeriod(period) == kKvOk && std::fabs(LengthOf(range) - period) < period * 1e-6)
            return true;
    }
    if (IsKindOf(kIntersectionCurveClassId))
        return false;
    return IsSmoothlyClosed(tolerance);
}

bool KvgCurve::IsDegenerate() const {
    KvgInterval range;
    GetRange(range);
    const int order = 1;
    const double tolerance = 5e-9;
    const double ts[3] = {range.min, (range.min + range.max) / 2.0, range.max};
    KvgVector3d d[3][2];
    for (int i = 0; i < 3; ++i)
        EvaluateDerivatives(ts[i], order, tolerance, false, d[i], true, 0);
    const double eps2 = Squared(1e-12);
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

KvStatus KvgCurve::IsInPlane(const KvgVector3d& planePoint, const KvgVector3d& planeNormal, double tolerance,
                             bool& inPlane) const {
    KvgInterval range;
    GetRange(range);
    const double step = LengthOf(range) / 10.0;
    const double d2 = tolerance * tolerance;
    for (int i = 0; i <= 10; ++i) {
        const double t = range.min + i * step;
        KvgVector3d p, foot;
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
    KvgInterval user;
    if (interval)
        user = *interval;
    else
        GetRange(user);
    KvgArrayOfInterval pieces;
    KvStatus status = MapInterval(user, pieces, false);
    if (status != kKvOk)
        return status;
    KvgOrientedBox result;
    for (std::uint32_t i = 0; i < pieces.GetCount(); ++i) {
        KvgOrientedBox piece;
        status = GetLocalOrientedBox(pieces[static_cast<int>(i)], piece);
        if (status != kKvOk)
            return status;
        if (i == 0) {
            result.Assign(piece);
            continue;
        }
        KvgVector3d corners[8];
        if (piece.GetCorners(corners) == kKvOk) {
            for (const KvgVector3d& c : corners)
                result.AddPoint(c);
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
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ScaleSize(double) {
    return kKvOk;
}

bool KvgCurve::IsParameterArcLength() const {
    return false;
}

bool KvgCurve::ScalesParameterWithSize() const {
    return IsParameterArcLength();
}

KvStatus KvgCurve::CheckRange(const KvgInterval&) {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::OnRangeChanged(const KvgInterval&) {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ReplaceUnsupported(std::uint32_t, KvgCurve** out) const {
    if (out)
        *out = nullptr;
    return kKvOk;
}

bool KvgCurve::IsReversed() const {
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

KvStatus KvgCurve::ProjectPoint(const KvgInterval*, const KvgVector3d&, double, int, double, bool, bool& found,
                                KvgCurveProjection&, bool) const {
    found = false;
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ProjectPointAll(const KvgInterval*, const KvgVector3d&, bool, const double*, double, bool,
                                   KvgArrayOfCurveProjection& list, const double*) const {
    list.Reset();
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ProjectPointAllRefined(const KvgInterval*, const KvgVector3d&, double, double, const double*, bool,
                                          KvgArrayOfCurveProjection& list) const {
    list.Reset();
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ProjectPointAllWithinDistance(const KvgInterval*, const KvgVector3d&, double, double,
                                                 const double*, bool, KvgArrayOfCurveProjection& list) const {
    list.Reset();
    return kKvUndefinedFct;
}

KvStatus KvgCurve::MapLocalSolutions(const KvgArrayOfDouble&, KvgArrayOfVector2d& pairs, double) const {
    pairs.Reset();
    return kKvUndefinedFct;
}

// ---- conversion and frame, unit and range changes --------------------------------------------------------------

KvStatus KvgCurve::ConvertToBSpline(const KvgInterval*, const KvgBSplineOptions&, void**, KvgCurve** out,
                                    double*) const {
    if (out)
        *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgCurve::SampleAdaptively(const KvgInterval*, double, KvgCurve** out) const {
    if (out)
        *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgCurve::Transform(const KvgTransform&, const KvgVector3d*) {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ComputeCurvatureRadius(double, bool, double&) const {
    return kKvUndefinedFct;
}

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

KvStatus KvgCurve::CloneWithUnitScale(KvgCurve** out, bool& scaled, double&) const {
    *out = nullptr;
    scaled = false;
    return kKvUndefinedFct;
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

KvStatus KvgCurve::RestrictRange(const KvgInterval&) {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ExtendRange(const KvgInterval&, const std::uint16_t*) {
    return kKvUndefinedFct;
}

KvStatus KvgCurve::ApproximateLength(const KvgInterval&, double, double& length) const {
    length = 0.0;
    return kKvUndefinedFct;
}

bool IsSamePoint(const KvgVector3d& p, const KvgVector3d& q) {
    return p.x == q.x && p.y == q.y && p.z == q.z;
}
