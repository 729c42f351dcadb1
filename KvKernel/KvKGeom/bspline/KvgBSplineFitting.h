// Exact B-spline interpolation: multiplicities, knot vectors, basis tables, the banded solve and cubic curves
// through points with optional tangents.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"

#include <vector>

class KvgBSplineCurve;

// Basis functions and their derivatives at a list of parameters: value (d, i, j) is the d-th derivative at
// parameter i of the j-th non-zero function of the span that holds it (the span to its right; the last span at
// the end); firstPole[i] is the 1-based index of that span's first function.
struct KvgBasisTable {
    unsigned int order = 0;  // highest derivative order
    unsigned int degree = 0; // p: p + 1 functions a row
    unsigned int count = 0;  // parameters
    std::vector<double> values;
    std::vector<int> firstPole;

    double& At(unsigned int d, unsigned int i, unsigned int j) { return values[(d * count + i) * (degree + 1) + j]; }
    double At(unsigned int d, unsigned int i, unsigned int j) const {
        return values[(d * count + i) * (degree + 1) + j];
    }
};

// count multiplicities: the first and last (the only one for count 1) the end multiplicity, the others the inner
// one. -1 when out is not empty.
KvStatus MakeMultiplicities(unsigned int endMultiplicity, unsigned int innerMultiplicity, unsigned int count,
                            KvgArrayOfUInt& out);
// The flat knot vector (the sum of the multiplicities long): by values, each value repeated by its multiplicity;
// otherwise by averaging the data parameters, p = first multiplicity - 1: p + 1 copies of each end and the means
// of p consecutive interior parameters between them. 0.
KvStatus ExpandKnots(const KvgArrayOfUInt& mults, const KvgArrayOfDouble& values, KvgArrayOfDouble& flatKnots,
                     bool byValues);
// The basis table of order r and degree p at the parameters; firstPoles (when given) receives the first-pole
// indices too. -1 when the library reports an error.
KvStatus EvaluateBasisDerivatives(unsigned int order, unsigned int degree, const KvgArrayOfDouble& parameters,
                                  const KvgArrayOfDouble& flatKnots, KvgBasisTable& table,
                                  std::vector<int>* firstPoles = nullptr);
// Solves the n x n banded system in place: row i holds w coefficients for columns firstColumns[i] on (columns from
// n on ignored); the right-hand sides are 3-D and receive the solution. L D U without pivoting over the profile.
// -1 for a system without off-diagonal entries or bad sizes; 20 for a zero or non-finite pivot.
KvStatus SolveBandedSystem(unsigned int n, unsigned int w, const std::vector<int>& firstColumns,
                           const std::vector<double>& coefficients, KvgArrayOfVector3d& rightHandSides);
// The cubic through the points, with a tangent at each point when tangents are given (C1, doubled interior knots
// at the parameters) or C2 through knot averaging without; three points give a quadratic, two a segment. Chord
// length parameters over [0, 1] when none are given; a given parameter array comes back holding the curve's
// distinct knots. -1 for tangents neither 0 nor n in number or a parameter count other than n; 20 for fewer than
// two points, a zero chord length, parameters that do not increase or a singular system; else
// CreateBSplineCurve's status.
KvStatus FitBSplineCurve(unsigned int dimension, const KvgArrayOfVector3d& points, const KvgArrayOfVector3d* tangents,
                         KvgBSplineCurve** out, KvgArrayOfDouble* parameters = nullptr);
// The quadratic Bezier through three points, the middle one reached at s = (t1 - t0) / (t2 - t0) of the given
// parameters, or at the chord-length fraction over [0, d1 + d2]. 20 when s is not inside (0, 1).
KvStatus InterpolateQuadraticBSpline(unsigned int dimension, const KvgArrayOfVector3d& points, KvgBSplineCurve** out,
                                     const KvgArrayOfDouble* parameters = nullptr);
