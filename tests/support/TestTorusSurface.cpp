/*
 * Evaluates a torus and its partial derivatives from closed formulas, and hands out its parameter
 * circles as TestCircleCurve objects. A point of such a circle agrees with EvaluateLocal when the
 * circle's own parameter stands for the free direction.
 */
#include "TestTorusSurface.h"

#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "TestCircleCurve.h"

#include <cmath>

namespace {
// The k-th derivative of cos and of sin at x.
double CosDerivative(double x, int k) {
    // Differentiating a sine or cosine once advances its phase by a quarter turn, so one formula
    // covers any order k.
    return std::cos(x + k * M_PI / 2.0);
}
double SinDerivative(double x, int k) {
    return std::sin(x + k * M_PI / 2.0);
}
} // namespace

KvStatus TestTorusSurface::Clone(KvgSurface** out) const {
    *out = new TestTorusSurface(*this);
    return kKvOk;
}

KvStatus TestTorusSurface::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    const double rho = m_major + m_minor * std::cos(own.y);
    point = KvgVector3d{rho * std::cos(own.x), rho * std::sin(own.x), m_minor * std::sin(own.y)};
    return kKvOk;
}

KvStatus TestTorusSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                    const KvgLocalEvaluation&, double, KvgVector3d* derivatives) const {
    for (int i = 0; i <= orderU; ++i) {
        for (int j = 0; j <= orderV; ++j) {
            // d^j/dv^j of the distance from the axis, and of the height.
            const double rho = j == 0 ? m_major + m_minor * std::cos(own.y) : m_minor * CosDerivative(own.y, j);
            // The point is a product of a function of v and one of u in x and y, so their
            // derivatives multiply. The height has no u in it and vanishes for i > 0; the major
            // radius drops out of rho once j > 0.
            const double height = i == 0 ? m_minor * SinDerivative(own.y, j) : 0.0;
            derivatives[i * (orderV + 1) + j] =
                KvgVector3d{rho * CosDerivative(own.x, i), rho * SinDerivative(own.x, i), height};
        }
    }
    return kKvOk;
}

KvStatus TestTorusSurface::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    // With R = 3 and r = 1, fixing v = pi/2 gives a circle of radius 3 at height 1, already in
    // place about the axis. Fixing u gives the tube circle about the origin, which still has to be
    // moved.
    TestCircleCurve* circle = uDirection
                                  ? new TestCircleCurve(m_minor)
                                  : new TestCircleCurve(m_major + m_minor * std::cos(value), m_minor * std::sin(value));
    // A full turn cannot be refused.
    (void)circle->SetParam1d(KvgPeriodicParam1d(KvgInterval(0.0, 2.0 * M_PI), 0.0, 2.0 * M_PI));
    if (uDirection) {
        // The circle's X axis becomes the outward radial direction and its Y axis the torus axis,
        // with its centre at distance R. Its angle s then equals the torus's v.
        const KvgVector3d axis{std::cos(value), std::sin(value), 0.0};
        // The axes are orthonormal.
        (void)circle->SetTransform(KvgTransform(m_major * axis, axis, KvgVector3d{0.0, 0.0, 1.0}));
    }
    *curve = circle;
    return kKvOk;
}
