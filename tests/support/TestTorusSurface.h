// A torus made only of local primitives, for testing the surface base against an independent oracle.
#pragma once

#include "KvKernel/KvKGeom/KvgSurface.h"

// The local torus ((R + r cos v) cos u, (R + r cos v) sin u, r sin v) about the local z axis, own u and v in
// radians. No mappings are set: the test gives them (GetParam2d().SetParams).
class TestTorusSurface : public KvgSurface {
public:
    TestTorusSurface(double major, double minor) : m_major(major), m_minor(minor) {}
    TestTorusSurface(const TestTorusSurface& other) = default;

    double GetMajorRadius() const { return m_major; }
    double GetMinorRadius() const { return m_minor; }

    KvStatus Clone(KvgSurface** out) const override;
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Every order: entry i (orderV + 1) + j is the derivative of order i in u and j in v.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // The circles of the torus (TestCircleCurve) with a periodic mapping over [0, 2 pi]: the own u fixed gives the
    // circle of radius r about the tube's centre, the own v fixed the circle of radius R + r cos v about the axis.
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;

private:
    double m_major;
    double m_minor;
};
