#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"

KvgCylindricalSurface::KvgCylindricalSurface() = default;

KvgCylindricalSurface::KvgCylindricalSurface(const KvgCylindricalSurface& other) : KvgSurface(other) {}

KvgCylindricalSurface::~KvgCylindricalSurface() = default;

KvStatus KvgCylindricalSurface::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    return KvgSurface::CollectReferencedGeometry(referenced);
}

KvStatus KvgCylindricalSurface::Clone(KvgSurface** out) const {
    return KvgSurface::Clone(out);
}

bool KvgCylindricalSurface::UsesNumericProjection() const {
    return KvgSurface::UsesNumericProjection();
}

KvStatus KvgCylindricalSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                              KvgVector3d& point) const {
    return KvgSurface::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgCylindricalSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU,
                                                         bool sideV, bool skipMixed, double tolerance, bool extrapolate,
                                                         KvgVector3d* derivatives) const {
    return KvgSurface::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance, extrapolate,
                                                derivatives);
}

KvStatus KvgCylindricalSurface::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                                   double halfTolerance, double tolerance, bool noClamp,
                                                   KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                   const double* toleranceOverride) const {
    return KvgSurface::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp, candidates,
                                          wantedDistance, toleranceOverride);
}

KvStatus KvgCylindricalSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurface::GetLocalOrientedBox(box, out);
}

KvStatus KvgCylindricalSurface::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                      KvgBSplineSurface** out, double& deviation) const {
    return KvgSurface::ConvertLocalToBSpline(box, options, out, deviation);
}

KvStatus KvgCylindricalSurface::GetApproximation(double) const {
    return kKvUndefinedFct;
}

KvStatus KvgCylindricalSurface::GetSplitValues(const KvgBox2d&, KvgArrayOfDouble&, KvgArrayOfDouble&) const {
    return kKvUndefinedFct;
}
