#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"

#include <cmath>

namespace {

constexpr double kNullSquared = 1e-24;
constexpr double kStraightRadius = 1000.0;

KvgVector3d Unit(const KvgVector3d& v) {
    const double squared = v.SquaredLength();
    if (squared < kNullSquared)
        return KvgVector3d{0.0, 0.0, 0.0};
    return v * (1.0 / std::sqrt(squared));
}

} // namespace

KvgIntersectionCurve::KvgIntersectionCurve() = default;

KvgIntersectionCurve::~KvgIntersectionCurve() = default;

double KvgIntersectionCurve::EstimateArcRadius(const KvgVector3d& p0, const KvgVector3d& p1, const KvgVector3d& t0,
                                               const KvgVector3d& t1) {
    const KvgVector3d chord = p1 - p0;
    if (chord.SquaredLength() < kNullSquared)
        return kStraightRadius;
    const KvgVector3d u = Unit(chord);
    KvgVector3d m = t0.Cross(u);
    if (m.SquaredLength() < kNullSquared)
        m = t1.Cross(u);
    if (m.SquaredLength() < kNullSquared)
        return kStraightRadius;
    m = Unit(m);
    const KvgVector3d w = t1 - m * t1.Dot(m);
    const KvgVector3d d0 = Unit(t0.Cross(m));
    const KvgVector3d d1 = Unit(w.Cross(m));
    if (d0.Cross(d1).SquaredLength() < kNullSquared)
        return kStraightRadius;
    // Closest approach of p0 + s d0 and p1 + r d1.
    const double a = d0.Dot(d0);
    const double b = d0.Dot(d1);
    const double c = d1.Dot(d1);
    const double d = d0.Dot(p0 - p1);
    const double e = d1.Dot(p0 - p1);
    const double denominator = a * c - b * b;
    const double s = (b * e - c * d) / denominator;
    const double r = (a * e - b * d) / denominator;
    return (std::fabs(s) + std::fabs(r)) / 2.0;
}

void KvgIntersectionCurve::ComputeSegmentRadii() {
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n == 0)
        return;
    if (n == 1) {
        chartPoints[0].curvatureRadius = 0.001;
        return;
    }
    for (int i = 1; i < n; ++i)
        chartPoints[i - 1].curvatureRadius = EstimateArcRadius(chartPoints[i - 1].point, chartPoints[i].point,
                                                               chartPoints[i - 1].tangent, chartPoints[i].tangent);
    chartPoints[n - 1].curvatureRadius = chartPoints[n - 2].curvatureRadius;
    if (n < 3)
        return;
    if (endLimit.kind == 1)
        chartPoints[n - 2].curvatureRadius = chartPoints[n - 1].curvatureRadius = chartPoints[n - 3].curvatureRadius;
    if (startLimit.kind == 1)
        chartPoints[1].curvatureRadius = chartPoints[0].curvatureRadius = chartPoints[2].curvatureRadius;
}
