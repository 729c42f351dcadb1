// The tests that tell whether a B-spline curve is, within a tolerance, a straight line or a circular arc.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgAxis2Placement;
class KvgBSplineCurve;

// The line through n samples of the curve (its poles for degree 1) within the tolerance: a point and a
// direction spanning the first to the last sample (the fitted direction for degree 1). uniform also asks that
// the parameter runs proportionally to the distance along it. The samples are reused when they hold n points.
bool FitLineToCurve(const KvgBSplineCurve& curve, unsigned int n, KvgArrayOfVector3d* samples, double tolerance,
                    KvgVector3d& point, KvgVector3d& direction, bool uniform);

// The circle through n samples of the curve within the tolerance that the curve runs around without turning
// back: the frame (origin the centre, X towards the first sample, the curve running towards Y), the radius and
// the start and end angles in degrees (0 and up to 360).
bool FitCircleToCurve(const KvgBSplineCurve& curve, unsigned int n, KvgArrayOfVector3d* samples, double tolerance,
                      KvgAxis2Placement& frame, double& radius, double& startAngle, double& endAngle, bool uniform);
