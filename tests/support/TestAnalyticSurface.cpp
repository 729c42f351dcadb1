/*
 * Evaluates a cylinder, cone, sphere or torus from closed formulas, with the kind fixed at
 * construction choosing the branch in each query. Order-0 derivative requests go through Evaluate,
 * so both routes give the same point. Evaluation does not clamp uv to the box from GetDomain.
 */
#include "TestAnalyticSurface.h"

#include <cmath>

KvStatus TestAnalyticSurface::Clone(KvgSurface** out) const {
    *out = new TestAnalyticSurface(*this);
    return kKvOk;
}

bool TestAnalyticSurface::IsClosed(bool uDirection, const double*) const {
    return uDirection || m_kind == Kind::Torus;
}

KvStatus TestAnalyticSurface::Evaluate(const KvgVector2d& uv, KvgVector3d& point) const {
    const double cu = std::cos(uv.x), su = std::sin(uv.x);
    switch (m_kind) {
    case Kind::Cylinder:
        point = KvgVector3d{m_radius * cu, m_radius * su, uv.y};
        break;
    case Kind::Cone: {
        // Here v is the distance from the apex along the slant and the radius is not used: v = 1
        // gives a ring of radius and height about 0.707, and v = 0 gives the origin for any u.
        const double s = std::sin(M_PI / 4), c = std::cos(M_PI / 4);
        point = KvgVector3d{uv.y * s * cu, uv.y * s * su, uv.y * c};
        break;
    }
    case Kind::Sphere:
        point = KvgVector3d{m_radius * std::cos(uv.y) * cu, m_radius * std::cos(uv.y) * su, m_radius * std::sin(uv.y)};
        break;
    case Kind::Torus: {
        const double rho = m_radius + m_minor * std::cos(uv.y);
        point = KvgVector3d{rho * cu, rho * su, m_minor * std::sin(uv.y)};
        break;
    }
    }
    return kKvOk;
}

KvStatus TestAnalyticSurface::EvaluateDerivatives(const KvgVector2d& uv, int order, double, bool,
                                                  KvgVector3d* derivatives, bool, bool) const {
    if (order != 0)
        return 22;
    return Evaluate(uv, derivatives[0]);
}

KvStatus TestAnalyticSurface::GetDomain(KvgBox2d& domain) const {
    switch (m_kind) {
    case Kind::Cylinder:
    case Kind::Cone:
        domain = KvgBox2d(0.0, 0.0, 2 * M_PI, 1.0);
        break;
    case Kind::Sphere:
        // The arguments run uMin, vMin, uMax, vMax; the two v ends are the poles.
        domain = KvgBox2d(0.0, -M_PI / 2, 2 * M_PI, M_PI / 2);
        break;
    case Kind::Torus:
        domain = KvgBox2d(0.0, 0.0, 2 * M_PI, 2 * M_PI);
        break;
    }
    return kKvOk;
}
