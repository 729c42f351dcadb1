#include "KvKernel/KvKGeom/KvgRuledSurface.h"

KvgRuledSurface::KvgRuledSurface() = default;

KvgRuledSurface::KvgRuledSurface(const KvgRuledSurface& other) : KvgSurface(other) {}

KvgRuledSurface::~KvgRuledSurface() = default;

KvStatus KvgRuledSurface::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    return KvgSurface::CollectReferencedGeometry(referenced);
}

KvStatus KvgRuledSurface::Clone(KvgSurface** out) const {
    return KvgSurface::Clone(out);
}

bool KvgRuledSurface::UsesNumericProjection() const {
    return KvgSurface::UsesNumericProjection();
}

KvStatus KvgRuledSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                        KvgVector3d& point) const {
    return KvgSurface::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgRuledSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU,
                                                   bool sideV, bool skipMixed, double tolerance, bool extrapolate,
                                                   KvgVector3d* derivatives) const {
    return KvgSurface::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance, extrapolate,
                                                derivatives);
}

KvStatus KvgRuledSurface::EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance,
                                              bool extrapolate, KvgVector3d& normal) const {
    return KvgSurface::EvaluateLocalNormal(own, sideU, sideV, tolerance, extrapolate, normal);
}

KvStatus KvgRuledSurface::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                             double halfTolerance, double tolerance, bool noClamp,
                                             KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                             const double* toleranceOverride) const {
    return KvgSurface::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp, candidates,
                                          wantedDistance, toleranceOverride);
}

KvStatus KvgRuledSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurface::GetLocalOrientedBox(box, out);
}

KvStatus KvgRuledSurface::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurface::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgRuledSurface::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                KvgBSplineSurface** out, double& deviation) const {
    return KvgSurface::ConvertLocalToBSpline(box, options, out, deviation);
}

KvStatus KvgRuledSurface::ScaleSize(double factor) {
    return KvgSurface::ScaleSize(factor);
}

KvStatus KvgRuledSurface::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurface::CanExtendDomain(box, canExtend);
}

KvStatus KvgRuledSurface::BuildApproximation(const KvgBox2d*, double) const {
    return kKvUndefinedFct;
}

void KvgRuledSurface::ReleaseCaches() const {}
