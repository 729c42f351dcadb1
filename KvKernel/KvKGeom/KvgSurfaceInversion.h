// Point inversion on surfaces and the small solvers around it: nearest projections, parameter interpolation
// between two (u, v) pairs and the knot-line guard of Newton steps on B-spline surfaces.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgGeometry;
class KvgSurface;

// Iteration limits of the two methods of InvertPointOnSurface.
inline constexpr int kSurfaceNewtonIterations = 30;
inline constexpr int kSurfaceTangentPlaneIterations = 50;

// How InvertPointOnSurface steps.
struct KvgInversionOptions {
    // Steps stop at the domain box instead of clamping; also the no-range-check flag of every evaluation.
    bool clip = false;
    // Closed directions may wrap by one period.
    bool wrap = false;
    // Start without second derivatives.
    bool firstOrder = false;
    // A walk held on a bound converges once the residual along that bound's tangent is within tolerance.
    bool boundary = false;
};

// The user (u, v) of the surface point nearest to the model point, from a start (u, v): Newton steps on the
// squared distance (with domain, closed-direction and knot-line handling), then a tangent-plane walk when Newton
// does not converge. The tolerance is a distance; evaluations use half of it.
// found is always written. 0 with found true, the (u, v) and the surface point there; 0 with found false when
// neither method converged; -1 when the normal flips or degenerates, or the system is singular; 303 for parallel
// tangents in the second method; the status of a failing evaluation or knot query.
KvStatus InvertPointOnSurface(const KvgSurface& surface, const KvgVector3d& point, const KvgVector2d& start,
                              double tolerance, bool& found, KvgVector2d& uv, KvgVector3d& foot,
                              const KvgInversionOptions& options = {});

// The nearest of the surface's own projections (ProjectPointAll, nearest only): tolerance 1e-8 when none is
// given, at least 1e-8 on B-spline surfaces. An offset surface without a usable candidate is asked once more with
// the offset inversion refinement switched on, a rolling-ball blend with its base-curve projection switched on.
// found starts false; the projection's failure is returned; -1 when nothing is found; else found, the (u, v)
// (written into uv; its entry value is not read) and 0.
KvStatus ProjectPointOnSurfaceIterative(const KvgSurface& surface, const KvgVector3d& point, const double* tolerance,
                                        KvgVector2d& uv, bool& found);

// The nearest of the surface's own projections at tolerance 5e-9: its (u, v) and distance (when asked). The
// second (u, v), when asked, is set to (-12345, -12345) first and receives the second projection when there is
// one. The flag and the start are accepted for the callers' argument lists and not read. -1 when there is no
// projection or the object is not a surface; the projection's failure is returned.
KvStatus ProjectPointOnSurfaceNewton(const KvgGeometry& surface, const KvgVector3d& point, KvgVector2d& uv,
                                     double* distance = nullptr, bool flag = false, const KvgVector2d* start = nullptr,
                                     KvgVector2d* second = nullptr);

// a + f (b - a) in the domain box, the short way round in closed directions, brought back into the box when both
// ends lie in it; blend surfaces take an end for parameters beyond their rows, an offset over a B-spline surface
// measures the fraction along the 3D chord with its break where the line leaves the box. endTaken (when given)
// tells that an end was taken. Without a surface nothing is written.
void InterpolateSurfaceParameters(const KvgBox2d& domain, const KvgVector2d& a, const KvgVector2d& b, double fraction,
                                  KvgVector2d& out, const KvgSurface* surface, bool* endTaken = nullptr);

// Keeps a step (du, dv) from (u, v) on a B-spline surface from jumping a knot line: the crossing codes get the
// lowest continuity (degree - multiplicity) of the knots crossed, 2 when none; a step across a C0 line ends 1e-12
// beyond it with that direction's side flag set for the far side. skipEndKnots leaves the first and last knots
// out. Other surfaces, and steps from or to outside the box, leave the codes at 2. The knot queries' failure is
// returned.
KvStatus FindKnotLineCrossing(const KvgSurface& surface, const KvgBox2d& box, const KvgVector2d& uv, bool skipEndKnots,
                              bool& sideU, bool& sideV, double& du, double& dv, int& crossingU, int& crossingV);

// The knot span of t: side 0 the i with k(i) < t <= k(i + 1) (0 at the first knot), side 1 k(i) <= t < k(i + 1)
// (the last index at the last knot). Values beyond the knots give the first or the last span. 0, -1 for another
// side.
KvStatus FindKnotSpan(double t, const KvgArrayOfDouble& knots, int side, int& index);

// out = in / |in| and true when |in|^2 exceeds the threshold; else out = the fallback (the input when none) and
// false.
bool NormalizeVector2d(const KvgVector2d& in, KvgVector2d& out, const KvgVector2d* fallback, double threshold);

// Stable selection sort of the records by ascending distance.
void SortSurfaceProjections(KvgArrayOfSurfaceProjection& projections);
