// Small analytic surfaces about the z axis (cylinder, cone, sphere, torus) answering the public surface queries
// directly, for topology tests that need closed directions, poles and apexes.
#pragma once

#include "KvKernel/KvKGeom/KvgSurface.h"

// u is the angle about z over [0, 2 pi] in every kind. Cylinder: (r cos u, r sin u, v), v in [0, 1]. Cone (apex at
// the origin, half-angle pi/4): v (sin a cos u, sin a sin u, cos a), v in [0, 1]. Sphere: r (cos v cos u, cos v sin u,
// sin v), v in [-pi/2, pi/2]. Torus: ((R + r cos v) cos u, (R + r cos v) sin u, r sin v), v in [0, 2 pi].
class TestAnalyticSurface : public KvgSurface {
public:
    enum class Kind { Cylinder, Cone, Sphere, Torus };

    explicit TestAnalyticSurface(Kind kind, double radius = 1.0, double minorRadius = 0.25)
        : m_kind(kind), m_radius(radius), m_minor(minorRadius) {}
    TestAnalyticSurface(const TestAnalyticSurface& other) = default;

    KvStatus Clone(KvgSurface** out) const override;
    bool IsClosed(bool uDirection, const double* tolerance = nullptr) const override;
    KvStatus Evaluate(const KvgVector2d& uv, KvgVector3d& point) const override;
    // Order 0 only (22 beyond).
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                 KvgVector3d* derivatives, bool sideU = true, bool sideV = true) const override;
    KvStatus GetDomain(KvgBox2d& domain) const override;

private:
    Kind m_kind;
    double m_radius;
    double m_minor;
};
