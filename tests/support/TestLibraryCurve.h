// A curve that evaluates an Open CASCADE curve as its local primitives, for sampling oracle curves in tests.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"

#include <Geom_Curve.hxx>

// Own parameter = the library curve's parameter; the user mapping is plain over [t0, t1] with a = 1, b = 0.
class TestLibraryCurve : public KvgCurve {
public:
    TestLibraryCurve(const Handle(Geom_Curve)& curve, double t0, double t1);
    TestLibraryCurve(const TestLibraryCurve& other) = default;

    KvStatus Clone(KvgCurve** out) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders 0 to 3; -1 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;

private:
    Handle(Geom_Curve) m_curve;
};
