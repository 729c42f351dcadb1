// Quintic Hermite interpolation: C2 curves through positions and first and second derivatives, and surfaces
// Hermite in u and one quintic span in v.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"

#include <vector>

class KvgBSplineCurve;
class KvgBSplineSurface;
struct KvgBasisTable;

// Degree 5 over the data parameters whose neighbourhood meets [a, b] (knots of multiplicity 3 inside, 6 at the
// ends), matching position and first and second derivative at each kept parameter. unused plays no part; a
// dimension of 1 is taken as 2. -1 for arrays of different counts or fewer than two; 20 for fewer than two kept
// parameters or a singular system; else CreateBSplineCurve's status.
KvStatus InterpolateBSplineCurve(unsigned int dimension, const KvgArrayOfDouble& parameters, const void* unused,
                                 const KvgArrayOfVector3d& points, const KvgArrayOfVector3d& firstDerivatives,
                                 const KvgArrayOfVector3d& secondDerivatives, double a, double b,
                                 KvgBSplineCurve** out);
// The degree (5, 5) surface over the u parameters (multiplicities 6, 3, ..., 3, 6) and one v span over the box:
// the right-hand sides hold 18 vectors per u parameter (values at the six v samples, then first and then second u
// derivatives; the last parameter second derivatives first) and receive the poles. The surface's domain is the
// box. -1 for a count other than 18 k or a singular system; 20 for fewer than two parameters; else the factory's
// or the restriction's status.
KvStatus FitBSplineSurface(KvgArrayOfVector3d& rightHandSides, const KvgArrayOfDouble& uParameters, const KvgBox2d& box,
                           KvgBSplineSurface** out);
// The curve's 3k x 3 collocation rows from a degree-5 basis table of order 2: for parameter i its value, first
// and second derivative rows (reversed for the last one), three coefficients each from column 3 i: the span's
// functions 0 to 2, or for the last parameter the last span's functions 3 to 5. 0.
KvStatus AssembleHermiteRows(unsigned int k, const KvgBasisTable& table, std::vector<double>& coefficients,
                             std::vector<int>& firstColumns);
