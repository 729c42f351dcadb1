/*
 * Wraps an Open CASCADE curve so that the curve base can evaluate it, and builds two B-splines to
 * wrap. Values and derivatives come straight from the library at the own parameter, without a
 * range check here. The library curve must not be null, because evaluation dereferences it.
 */
#include "TestLibraryCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace {
// Points and vectors of the library both offer XYZ(), so this one conversion serves positions and
// derivatives.
KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}
} // namespace

TestLibraryCurve::TestLibraryCurve(const Handle(Geom_Curve) & curve, double t0, double t1) : m_curve(curve) {
    (void)SetParam1d(KvgParam1d(KvgInterval(t0, t1), 1.0, 0.0)); // a plain mapping cannot be refused
}

KvStatus TestLibraryCurve::Clone(KvgCurve** out) const {
    *out = new TestLibraryCurve(*this);
    return kKvOk;
}

KvStatus TestLibraryCurve::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    local = V(m_curve->Value(s).XYZ());
    return kKvOk;
}

KvStatus TestLibraryCurve::EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const {
    if (order < 0 || order > 3)
        return kKvSevere;
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    // D3 runs even for order 0, so the wrapped curve must support third derivatives at s whatever
    // order is asked.
    m_curve->D3(s, p, d1, d2, d3);
    const KvgVector3d table[4] = {V(p.XYZ()), V(d1.XYZ()), V(d2.XYZ()), V(d3.XYZ())};
    for (int k = 0; k <= order; ++k)
        out[k] = table[k];
    return kKvOk;
}

Handle(Geom_BSplineCurve) MakeFileQuarterCircle() {
    TColgp_Array1OfPnt poles(1, 3);
    poles(1) = gp_Pnt(118.76224692836749, 8.090471133527778, 20.31603003174034);
    // The middle pole is where the end tangents meet, and its weight cos(pi/4) makes the arc
    // exact. The parameter is not proportional to the angle: 0.5 lies at 45 degrees, but 0.25 at
    // about 21.6.
    poles(2) = gp_Pnt(118.76224692836749, 59.44102492946434, 20.31603003174034);
    poles(3) = gp_Pnt(67.41169313243094, 59.44102492946434, 20.31603003174034);
    TColStd_Array1OfReal weights(1, 3);
    weights(1) = 1.0;
    weights(2) = 0.7071067811865476;
    weights(3) = 1.0;
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0;
    knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 3;
    mults(2) = 3;
    return new Geom_BSplineCurve(poles, weights, knots, mults, 2);
}

Handle(Geom_BSplineCurve) MakeOffPlaneCubic() {
    TColgp_Array1OfPnt poles(1, 5);
    poles(1) = gp_Pnt(0, 0, 0);
    poles(2) = gp_Pnt(1, 1, 0.5);
    poles(3) = gp_Pnt(2, -1, 1.5);
    poles(4) = gp_Pnt(3, 0.5, -0.5);
    poles(5) = gp_Pnt(4, 0, 0.25);
    TColStd_Array1OfReal knots(1, 3);
    knots(1) = 0.0;
    knots(2) = 0.5;
    knots(3) = 1.0;
    // The multiplicities must sum to poles + degree + 1, here 4 + 1 + 4 = 5 + 3 + 1. The single
    // interior knot leaves the curve C2 at 0.5, where the third derivative may jump.
    TColStd_Array1OfInteger mults(1, 3);
    mults(1) = 4;
    mults(2) = 1;
    mults(3) = 4;
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}
