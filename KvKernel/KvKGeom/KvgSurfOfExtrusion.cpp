#include "KvKernel/KvKGeom/KvgSurfOfExtrusion.h"

KvgSurfOfExtrusion::KvgSurfOfExtrusion() = default;

KvgSurfOfExtrusion::KvgSurfOfExtrusion(const KvgSurfOfExtrusion& other) : KvgSurface(other) {}

KvgSurfOfExtrusion::~KvgSurfOfExtrusion() = default;

KvStatus KvgSurfOfExtrusion::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    return KvgSurface::CollectReferencedGeometry(referenced);
}

KvStatus KvgSurfOfExtrusion::Clone(KvgSurface** out) const {
    return KvgSurface::Clone(out);
}

bool KvgSurfOfExtrusion::UsesNumericProjection() const {
    return KvgSurface::UsesNumericProjection();
}

KvStatus KvgSurfOfExtrusion::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                           KvgVector3d& point) const {
    return KvgSurface::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgSurfOfExtrusion::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU,
                                                      bool sideV, bool skipMixed, double tolerance, bool extrapolate,
                                                      KvgVector3d* derivatives) const {
    return KvgSurface::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance, extrapolate,
                                                derivatives);
}

KvStatus KvgSurfOfExtrusion::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                                double halfTolerance, double tolerance, bool noClamp,
                                                KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                const double* toleranceOverride) const {
    return KvgSurface::GetLocalParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp, candidates,
                                          wantedDistance, toleranceOverride);
}

KvStatus KvgSurfOfExtrusion::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                               double halfTolerance, double tolerance, bool noClamp, bool& found,
                                               KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSurfOfExtrusion::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection,
                                             bool& found) const {
    return KvgSurface::IsLocalSingular(own, tolerance, uDirection, found);
}

KvStatus KvgSurfOfExtrusion::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurface::GetLocalOrientedBox(box, out);
}

KvStatus KvgSurfOfExtrusion::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    return KvgSurface::GetLocalStraightDirections(uStraight, vStraight);
}

KvStatus KvgSurfOfExtrusion::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    return KvgSurface::GetLocalIsoCurve(uDirection, value, tolerance, curve);
}

KvStatus KvgSurfOfExtrusion::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                   KvgBSplineSurface** out, double& deviation) const {
    return KvgSurface::ConvertLocalToBSpline(box, options, out, deviation);
}

KvStatus KvgSurfOfExtrusion::ScaleSize(double factor) {
    return KvgSurface::ScaleSize(factor);
}

KvStatus KvgSurfOfExtrusion::OnRangeChanged(const KvgArrayOfBox2d& boxes) {
    return KvgSurface::OnRangeChanged(boxes);
}

KvStatus KvgSurfOfExtrusion::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurface::CanExtendDomain(box, canExtend);
}

KvStatus KvgSurfOfExtrusion::ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) {
    return KvgSurface::ReplaceUnsupported(options, deviation);
}

KvgCurve* KvgSurfOfExtrusion::GetBasisCurve() const {
    return nullptr;
}

KvStatus KvgSurfOfExtrusion::BuildApproximation(double) const {
    return kKvUndefinedFct;
}

void KvgSurfOfExtrusion::ReleaseCaches() const {}
