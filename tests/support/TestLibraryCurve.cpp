#include "TestLibraryCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"

#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace {
KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}
} // namespace

TestLibraryCurve::TestLibraryCurve(const Handle(Geom_Curve)& curve, double t0, double t1) : m_curve(curve) {
    SetParam1d(KvgParam1d(KvgInterval(t0, t1), 1.0, 0.0));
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
    m_curve->D3(s, p, d1, d2, d3);
    const KvgVector3d table[4] = {V(p.XYZ()), V(d1.XYZ()), V(d2.XYZ()), V(d3.XYZ())};
    for (int k = 0; k <= order; ++k)
        out[k] = table[k];
    return kKvOk;
}
