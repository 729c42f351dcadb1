#include "KvKernel/KvKGeom/KvgSurfFromCurves.h"

KvgSurfFromCurves::KvgSurfFromCurves() = default;

KvgSurfFromCurves::KvgSurfFromCurves(const KvgSurfFromCurves& other) : KvgSurface(other) {}

KvgSurfFromCurves::~KvgSurfFromCurves() = default;

KvStatus KvgSurfFromCurves::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    return KvgSurface::CollectReferencedGeometry(referenced);
}

KvStatus KvgSurfFromCurves::Clone(KvgSurface** out) const {
    return KvgSurface::Clone(out);
}

bool KvgSurfFromCurves::UsesNumericProjection() const {
    return KvgSurface::UsesNumericProjection();
}

KvStatus KvgSurfFromCurves::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                          KvgVector3d& point) const {
    return KvgSurface::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgSurfFromCurves::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU,
                                                     bool sideV, bool skipMixed, double tolerance, bool extrapolate,
                                                     KvgVector3d* derivatives) const {
    return KvgSurface::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance, extrapolate,
                                                derivatives);
}

KvStatus KvgSurfFromCurves::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                               double halfTolerance, double tolerance, bool noClamp,
                                               KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                               const double* toleranceOverride) const {
    return KvgSurface::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp, candidates,
                                          wantedDistance, toleranceOverride);
}

KvStatus KvgSurfFromCurves::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                              double halfTolerance, double tolerance, bool noClamp, bool& found,
                                              KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSurfFromCurves::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurface::GetLocalOrientedBox(box, out);
}

KvStatus KvgSurfFromCurves::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurface::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgSurfFromCurves::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                  KvgBSplineSurface** out, double& deviation) const {
    return KvgSurface::ConvertLocalToBSpline(box, options, out, deviation);
}
