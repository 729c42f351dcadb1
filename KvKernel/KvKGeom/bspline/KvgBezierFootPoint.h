// Newton solvers for the foot point of a point on one Bezier piece of a projection tree.
#pragma once

#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

class Geom_BezierCurve;
class Geom_BezierSurface;

// From the local parameter s in [0, 1], at most 50 Newton steps towards a point of the piece where the line to
// the point is perpendicular to the piece (within tol along the unit tangent). found set: the record holds the
// distance, kind 2, s, the point and the first and second derivatives in s. A step pushing against the end s
// already lies on finds nothing (0). With step given, one iteration only with the second derivative taken as
// zero: found, or the Newton step stored. -1 for a vanishing Newton denominator or no convergence; 301 when the
// library raises.
KvStatus SolveFootPointOnBezierCurve(const Geom_BezierCurve& piece, const KvgVector3d& point, double& s, double tol,
                                     bool& found, KvgCurveProjection& record, double* step = nullptr);

// From the local (s, t) in the unit box, at most 30 Newton steps towards a point of the patch where the line to the
// point lies along the normal (within tol). invDu and invDv are the inverse widths of the leaf's (u, v) box: the
// derivatives in the record are with respect to the B-spline's parameters (D00 point, D01, D02, D10, D11, D20;
// the rest zero). Steps leaving the unit box are clamped at the border. With step given, one iteration with the
// second derivatives taken as zero. 0 (found or not); -1 for a singular system; 303 when the patch has no normal
// at a point reached; 301 when the library raises.
KvStatus SolveFootPointOnBezierSurface(const Geom_BezierSurface& patch, const KvgVector3d& point, KvgVector2d& st,
                                       double tol, bool& found, KvgSurfaceProjection& record, double invDu,
                                       double invDv, KvgVector2d* step = nullptr);

// The unit normal of the patch at local (s, t) from the scaled first derivatives, falling back on the second
// derivatives where one direction is degenerate or both are parallel (the sign chosen by the nearer border).
// 0; -1 when no vector normalises; 303 when both directions are degenerate.
KvStatus ComputeBezierPatchNormal(const Geom_BezierSurface& patch, const KvgVector2d& st, const KvgVector3d& point,
                                  const KvgVector3d& su, const KvgVector3d& sv, double invDu, double invDv,
                                  KvgVector3d& normal);
