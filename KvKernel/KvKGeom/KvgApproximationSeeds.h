// Seeds of point inversion taken from a cached B-spline approximation of a surface.
#pragma once

#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgSurface;

// The feet of the point on the approximation (its user parameters and model space), ordered by distance: the
// nearest ones, or every local foot. The approximation's own ProjectPointAll answers; a B-spline surface whose
// projection slot is not in the tree yet (22) is searched through its projection tree instead.
KvStatus ProjectOnApproximation(const KvgSurface& approximation, const KvgVector3d& point, bool nearestOnly,
                                const double* wantedDistance, double tolerance, bool extrapolate,
                                KvgArrayOfSurfaceProjection& records);
