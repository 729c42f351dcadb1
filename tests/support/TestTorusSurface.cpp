#include "TestTorusSurface.h"

#include <cmath>

namespace {
// The k-th derivative of cos and of sin at x.
double CosDerivative(double x, int k) {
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

KvStatus TestTorusSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool, bool, bool,
                                                    double, bool, KvgVector3d* derivatives) const {
    for (int i = 0; i <= orderU; ++i) {
        for (int j = 0; j <= orderV; ++j) {
            // d^j/dv^j of the distance from the axis, and of the height.
            const double rho = j == 0 ? m_major + m_minor * std::cos(own.y) : m_minor * CosDerivative(own.y, j);
            const double height = i == 0 ? m_minor * SinDerivative(own.y, j) : 0.0;
            derivatives[i * (orderV + 1) + j] =
                KvgVector3d{rho * CosDerivative(own.x, i), rho * SinDerivative(own.x, i), height};
        }
    }
    return kKvOk;
}
