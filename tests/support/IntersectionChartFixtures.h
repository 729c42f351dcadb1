// Exact intersection-curve charts built from closed forms, and a surface wrapper that counts its evaluations.
#pragma once

#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

#include <functional>
#include <memory>

// Forwards the evaluation, normal, projection and domain slots to another surface and counts the calls.
class CountingSurface : public KvgSurface {
public:
    explicit CountingSurface(KvgSurface* inner);
    ~CountingSurface() override;
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                 KvgVector3d* derivatives, bool sideU = true, bool sideV = true) const override;
    KvStatus EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extrapolate,
                            KvgVector3d& normal) const override;
    KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance, double tolerance,
                             bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                             const double* toleranceOverride = nullptr) const override;
    KvStatus ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed, double tolerance,
                          bool withinTolerance, bool extrapolate, bool& found, KvgSurfaceProjection& projection,
                          bool noRefine) const override;
    KvStatus GetDomain(KvgBox2d& domain) const override;

    KvgSurface* inner;
    mutable int calls = 0;
};

// A curve point at a parameter, from a closed form.
using ClosedForm = std::function<KvgVector3d(double)>;

// The chart of the intersection of two surfaces at the given parameters: points from the closed form, pairs by
// projection, tangents N1 x N2 turned along the curve, parameterPerLength of every segment and kind 7. The
// mapping is periodic when the chart closes; the segment radii are computed. The surfaces may be wrapped in
// CountingSurface (counted).
std::unique_ptr<KvgIntersectionCurve> MakeChartCurve(KvgSurface* s1, KvgSurface* s2, const ClosedForm& curve, double t0,
                                                     double t1, int count, bool counted = false);

// The charts are dense enough that the chords lie within 0.003 of the curve, the curve tolerance they are given:
// the drift allowance of the refinement and the reach of a chord in the projection.
// Fixture A: plane z = 0.5 and cylinder r 2 about Z, parameter = arc length; full (closed) or half circle.
std::unique_ptr<KvgIntersectionCurve> MakeCircleChart(bool full, int count, bool counted = false);
// Fixture B: cylinders r 2 about Z and r 1.5 about X, the loop x > 0 parameterised by the angle on the second.
std::unique_ptr<KvgIntersectionCurve> MakeTwoCylinderChart(int count);
// Fixture C: plane x = 0 and the unit sphere, the great circle through both poles, closed.
std::unique_ptr<KvgIntersectionCurve> MakePolarCircleChart(int count);
// The surfaces of the fixtures.
KvgSurface* MakePlaneSurface(const KvgVector3d& origin, const KvgVector3d& x, const KvgVector3d& y);
KvgSurface* MakeCylinderSurface(const KvgVector3d& x, const KvgVector3d& y, double radius);
