// Least-squares fits of a plane, a line and a circle through 3D points, and the signed angle about an axis.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

// The plane nearest the points (at least 3): a point on it (the centroid projected), its unit normal (turned
// to agree with the winding of the first three points when they span a triangle) and, when asked, the largest
// distance of a point from it. False when the points span no plane form.
bool FitPlaneLeastSquares(const KvgArrayOfVector3d& points, KvgVector3d& point, KvgVector3d& normal,
                          double* deviation = nullptr);

// The line nearest the points: a point on it, its unit direction and, when asked, the largest distance of a
// point from it. 0; 20 below 2 points; -1 for a degenerate set; 301 when no frame could be built.
KvStatus FitLineToPoints(const KvgArrayOfVector3d& points, KvgVector3d& point, KvgVector3d& direction,
                         double* deviation = nullptr);

// The circle nearest the points, in their least-squares plane: centre, plane normal and radius. The deviation,
// when given, receives the plane's deviation and then also the largest radial deviation. False when the points
// span no plane or no circle.
bool FitPlaneToPoints(const KvgArrayOfVector3d& points, KvgVector3d& centre, KvgVector3d& normal, double& radius,
                      double* deviation = nullptr);

// The angle from u to w about the axis a, in (-pi, pi]: their parts orthogonal to a compared, signed by a.
// 0 (angle 0 when either part is null), or the status of the angle computation.
KvStatus ComputeSignedAngleAroundAxis(const KvgVector3d& axis, const KvgVector3d& u, const KvgVector3d& w,
                                      double& angle);
