// A cylinder made only of local primitives, for testing solvers on a closed direction against an independent oracle.
#pragma once

#include "KvKernel/KvKGeom/KvgSurface.h"

// The local cylinder (r cos u, r sin u, v) about the local z axis, own u in radians. No mappings are set: the test
// gives them (GetParam2d().SetParams).
class TestCylinderSurface : public KvgSurface {
public:
    explicit TestCylinderSurface(double radius) : m_radius(radius) {}
    // The same in the frame given by origin, X and Y.
    TestCylinderSurface(double radius, const KvgVector3d& origin, const KvgVector3d& xDirection,
                        const KvgVector3d& yDirection)
        : KvgSurface(origin, xDirection, yDirection), m_radius(radius) {}
    TestCylinderSurface(const TestCylinderSurface& other) = default;

    KvStatus Clone(KvgSurface** out) const override;
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Every order: entry i (orderV + 1) + j is the derivative of order i in u and j in v.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // The box of the sampled part, widened by the radius's chord error.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;

private:
    double m_radius;
};
