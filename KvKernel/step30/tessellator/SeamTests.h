// Numeric helpers of the loop sampling on closed faces: 3D tolerances as (u,v) steps, seam tests on a (u,v) box,
// the nearer bound, period jumps and shifts, snapping into the box, and a co-edge's end points on its curve.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgArrayOfTessSample;
class KvgCurve;
class KvgSurface;
struct KvgBox2d;
struct KvgInterval;

// A tolerance pair: x holds the u tolerance, y the v tolerance.

// The (u,v) step that the 3D tolerance t stands for on the surface over the box, closed in u and/or v. With the
// body tolerance in use, from the first derivatives at a box corner or side midpoint, kept within 1% of the box
// extent (0.1% when below 1e-6); otherwise from the surface's own domain size (scaled by 1 / radius for a
// cylinder and by the torus's largest circumference).
double ComputeParameterTolerance(const KvgSurface& surface, double t, const KvgBox2d& box, bool closedU, bool closedV);
// The seam tolerance t scaled by the share of the surface's domain that the samples' (u,v) box covers; t itself
// for small shares.
double ComputeSeamTolerance(const KvgSurface& surface, double t, bool closedU, bool closedV,
                            const KvgArrayOfTessSample& samples);
// onU / onV become 1 when some point lies within the tolerance of a u / v bound of the box; answers onU or onV.
bool FindPointsOnBoxBoundary(const KvgArrayOfVector2d& points, const KvgBox2d& box, std::uint8_t& onU,
                             std::uint8_t& onV, double tolerance);
// Whether some point lies within the pair's tolerance of a checked bound of the box; the single tolerance is not
// read.
bool AnyPointOnSeam(const KvgArrayOfVector2d& points, bool checkU, bool checkV, const KvgBox2d& box,
                    double unusedTolerance, const KvgVector2d& tolerances);
// Whether (u,v) lies within the tolerance of a checked bound of the box.
bool IsOnSeam(const KvgVector2d& uv, bool checkU, bool checkV, const KvgBox2d& box, double tolerance);
// IsOnSeam with the pair's u tolerance for u and v tolerance for v; the single tolerance is not read.
bool IsOnSeamPerDirection(const KvgVector2d& uv, bool checkU, bool checkV, const KvgBox2d& box, double unusedTolerance,
                          const KvgVector2d& tolerances);
// True, inverting the u flag (else the v flag), when the step from previous to current is shorter shifted by one
// box width in that direction.
bool DetectPeriodJump(const KvgVector2d& previous, const KvgVector2d& current, const KvgBox2d& box, bool& uFlag,
                      bool& vFlag);
// Snaps a coordinate lying outside the box by at most 1e-6 times the u width onto its bound (false) and reports a
// farther one as outside (true); u first, v only when u is inside.
bool SnapToDomainBox(const KvgBox2d& box, KvgVector2d& uv);
// The bound nearer to x into out (true), unless the two distances differ by less than the tolerance (false, out
// untouched).
bool PickNearerBound(double x, double a, double b, double tolerance, double& out);
// a when x is strictly nearer to a, else b.
double NearerBound(double x, double a, double b);
// The travel from a to b: -p or +p when b lies nearer to a shifted by +p or -p, else b - a.
double PeriodShift(double period, double a, double b);
// The curve point at the interval's end (orientation 1) or start (the curve's range when no interval is given).
// Always 0.
int EvaluateCoEdgeEndPoint(const KvgCurve& curve, std::uint8_t orientation, KvgVector3d& point,
                           const KvgInterval* interval);
// The curve point at the interval's start (orientation 1) or end. Always 0.
int EvaluateCoEdgeStartPoint(const KvgCurve& curve, std::uint8_t orientation, KvgVector3d& point,
                             const KvgInterval* interval);
