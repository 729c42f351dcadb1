#include "KvKernel/KvKGeom/KvgCylinder.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

KvgCylinder::KvgCylinder() = default;

KvgCylinder::KvgCylinder(const KvgAxis2Placement& frame, double radius)
    : KvgSurfOfRevolution(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection()), m_radius(radius) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    const KvgParam1d v(KvgInterval(-kUnbounded, kUnbounded), 1.0, 0.0);
    if (GetParam2d().SetParams(u, v) != kKvOk)
        throw std::bad_alloc();
}

KvgCylinder::KvgCylinder(const KvgCylinder& other) = default;

KvgCylinder::~KvgCylinder() = default;

KvStatus KvgCylinder::Create(const KvgAxis2Placement& frame, double radius, KvgCylinder** out) {
    *out = nullptr;
    try {
        *out = new KvgCylinder(frame, radius);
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

std::uint32_t KvgCylinder::GetClassId() const {
    return kClassId;
}

bool KvgCylinder::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgCylinder::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgCylinder(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgCylinder::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgCylinder::UsesNumericProjection() const {
    return false;
}

KvStatus KvgCylinder::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                    KvgVector3d& point) const {
    return KvgSurfOfRevolution::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgCylinder::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU, bool sideV,
                                               bool skipMixed, double tolerance, bool extrapolate,
                                               KvgVector3d* derivatives) const {
    return KvgSurfOfRevolution::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance,
                                                         extrapolate, derivatives);
}

KvStatus KvgCylinder::EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance,
                                          bool extrapolate, KvgVector3d& normal) const {
    return KvgSurfOfRevolution::EvaluateLocalNormal(own, sideU, sideV, tolerance, extrapolate, normal);
}

KvStatus KvgCylinder::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                         double halfTolerance, double tolerance, bool noClamp,
                                         KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                         const double* toleranceOverride) const {
    return KvgSurfOfRevolution::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp,
                                                   candidates, wantedDistance, toleranceOverride);
}

KvStatus KvgCylinder::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                        double halfTolerance, double tolerance, bool noClamp, bool& found,
                                        KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgCylinder::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    return KvgSurfOfRevolution::IsLocalSingular(own, tolerance, uDirection, found);
}

KvStatus KvgCylinder::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurfOfRevolution::GetLocalOrientedBox(box, out);
}

KvStatus KvgCylinder::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    return KvgSurfOfRevolution::GetLocalStraightDirections(uStraight, vStraight);
}

KvStatus KvgCylinder::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurfOfRevolution::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgCylinder::MakeOffset(double distance, KvgSurface** out) const {
    return KvgSurfOfRevolution::MakeOffset(distance, out);
}

KvStatus KvgCylinder::ScaleSize(double factor) {
    return KvgSurfOfRevolution::ScaleSize(factor);
}

KvStatus KvgCylinder::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurfOfRevolution::CanExtendDomain(box, canExtend);
}

const KvgVector2d* KvgCylinder::GetParameterSteps(double length, KvgVector2d& steps, const KvgVector2d& uv) const {
    return KvgSurfOfRevolution::GetParameterSteps(length, steps, uv);
}

KvStatus KvgCylinder::ReachesUnboundedLimit(const KvgVector3d& point, bool& reached, const double* radius) const {
    return KvgSurfOfRevolution::ReachesUnboundedLimit(point, reached, radius);
}

KvStatus KvgCylinder::RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors, KvgVector2d* offsets) {
    return KvgSurfOfRevolution::RecentreOnPoint(point, factors, offsets);
}

KvStatus KvgCylinder::GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const {
    return KvgSurfOfRevolution::GetParametersOfPoint(point, user);
}
