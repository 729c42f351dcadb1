#include "KvKernel/KvKGeom/KvgCone.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

KvgCone::KvgCone() = default;

KvgCone::KvgCone(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection, double radius,
                 double halfAngle, bool reversed)
    : KvgSurfOfRevolution(origin, xDirection, yDirection), m_radius(radius), m_halfAngle(halfAngle),
      m_apexParameter(-radius * std::cos(halfAngle) / std::sin(halfAngle)), m_reversed(reversed) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    const KvgParam1d v(KvgInterval(-kUnbounded, kUnbounded), 1.0, 0.0);
    if (GetParam2d().SetParams(u, v) != kKvOk)
        throw std::bad_alloc();
}

KvgCone::KvgCone(const KvgCone& other) = default;

KvgCone::~KvgCone() = default;

KvStatus KvgCone::Create(const KvgAxis2Placement& frame, double radius, double halfAngleDegrees, bool reversed,
                         KvgCone** out) {
    *out = nullptr;
    const double halfAngle = halfAngleDegrees * M_PI / 180.0;
    if (!(std::fabs(std::sin(halfAngle)) >= 1e-12))
        return kKvSevere;
    try {
        *out =
            new KvgCone(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), radius, halfAngle, reversed);
    } catch (...) {
        return kKvException;
    }
    if (!*out)
        return kKvNullPointer;
    const KvStatus status = (*out)->SetAngleUnitDegrees();
    if (status != kKvOk) {
        delete *out;
        *out = nullptr;
    }
    return status;
}

KvStatus KvgCone::SetDefinition(double radius, double halfAngle) {
    if (!(std::fabs(std::sin(halfAngle)) >= 1e-12))
        return kKvSevere;
    m_radius = radius;
    m_halfAngle = halfAngle;
    m_apexParameter = -radius * std::cos(halfAngle) / std::sin(halfAngle);
    m_reversed = false;
    return kKvOk;
}

KvStatus KvgCone::GetApexParameter(bool& swapped, double& apex) const {
    swapped = IsUVSwapped();
    const KvgParam1d* v = GetParam2d().GetVParam(true);
    apex = v ? v->UnmapParameter(m_apexParameter) : m_apexParameter;
    return kKvOk;
}

std::uint32_t KvgCone::GetClassId() const {
    return kClassId;
}

bool KvgCone::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgCone::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgCone(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgCone::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgCone::UsesNumericProjection() const {
    return false;
}

KvStatus KvgCone::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate, KvgVector3d& point) const {
    return KvgSurfOfRevolution::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgCone::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU, bool sideV,
                                           bool skipMixed, double tolerance, bool extrapolate,
                                           KvgVector3d* derivatives) const {
    return KvgSurfOfRevolution::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance,
                                                         extrapolate, derivatives);
}

KvStatus KvgCone::EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance,
                                      bool extrapolate, KvgVector3d& normal) const {
    return KvgSurfOfRevolution::EvaluateLocalNormal(own, sideU, sideV, tolerance, extrapolate, normal);
}

KvStatus KvgCone::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                     double halfTolerance, double tolerance, bool noClamp,
                                     KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                     const double* toleranceOverride) const {
    return KvgSurfOfRevolution::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp,
                                                   candidates, wantedDistance, toleranceOverride);
}

KvStatus KvgCone::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                    double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                                    bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgCone::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    return KvgSurfOfRevolution::IsLocalSingular(own, tolerance, uDirection, found);
}

KvStatus KvgCone::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurfOfRevolution::GetLocalOrientedBox(box, out);
}

KvStatus KvgCone::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    return KvgSurfOfRevolution::GetLocalStraightDirections(uStraight, vStraight);
}

KvStatus KvgCone::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurfOfRevolution::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgCone::MakeOffset(double distance, KvgSurface** out) const {
    return KvgSurfOfRevolution::MakeOffset(distance, out);
}

KvStatus KvgCone::ScaleSize(double factor) {
    return KvgSurfOfRevolution::ScaleSize(factor);
}

KvStatus KvgCone::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurfOfRevolution::CanExtendDomain(box, canExtend);
}

KvStatus KvgCone::GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const {
    return KvgSurfOfRevolution::GetParametersOfPoint(point, user);
}
