#include "KvKernel/KvKGeom/KvgSphere.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
} // namespace

KvgSphere::KvgSphere() = default;

KvgSphere::KvgSphere(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                     double radius)
    : KvgSurfOfRevolution(origin, xDirection, yDirection), m_radius(radius) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    const KvgAngleRadParam1d v(KvgInterval(-kHalfPi, kHalfPi));
    if (GetParam2d().SetParams(u, v) != kKvOk)
        throw std::bad_alloc();
}

KvgSphere::KvgSphere(const KvgSphere& other) = default;

KvgSphere::~KvgSphere() = default;

KvStatus KvgSphere::CreateInRadians(const KvgAxis2Placement& frame, double radius, KvgSphere** out) {
    *out = nullptr;
    try {
        *out = new KvgSphere(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), radius);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgSphere::Create(const KvgAxis2Placement& frame, double radius, KvgSphere** out) {
    const KvStatus made = CreateInRadians(frame, radius, out);
    if (made != kKvOk)
        return made;
    const KvStatus status = (*out)->SetAngleUnitDegrees();
    if (status != kKvOk) {
        delete *out;
        *out = nullptr;
    }
    return status;
}

std::uint32_t KvgSphere::GetClassId() const {
    return kClassId;
}

bool KvgSphere::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgSphere::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgSphere(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgSphere::HasExtendInfo() const {
    return KvgSurfOfRevolution::HasExtendInfo();
}

bool KvgSphere::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgSphere::UsesNumericProjection() const {
    return false;
}

KvStatus KvgSphere::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                  KvgVector3d& point) const {
    return KvgSurfOfRevolution::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgSphere::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU, bool sideV,
                                             bool skipMixed, double tolerance, bool extrapolate,
                                             KvgVector3d* derivatives) const {
    return KvgSurfOfRevolution::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance,
                                                         extrapolate, derivatives);
}

KvStatus KvgSphere::EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance,
                                        bool extrapolate, KvgVector3d& normal) const {
    return KvgSurfOfRevolution::EvaluateLocalNormal(own, sideU, sideV, tolerance, extrapolate, normal);
}

KvStatus KvgSphere::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                       double halfTolerance, double tolerance, bool noClamp,
                                       KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                       const double* toleranceOverride) const {
    return KvgSurfOfRevolution::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp,
                                                   candidates, wantedDistance, toleranceOverride);
}

KvStatus KvgSphere::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                      double halfTolerance, double tolerance, bool noClamp, bool& found,
                                      KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSphere::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    return KvgSurfOfRevolution::IsLocalSingular(own, tolerance, uDirection, found);
}

KvStatus KvgSphere::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurfOfRevolution::GetLocalOrientedBox(box, out);
}

KvStatus KvgSphere::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurfOfRevolution::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgSphere::MakeOffset(double distance, KvgSurface** out) const {
    return KvgSurfOfRevolution::MakeOffset(distance, out);
}

KvStatus KvgSphere::ScaleSize(double factor) {
    return KvgSurfOfRevolution::ScaleSize(factor);
}

KvStatus KvgSphere::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurfOfRevolution::CanExtendDomain(box, canExtend);
}

KvStatus KvgSphere::GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const {
    return KvgSurfOfRevolution::GetParametersOfPoint(point, user);
}
