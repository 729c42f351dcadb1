// B-spline definitions for the tests and benchmarks, with their Open CASCADE twins as the oracle.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <random>
#include <vector>

class KvgBSplineSurface;

struct BSplineCurveDefinition {
    std::vector<KvgVector3d> poles;
    std::vector<double> weights; // empty: non-rational
    std::vector<double> knots;
    std::vector<unsigned int> mults;
    unsigned int degree = 1;
};

// Poles u-major: pole (i, j) at i x nV + j.
struct BSplineSurfaceDefinition {
    std::vector<KvgVector3d> poles;
    std::vector<double> weights;
    std::vector<double> uKnots, vKnots;
    std::vector<unsigned int> uMults, vMults;
    unsigned int uDegree = 1, vDegree = 1;
};

KvgArrayOfVector3d ToKernelArray(const std::vector<KvgVector3d>& values);
KvgArrayOfDouble ToKernelArray(const std::vector<double>& values);
KvgArrayOfUInt ToKernelArray(const std::vector<unsigned int>& values);

// The library curve or surface of the definition as it stands (periodic as asked).
Handle(Geom_BSplineCurve) MakeLibraryCurve(const BSplineCurveDefinition& definition, bool periodic = false);
Handle(Geom_BSplineSurface) MakeLibrarySurface(const BSplineSurfaceDefinition& definition);

KvgVector3d ToVector(const gp_Pnt& p);
KvgVector3d ToVector(const gp_Vec& v);

// The kernel surface of the definition (KvgBSplineSurface::Create), owned by the caller; null when it is refused.
KvgBSplineSurface* CreateKernelSurface(const BSplineSurfaceDefinition& definition);

// A random curve: poles in [-100, 100]^3, knot steps in [0.25, 1.25]; interior multiplicities given; clamped or
// unclamped (multiplicity 1 knots beyond) at each end; weights in [0.3, 3] when rational.
BSplineCurveDefinition MakeRandomCurve(std::mt19937& random, unsigned int degree, bool rational,
                                       const std::vector<unsigned int>& interiorMults, bool clampedStart,
                                       bool clampedEnd);

// The curves of the corpus file asy_curves_exact.prc (its three cubic Bezier edges and its rational quarter arc),
// from tests/fixtures/geometry/asy_curves_exact.curves.
std::vector<BSplineCurveDefinition> LoadCorpusCurves(const char* fixtureName);
// The B-spline surfaces of a fixture table (tests/fixtures/geometry/NAME.surfaces).
std::vector<BSplineSurfaceDefinition> LoadCorpusSurfaces(const char* fixtureName);
