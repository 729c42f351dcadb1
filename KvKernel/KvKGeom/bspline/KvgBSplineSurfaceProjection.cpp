#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

KvStatus KvgBSplineSurface::ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                            double tolerance, bool refine, KvgArrayOfSurfaceProjection& projections,
                                            const double* toleranceOverride) const {
    return KvgSurface::ProjectPointAll(point, nearestOnly, wantedDistance, tolerance, refine, projections,
                                       toleranceOverride);
}
