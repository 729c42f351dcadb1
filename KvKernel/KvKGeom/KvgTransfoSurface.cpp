#include "KvKernel/KvKGeom/KvgTransfoSurface.h"

KvgTransfoSurface::KvgTransfoSurface() = default;

KvgTransfoSurface::KvgTransfoSurface(const KvgTransfoSurface& other) : KvgSurface(other) {}

KvgTransfoSurface::~KvgTransfoSurface() = default;

bool KvgTransfoSurface::HasExtendInfo() const {
    return KvgSurface::HasExtendInfo();
}

KvStatus KvgTransfoSurface::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    return KvgSurface::CollectReferencedGeometry(referenced);
}

KvStatus KvgTransfoSurface::Clone(KvgSurface** out) const {
    return KvgSurface::Clone(out);
}

KvStatus KvgTransfoSurface::ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                            double tolerance, bool extrapolate,
                                            KvgArrayOfSurfaceProjection& projections,
                                            const double* toleranceOverride) const {
    return KvgSurface::ProjectPointAll(point, nearestOnly, wantedDistance, tolerance, extrapolate, projections,
                                       toleranceOverride);
}

KvStatus KvgTransfoSurface::ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed,
                                         double tolerance, bool withinTolerance, bool extrapolate, bool& found,
                                         KvgSurfaceProjection& projection, bool noRefine) const {
    return KvgSurface::ProjectPoint(box, point, seed, tolerance, withinTolerance, extrapolate, found, projection,
                                    noRefine);
}

KvStatus KvgTransfoSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                          KvgVector3d& point) const {
    return KvgSurface::EvaluateLocal(own, tolerance, extrapolate, point);
}

KvStatus KvgTransfoSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU,
                                                     bool sideV, bool skipMixed, double tolerance, bool extrapolate,
                                                     KvgVector3d* derivatives) const {
    return KvgSurface::EvaluateLocalDerivatives(own, orderU, orderV, sideU, sideV, skipMixed, tolerance, extrapolate,
                                                derivatives);
}

KvStatus KvgTransfoSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    return KvgSurface::GetLocalOrientedBox(box, out);
}

KvStatus KvgTransfoSurface::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                  KvgBSplineSurface** out, double& deviation) const {
    return KvgSurface::ConvertLocalToBSpline(box, options, out, deviation);
}

KvStatus KvgTransfoSurface::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    return KvgSurface::CanExtendDomain(box, canExtend);
}

KvStatus KvgTransfoSurface::GetUniqueBase(KvgSurface*&) const {
    return kKvUndefinedFct;
}

void KvgTransfoSurface::SetBase(KvgSurface*) const {}
