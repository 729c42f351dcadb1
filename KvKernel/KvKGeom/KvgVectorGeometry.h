// Small line, plane and segment operations on kernel vectors, the Frenet frame of a curve and the curvatures of
// a surface.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgCurve;
class KvgSurface;

// Normalises the axis; the direction becomes the unit vector perpendicular to it in the plane of the two
// (falling back on (0, 1, 0), then (0, 0, 1), when it is parallel to the axis). 0, -1 for a null axis.
KvStatus MakeOrthonormalFrame(KvgVector3d& axis, KvgVector3d& direction);
// t = (P - O).D / |D|^2; 20 when |D|^2 < 1e-12.
KvStatus ComputeLineParameter(const KvgVector3d& origin, const KvgVector3d& direction, const KvgVector3d& point,
                              double& t);
// The distance of the point from the line; 20 for a null direction.
KvStatus ComputePointLineDistance(const KvgVector3d& origin, const KvgVector3d& direction, const KvgVector3d& point,
                                  double& distance);
// The foot of the point on the plane through O with normal N (any length, not null); 0.
KvStatus ProjectPointOnPlane(const KvgVector3d& planePoint, const KvgVector3d& normal, const KvgVector3d& point,
                             KvgVector3d& foot);
// The nearest point of segment AB: its parameter in [0, 1], its distance and, when asked, the point; 20 when the
// segment is degenerate.
KvStatus ProjectPointOnSegment(const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& point, double& distance,
                               double& t, KvgVector3d* foot);
// v -= (v.n) n with n as it is; 0.
KvStatus RemoveComponentAlong(KvgVector3d& v, const KvgVector3d& n);
// The line parameter of the line's crossing with the plane; 302 when the line is parallel to the plane.
KvStatus IntersectLinePlane(const KvgVector3d& linePoint, const KvgVector3d& direction, const KvgVector3d& planePoint,
                            const KvgVector3d& normal, double& t);
// The parameters of the closest approach of the lines p0 + t0 d0 and p1 + t1 d1, in the callers' units; 303 for
// parallel lines (nothing written), -1 for a null direction.
KvStatus ComputeClosestLineParameters(const KvgVector3d& p0, const KvgVector3d& d0, const KvgVector3d& p1,
                                      const KvgVector3d& d1, double& t0, double& t1);
// The midpoint of the closest approach of two lines.
KvStatus ComputeLinesMidpoint(const KvgVector3d& p0, const KvgVector3d& d0, const KvgVector3d& p1,
                              const KvgVector3d& d1, KvgVector3d& midpoint);
// The centre of the arc tangent to d0 at p0 and to d1 at p1, and the unit normal d0 x d1 of their plane; -1 when
// the tangents are parallel (less than a millionth of a degree apart).
KvStatus IntersectCoplanarLines(const KvgVector3d& p0, const KvgVector3d& d0, const KvgVector3d& p1,
                                const KvgVector3d& d1, KvgVector3d& centre, KvgVector3d& normal);
// The common point of three planes given by point and normal; -1 when they do not meet in one point.
KvStatus IntersectThreePlanes(const KvgVector3d& p1, const KvgVector3d& n1, const KvgVector3d& p2,
                              const KvgVector3d& n2, const KvgVector3d& p3, const KvgVector3d& n3, KvgVector3d& point);
// The least-squares coefficients of the point (relative to the global origin, its component along d2 x d1
// removed) in P ~ x2 d1 + x1 d2. The origin is not used.
KvStatus ComputePlaneCoordinates(const KvgVector3d& origin, const KvgVector3d& d1, const KvgVector3d& d2,
                                 const KvgVector3d& point, double& x1, double& x2);
// The point, the tangent as evaluated, the unit normal and binormal and the curvature at user parameter t; -1
// where the tangent is null.
KvStatus ComputeCurveFrenetFrame(const KvgCurve& curve, double t, double tolerance, bool noRangeCheck, bool flag,
                                 KvgVector3d& point, KvgVector3d& tangent, KvgVector3d& normal, KvgVector3d& binormal,
                                 double& curvature);
// The Gaussian and mean curvatures at user (u, v).
KvStatus ComputeSurfaceCurvatures(const KvgSurface& surface, double u, double v, double tolerance, bool noRangeCheck,
                                  double& gaussian, double& mean);
// The common points of two segments within the tolerance: none, one crossing point, or the two ends of an
// overlap. The result is emptied first.
KvStatus IntersectSegments(const KvgVector3d& a0, const KvgVector3d& a1, const KvgVector3d& b0, const KvgVector3d& b1,
                           double tolerance, KvgArrayOfVector3d& result);
