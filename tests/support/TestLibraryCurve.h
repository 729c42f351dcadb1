// A curve that evaluates an Open CASCADE curve as its local primitives, for sampling oracle curves in tests.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_Curve.hxx>

// Own parameter = the library curve's parameter; the user mapping is plain over [t0, t1] with a = 1, b = 0.
class TestLibraryCurve : public KvgCurve {
public:
    TestLibraryCurve(const Handle(Geom_Curve) & curve, double t0, double t1);
    TestLibraryCurve(const TestLibraryCurve& other) = default;

    KvStatus Clone(KvgCurve** out) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders 0 to 3; -1 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;

private:
    Handle(Geom_Curve) m_curve;
};

// The rational quarter circle of asy_curves_exact.prc (NURBS, degree 2, knots 0, 0, 0, 1, 1, 1, middle weight
// 1 / sqrt(2)), on the circle of the centre and radius below.
Handle(Geom_BSplineCurve) MakeFileQuarterCircle();
inline const KvgVector3d kFileQuarterCircleCentre{67.41169313243094, 8.090471133527778, 20.31603003174034};
inline constexpr double kFileQuarterCircleRadius = 51.35055379593655;

// A cubic over [0, 1] with one interior knot that bends out of every plane (poles from (0, 0, 0) to (4, 0, 0.25)).
Handle(Geom_BSplineCurve) MakeOffPlaneCubic();
