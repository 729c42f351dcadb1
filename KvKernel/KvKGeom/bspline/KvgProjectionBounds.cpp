/*
 * Works out the bounding spheres and cones by which a projection search passes over tree nodes,
 * and settles a leaf split's memory estimate. Both unions treat the two bounds as intervals, along
 * a line for spheres and along an arc for cones, and take the midpoint and half-length of the
 * joint interval. The foot-point test has two steps: PointSeesWholeSphere must return false before
 * its d and alpha go to ConeAdmitsFootPoint.
 */
#include "KvKernel/KvKGeom/bspline/KvgProjectionBounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHalfPi = 1.5707963267948966;

} // namespace

double ClampUnit(double x) {
    return std::clamp(x, -1.0, 1.0);
}

void UniteSpheres(const KvgVector3d& c1, double r1, const KvgVector3d& c2, double r2, KvgVector3d& centre,
                  double& radius) {
    const KvgVector3d line = c2 - c1;
    const double d = line.Length();
    KvgVector3d e = line;
    if (!e.Normalize())
        e = KvgVector3d{};
    // With c1 at 0, radii 1 and 1 and d = 4 give the interval [-1, 5]: centre 2 along e, radius 3.
    const double lo = std::min(-r1, d - r2);
    const double hi = std::max(r1, d + r2);
    centre = c1 + (0.5 * (lo + hi)) * e;
    radius = 0.5 * (hi - lo);
}

void UniteCones(const KvgVector3d& a1, double h1, const KvgVector3d& a2, double h2, KvgVector3d& axis, double& angle) {
    const double cosine = a1.Dot(a2);
    const double x = std::acos(ClampUnit(cosine));
    const double lo = std::min(-h1, x - h2);
    const double hi = std::max(h1, x + h2);
    KvgVector3d n = a1.Cross(a2);
    if (n.Normalize()) {
        const KvgVector3d p = n.Cross(a1);
        const double m = 0.5 * (lo + hi);
        axis = std::cos(m) * a1 + std::sin(m) * p;
        angle = 0.5 * (hi - lo);
    } else if (cosine > 0.0) {
        axis = a1;
        angle = std::max(h1, h2);
    } else {
        axis = KvgVector3d{1.0, 0.0, 0.0};
        angle = M_PI;
    }
}

bool PointSeesWholeSphere(const KvgVector3d& centre, double radius, const KvgVector3d& point, KvgVector3d& v, double& d,
                          double& alpha) {
    v = centre - point;
    d = v.Length();
    // Returning here leaves alpha unset and, for a radius of 0 or more, keeps d = 0 out of the
    // division.
    if (radius >= d)
        return true;
    alpha = std::asin(ClampUnit(radius / d));
    return v.SquaredLength() <= 1e-24;
}

bool ConeAdmitsFootPoint(const KvgVector3d& axis, double angle, const KvgVector3d& v, double d, double alpha) {
    const double beta = std::acos(ClampUnit(axis.Dot(v) / d));
    // With alpha 0.1 and angle 0.2, beta 1.3 spans 1.0 to 1.6 and holds the right angle; beta 1.2
    // ends at 1.5 and does not.
    return beta - alpha - angle <= kHalfPi && beta + alpha + angle >= kHalfPi;
}

void SphereDistanceWindow(const KvgVector3d& centre, double radius, const KvgVector3d& point, double& lo, double& hi) {
    const double d = (point - centre).Length();
    lo = std::max(0.0, d - radius);
    hi = d + radius;
}

std::uint32_t SaturatedBytes(std::uint64_t bytes) {
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

KvStatus FinishSplit(KvStatus split, std::uint64_t grown, std::uint32_t& estimate) {
    constexpr std::uint64_t kTreeMemoryLimit = 0x25800000u;
    if (split != kKvOk)
        return split;
    estimate = SaturatedBytes(grown);
    return grown > kTreeMemoryLimit ? kKvSevere : kKvOk;
}
