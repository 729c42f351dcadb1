// The checks of a bicubic grid approximation against the surface it approximates.
#pragma once

class KvgSurface;
struct KvgBox2d;

// ApproximateSurfaceByBSpline of the surface over the box at the tolerance: a non-rational bicubic with the
// multiplicities 4, 3, ..., 3, 4 of a C1 piecewise-Hermite surface, within the tolerance at the test positions of
// every cell of its grid and within twice the tolerance on a 101 x 101 grid of the box.
void ExpectBicubicApproximation(const KvgSurface& surface, const KvgBox2d& box, double tol, const char* name);
