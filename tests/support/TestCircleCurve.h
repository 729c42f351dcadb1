// A circle curve made only of local primitives, for testing the curve base against an independent oracle.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"

// The local circle (r cos s, r sin s, h) in its XY plane at height h. The local inversion answers the nearest and
// the farthest point (atan2 and atan2 + pi) in the own window [windowStart, windowStart + 2 pi); it has no local
// B-spline form, so conversions take the sampling fallback.
class TestCircleCurve : public KvgCurve {
public:
    explicit TestCircleCurve(double radius, double height = 0.0, double windowStart = 0.0)
        : m_radius(radius), m_height(height), m_windowStart(windowStart) {}
    TestCircleCurve(const TestCircleCurve& other) = default;

    double GetRadius() const { return m_radius; }
    double GetHeight() const { return m_height; }

    KvStatus Clone(KvgCurve** out) const override;
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders 0 to 3; -1 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // The tight box of the arc over the own interval.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CheckRange(const KvgInterval& own) override;

private:
    double m_radius;
    double m_height;
    double m_windowStart;
};
