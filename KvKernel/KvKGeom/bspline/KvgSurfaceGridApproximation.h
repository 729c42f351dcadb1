// Approximation of any surface by a non-rational bicubic B-spline on an adaptively refined knot grid.
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"

class KvgBSplineSurface;
class KvgSurface;

// The grid limit (poles of the result) when the caller gives none.
inline constexpr unsigned int kDefaultApproximationGridLimit = 40000;

// The surface over the box as a bicubic B-spline with multiplicities 4, 3, ..., 3, 4: each grid cell is a Hermite
// patch of the surface's corner points and derivatives, tested at 21 points against the tolerance and split until
// it passes or the pole count reaches the grid limit (null: 40000). Hints inside the box become initial knots.
// The first failing status of an evaluation, a patch or the factory; *out (count 0) on success only.
KvStatus ApproximateSurfaceByBSpline(const KvgSurface& surface, const KvgBox2d& domain, const double* tolerance,
                                     const KvgArrayOfDouble* uHints, const KvgArrayOfDouble* vHints,
                                     KvgBSplineSurface** out, const unsigned int* gridLimit);

// Inserts the value into the ascending list unless a knot lies within 1e-8 of it. 0.
KvStatus InsertKnotValue(KvgArrayOfDouble& knots, const double& value);
// i0: the last knot nearly at or below a; i1: the last knot, from there on, nearly at or below b. -1 when the first
// knot already lies above a.
KvStatus FindKnotSpanRange(const KvgArrayOfDouble& knots, const double& a, const double& b, unsigned int& i0,
                           unsigned int& i1);
// The grid cells of a cell that spans several knot intervals in some direction appended to out (recut set);
// nothing appended and recut clear otherwise. FindKnotSpanRange's failure is returned.
KvStatus RecutCellAlongKnots(const KvgBox2d& cell, const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                             bool& recut, KvgArrayOfBox2d& out);
// The 16 Hermite poles (u-major, 4 i + j) of the cell from the corner points, tangents and twists (one-sided, the
// twist 0 and then all derivatives 0 where an order cannot be evaluated). The corner Evaluate's failure.
KvStatus ComputeBicubicCellPatch(const KvgSurface& surface, const KvgBox2d& cell, KvgArrayOfVector3d& poles);
// The cell's patch as a one-span bicubic B-spline surface (count 0).
KvStatus MakeCellBSplinePatch(const KvgSurface& surface, const KvgBox2d& cell, KvgBSplineSurface** patch);
// The largest squared distance between patch and surface at the 21 test positions of the cell.
KvStatus MeasureCellPatchError(const KvgSurface& surface, const KvgBSplineSurface& patch, const KvgBox2d& cell,
                               double& largestSquared);
// Whether the cell's patch stays within the tolerance at the 21 test positions; when not, preferU tells whether
// the u halves fit better than the v halves (a tie prefers v).
KvStatus TestCellPatch(const KvgSurface& surface, const KvgBox2d& cell, const double* tolerance, bool& accepted,
                       bool& preferU);
// Where to split: at the middle existing knot of a direction (preferred first) in which the cell spans several
// knot intervals, else at the cell's midpoint in the preferred direction.
KvStatus ChooseCellSplit(const KvgBox2d& cell, const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                         bool preferU, double& knot, bool& inU);
// Tests the cell; a rejected cell is split (its knot inserted) and its two halves queued.
KvStatus RefineCell(const KvgSurface& surface, const KvgBox2d& cell, KvgArrayOfDouble& uKnots, KvgArrayOfDouble& vKnots,
                    const double* tolerance, KvgArrayOfBox2d& queue);
