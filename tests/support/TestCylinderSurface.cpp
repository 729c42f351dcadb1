/*
 * Evaluates a cylinder and its partial derivatives from closed formulas in the own parameters, and
 * boxes a patch by sampling EvaluateLocal. The radius is its one shape value, and v is used
 * directly as the height.
 */
#include "TestCylinderSurface.h"

#include "KvKernel/KvKGeom/KvgOrientedBox.h"

#include <cmath>

KvStatus TestCylinderSurface::Clone(KvgSurface** out) const {
    *out = new TestCylinderSurface(*this);
    return kKvOk;
}

KvStatus TestCylinderSurface::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    point = KvgVector3d{m_radius * std::cos(own.x), m_radius * std::sin(own.x), own.y};
    return kKvOk;
}

KvStatus TestCylinderSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                       const KvgLocalEvaluation&, double,
                                                       KvgVector3d* derivatives) const {
    for (int i = 0; i <= orderU; ++i) {
        for (int j = 0; j <= orderV; ++j) {
            KvgVector3d d;
            // Each u derivative shifts the angle by a quarter turn, so i = 1 gives (-r sin u, r
            // cos u, 0). The height survives at i = 0 alone, since it does not depend on u.
            if (j == 0)
                d = KvgVector3d{m_radius * std::cos(own.x + i * M_PI / 2.0),
                                m_radius * std::sin(own.x + i * M_PI / 2.0), i == 0 ? own.y : 0.0};
            else if (i == 0 && j == 1)
                d = KvgVector3d{0.0, 0.0, 1.0};
            // The caller's array needs (orderU + 1)(orderV + 1) entries; with orderV = 2, the
            // mixed first derivative lands at index 4.
            derivatives[i * (orderV + 1) + j] = d;
        }
    }
    return kKvOk;
}

KvStatus TestCylinderSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
        const double u = box.uMin + (box.uMax - box.uMin) * i / kSteps;
        // The surface is straight in v, so the two v ends suffice and sampling is needed along u
        // alone.
        for (const double v : {box.vMin, box.vMax}) {
            KvgVector3d p;
            (void)EvaluateLocal(KvgVector2d{u, v}, 0.0, true, p); // the cylinder evaluates anywhere
            (void)out.AddPoint(p);                                // adding a point cannot fail
        }
    }
    return kKvOk;
}
