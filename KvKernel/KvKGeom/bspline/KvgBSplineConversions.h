// Exact conversions of circular geometry to polynomial B-spline form: degree-9 arcs and swept profiles.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgBSplineCurve;
class KvgBSplineSurface;
struct KvgBSplineOptions;

// The options' check for a polynomial degree-9 arc: -1 when they ask for another form (first flag clear without
// the second, or a degree other than 9), 20 for a required degree above 9 or a highest degree below 9, else 0.
KvStatus CheckPolynomialArcOptions(const KvgBSplineOptions& options);

// The arc of radius r about the z axis from startAngle to endAngle (degrees, the parameter following the angle)
// as a non-rational degree-9 curve within r x 1e-7 of the circle, after the options' check; the options'
// tolerance decides when an end snaps to 180. *error is raised to the deviation bound. The curve has count 0.
KvStatus CreateArcBSplinePolynomial(double radius, double startAngle, double endAngle, const KvgBSplineOptions& options,
                                    double* error, KvgBSplineCurve** out);
// The builder behind CreateArcBSplinePolynomial, without the options' check. Equal angles give the point curve
// over [a0, a0 + 1e-12] (*error untouched); otherwise *error is reset to 0 and then set to r x 1e-7. An arc of
// more than a turn goes on round the circle; 20 for one of more than a thousand turns or not finite.
KvStatus BuildArcBSplineDegree9(double radius, double startAngle, double endAngle, double tolerance, double* error,
                                KvgBSplineCurve** out);

// The profile swept about the axis (origin, direction) through sweepDegrees: every profile pole travels on a
// degree-9 arc; u runs along the arcs in degrees (0 to the sweep), v along the profile. Polynomial along the arcs,
// rational only when the profile is; periodic in u for a full turn and in v when the profile closes. *error (in
// and out) is raised to the largest arc error. -1 or 20 from the options' check, 20 for a null axis, 200 when the
// surface factory made nothing; every other status as the called operation gives it. *out is set on success only.
KvStatus ConvertRevolutionToBSpline(const KvgBSplineCurve& profile, const KvgVector3d& axisOrigin,
                                    const KvgVector3d& axisDirection, double sweepDegrees,
                                    const KvgBSplineOptions& options, KvgBSplineSurface** out, double* error);
