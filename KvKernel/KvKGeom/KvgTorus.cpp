#include "KvKernel/KvKGeom/KvgTorus.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

KvgTorus::KvgTorus() = default;

KvgTorus::KvgTorus(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                   double majorRadius, double minorRadius)
    : KvgSurfOfRevolution(origin, xDirection, yDirection), m_minorRadius(minorRadius), m_majorRadius(majorRadius) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    if (GetParam2d().SetParams(u, u) != kKvOk)
        throw std::bad_alloc();
}

KvgTorus::KvgTorus(const KvgTorus& other) = default;

KvgTorus::~KvgTorus() = default;

KvStatus KvgTorus::Create(const KvgAxis2Placement& frame, double majorRadius, double minorRadius, KvgTorus** out) {
    *out = nullptr;
    try {
        *out = new KvgTorus(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), majorRadius, minorRadius);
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

KvStatus KvgTorus::GetDefinition(KvgAxis2Placement& frame, double& majorRadius, double& minorRadius, double& scaleX,
                                 double& scaleY, double& scaleZ) const {
    const KvgTransform& placement = GetTransform();
    frame = static_cast<const KvgAxis2Placement&>(placement);
    majorRadius = m_majorRadius;
    minorRadius = m_minorRadius;
    const KvgVector3d scale = placement.GetScale();
    scaleX = scale.x;
    scaleY = scale.y;
    scaleZ = scale.z;
    return kKvOk;
}

KvStatus KvgTorus::GetSpineCircle(KvgCurve** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

bool KvgTorus::IsSelfIntersecting() const {
    return std::fabs(m_minorRadius) >= std::fabs(m_majorRadius);
}

bool KvgTorus::IsInsideOppositeTube(const KvgVector2d&) const {
    return false;
}

std::uint32_t KvgTorus::GetClassId() const {
    return kClassId;
}

bool KvgTorus::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgTorus::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgTorus(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgTorus::HasExtendInfo() const {
    return KvgSurfOfRevolution::HasExtendInfo();
}

bool KvgTorus::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgTorus::UsesNumericProjection() const {
    return false;
}

KvStatus KvgTorus::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate, KvgVector3d& point) const {
    return KvgSurfOfRevolution::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgTorus::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU, bool sideV,
                                            bool skipMixed, double tolerance, bool extrapolate,
                                            KvgVector3d* derivatives) const {
    return KvgSurfOfRevolution::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance,
                                                         extrapolate, derivatives);
}

KvStatus KvgTorus::EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance,
                                       bool extrapolate, KvgVector3d& normal) const {
    return KvgSurfOfRevolution::EvaluateLocalNormal(own, sideU, sideV, tolerance, extrapolate, normal);
}

KvStatus KvgTorus::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                      double halfTolerance, double tolerance, bool noClamp,
                                      KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                      const double* toleranceOverride) const {
    return KvgSurfOfRevolution::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp,
                                                   candidates, wantedDistance, toleranceOverride);
}

KvStatus KvgTorus::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                     double halfTolerance, double tolerance, bool noClamp, bool& found,
                                     KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgTorus::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    return KvgSurfOfRevolution::IsLocalSingular(own, tolerance, uDirection, found);
}

KvStatus KvgTorus::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurfOfRevolution::GetLocalOrientedBox(box, out);
}

KvStatus KvgTorus::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurfOfRevolution::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgTorus::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                         double& deviation) const {
    return KvgSurfOfRevolution::ConvertLocalToBSpline(box, options, out, deviation);
}

KvStatus KvgTorus::MakeOffset(double distance, KvgSurface** out) const {
    return KvgSurfOfRevolution::MakeOffset(distance, out);
}

KvStatus KvgTorus::ScaleSize(double factor) {
    return KvgSurfOfRevolution::ScaleSize(factor);
}

KvStatus KvgTorus::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurfOfRevolution::CanExtendDomain(box, canExtend);
}

KvStatus KvgTorus::GetLocalDomain(KvgBox2d& out) const {
    return KvgSurfOfRevolution::GetLocalDomain(out);
}

KvStatus KvgTorus::GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const {
    return KvgSurfOfRevolution::GetParametersOfPoint(point, user);
}
