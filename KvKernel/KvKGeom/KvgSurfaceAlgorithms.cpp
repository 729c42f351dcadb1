// The generic answers of the surface base, built on the class's local primitives.
#include "KvKernel/KvKGeom/KvgSurface.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <utility>

bool KvgSurface::IsPeriodic(bool, const double*) const {
    return false;
}

bool KvgSurface::IsClosed(bool, const double*) const {
    return false;
}

KvStatus KvgSurface::ProjectPointAll(const KvgVector3d&, bool, const double*, double, bool,
                                     KvgArrayOfSurfaceProjection& projections, const double*) const {
    projections.Reset();
    return kKvUndefinedFct;
}

KvStatus KvgSurface::ProjectPoint(const KvgBox2d&, const KvgVector3d&, const KvgVector2d&, double, bool, bool,
                                  bool& found, KvgSurfaceProjection&, bool) const {
    found = false;
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetIsoCurve(double, double, bool, KvgCurve** curve) const {
    *curve = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSurface::CreateCurveOnSurface(const KvgCurve&, const KvgInterval&, const double*, KvgCurve** curve) const {
    *curve = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetBoundingBox(const KvgBox2d&, KvBoundingBox& out) const {
    out.Reset();
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetOrientedBox(const KvgBox2d&, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetSingularity(const KvgVector2d&, double, bool&, bool& found) const {
    found = false;
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetStraightDirections(bool& uStraight, bool& vStraight) const {
    KvStatus status = GetLocalStraightDirections(uStraight, vStraight);
    if (status == kKvOk && IsUVSwapped())
        std::swap(uStraight, vStraight);
    return status;
}

KvStatus KvgSurface::ExtendDomain(const KvgBox2d&, const std::uint16_t*) {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::ApproximateBSpline(const KvgBox2d*, const KvgBSplineOptions&, KvgBSplineSurface** out,
                                        double*) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetLocalParameter(const KvgVector3d&, const KvgVector2d&, const KvgBox2d&, double, double, bool,
                                       bool&, KvgVector2d&, bool) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::AbsorbUniformScale(KvgSurface** out, bool& changed, double&, double&) const {
    *out = nullptr;
    changed = false;
    return kKvUndefinedFct;
}

KvStatus KvgSurface::RestrictRange(const KvgBox2d& box) {
    return RestrictDomain(box);
}

bool KvgSurface::HasUnboundedDomain() const {
    return false;
}

KvStatus KvgSurface::ProjectOutsideToBoundary(const KvgBox2d&, double, const KvgVector3d&, const KvgVector2d& uv,
                                              KvgVector2d& out, double& distance) const {
    out = uv;
    distance = 0.0;
    return kKvUndefinedFct;
}

void KvgSurface::RemoveDegenerateBoxes(KvgArrayOfBox2d&, KvgArrayOfByte&) {}

KvStatus KvgSurface::GetLocalParameterByInversion(const KvgVector3d&, const KvgVector2d& seed, const KvgBox2d&,
                                                  double, double, bool, bool& found, KvgVector2d& out, bool) const {
    found = false;
    out = seed;
    return kKvUndefinedFct;
}
