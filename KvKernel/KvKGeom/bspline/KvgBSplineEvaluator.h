// The kernel's own B-spline curve evaluator: de Boor on derivative control points, read in place.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

// The highest degree the evaluator (and the library) accepts.
inline constexpr int kKvgBSplineMaxDegree = 25;

// Point and derivatives 1 to order of a B-spline curve at t into out[0..order]. poles holds poleCount points as
// x, y, z triples; weights (poleCount values) or null for a non-rational curve; flatKnots the flat knot sequence
// (every knot repeated by its multiplicity; a library-periodic curve passes its longer sequence and its poles
// repeat). t is clamped into [F[p], F[m - p]]; at an interior knot the span ending there is used. Derivatives
// above the degree are zero. 0; -1 for a rational curve asked for an order above 4 (orders 0 to 4 are written)
// and for arrays that cannot hold a curve of the degree (nothing written).
// Works in one process-wide scratch block: allocates nothing and is not re-entrant.
KvStatus EvaluateBSplineCurve(double t, int order, int poleCount, const double* poles, const double* weights,
                              const double* flatKnots, int flatKnotCount, int degree, KvgVector3d* out);
