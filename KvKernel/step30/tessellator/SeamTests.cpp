/*
 * Provides the numeric helpers for faces that close on themselves: tolerances in parameter space,
 * tests for points on a bound, detection of period jumps, choice between two bounds, and the end
 * points of co-edges. A caller typically derives a tolerance with ComputeParameterTolerance and
 * passes it to the seam tests, which share NearBound, and to PickNearerBound. The functions keep
 * no state of their own, but the parameter tolerance depends on the current body-tolerance
 * setting.
 */
#include "KvKernel/step30/tessellator/SeamTests.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A surface that cannot report its domain yields 0.
double DomainSize(const KvgSurface& surface, bool uDirection) {
    KvgBox2d domain;
    if (surface.GetDomain(domain) != kKvOk)
        return 0.0;
    return uDirection ? domain.uMax - domain.uMin : domain.vMax - domain.vMin;
}

// The comparison is strict, so a tolerance of 0 matches nothing, not even a point exactly on a
// bound. Points slightly outside the box match as well.
bool NearBound(double x, double lo, double hi, double tolerance) {
    return std::fabs(x - lo) < tolerance || std::fabs(x - hi) < tolerance;
}

// Step 1 of the body-tolerance regime: the point and the derivative that stands for the closed direction(s).
double DerivativeLength(const KvgSurface& surface, const KvgBox2d& box, bool closedU, bool closedV) {
    const KvgVector2d size = box.GetSize();
    KvgVector2d uv{box.uMin, box.vMin};
    if (closedU && !closedV)
        uv.y = box.vMin + 0.5 * size.y;
    else if (closedV && !closedU)
        uv.x = box.uMin + 0.5 * size.x;
    KvgVector3d d[4];
    // A failed evaluation counts as a vanishing derivative: the result then falls back to a share of the box.
    if (surface.EvaluateDerivatives(uv, 1, *GetTessellationGranularity(), false, d) != kKvOk)
        return 0.0;
    if (closedU && !closedV)
        return d[2].Length();
    if (closedV && !closedU)
        return d[1].Length();
    return (0.5 * (d[1] + d[2])).Length();
}

} // namespace

// Converts the tolerance t into parameter units. With body tolerances it divides t by a derivative
// length and keeps the result in proportion to the box; otherwise it scales the domain size by t
// and a factor taken from the radii of cylinders and tori.
double ComputeParameterTolerance(const KvgSurface& surface, double t, const KvgBox2d& box, bool closedU, bool closedV) {
    const KvgVector2d size = box.GetSize();
    const bool uOnly = closedU && !closedV;
    const bool vOnly = closedV && !closedU;
    if (IsBodyToleranceUsed()) {
        const double length = DerivativeLength(surface, box, closedU, closedV);
        double r;
        if (length != 0.0)
            r = t / length;
        else
            r = uOnly ? 0.01 * size.x : vOnly ? 0.01 * size.y : t;
        const double e = uOnly ? size.x : vOnly ? size.y : std::min(size.x, size.y);
        // Caps the result at 1% of the extent and replaces a tiny one by 0.1% of it. With e = 1
        // and t = 0.01, a length of 2 gives 0.005, a length of 0.5 gives 0.02 and is cut to 0.01,
        // and a length of 1e5 gives 1e-7 and becomes 0.001.
        if (r > 0.01 * e)
            r = 0.01 * e;
        else if (r < 1e-6)
            r = 0.001 * e;
        return r;
    }

    double k = 1.0;
    if (surface.IsKindOf(KvgCylinder::kClassId)) {
        k = 1.0 / std::fabs(static_cast<const KvgCylinder&>(surface).GetRadius());
    } else if (surface.IsKindOf(KvgTorus::kClassId)) {
        const auto& torus = static_cast<const KvgTorus&>(surface);
        const double major = std::fabs(torus.GetMajorRadius());
        // The larger of the major radius and this value sets the scale: major 4 and minor 1 give c
        // = 3, so 4 is used; major 4 and minor 3 give c = 5, so 5 is used.
        const double c = std::fabs(torus.GetMinorRadius()) + 0.5 * major;
        k = major > c ? 1.0 / (kTwoPi * major) : 1.0 / (kTwoPi * c);
    }
    const double du = DomainSize(surface, true);
    const double dv = DomainSize(surface, false);
    if (uOnly)
        return du * t * k;
    if (vOnly)
        return dv * t * k;
    if (closedU && closedV)
        return std::min(du, dv) * t * k;
    // Neither direction is closed: the smaller box extent is the scale, paired with the domain
    // size of the same direction.
    const double a = std::fabs(size.x);
    const double b = std::fabs(size.y);
    double m = b > a ? a : b;
    const double domainSize = b > a ? du : dv;
    if (m >= domainSize)
        m = m / domainSize;
    return m * t;
}

double ComputeSeamTolerance(const KvgSurface& surface, double t, bool closedU, bool closedV,
                            const KvgArrayOfTessSample& samples) {
    KvgBox2d box;
    for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
        const KvTessSample& s = samples[static_cast<int>(i)];
        box.AddPoint(KvgVector2d{s.u, s.v}, i > 0);
    }
    // Without samples both extents count as zero.
    const double bu = samples.IsEmpty() ? 0.0 : box.uMax - box.uMin;
    const double bv = samples.IsEmpty() ? 0.0 : box.vMax - box.vMin;
    const double du = DomainSize(surface, true);
    const double dv = DomainSize(surface, false);
    double r;
    if (closedU && !closedV)
        r = std::fabs(bu) <= 1e-12 ? bv * t / dv : bu * t / du;
    else if (closedV && !closedU)
        r = std::fabs(bv) <= 1e-12 ? bu * t / du : bv * t / dv;
    else if (std::fabs(bu) < 1e-12)
        r = bv / dv;
    else if (std::fabs(bv) < 1e-12)
        r = bu / du;
    else
        r = bv > bu ? bv / dv : bu / du;
    // A very small factor would shrink the tolerance to almost nothing, so t is returned
    // unchanged; the same holds for any reduction once t is at most 1e-6.
    if ((r < 1.0 && t <= 1e-6) || r < 0.0001)
        return t;
    return t * r;
}

// The flags are gathered over all points, so onU and onV may come from two different ones.
bool FindPointsOnBoxBoundary(const KvgArrayOfVector2d& points, const KvgBox2d& box, std::uint8_t& onU,
                             std::uint8_t& onV, double tolerance) {
    onU = onV = 0;
    for (const KvgVector2d& p : points) {
        if (NearBound(p.x, box.uMin, box.uMax, tolerance))
            onU = 1;
        if (NearBound(p.y, box.vMin, box.vMax, tolerance))
            onV = 1;
    }
    return onU || onV;
}

// The unnamed scalar is not used; only the tolerances per direction count.
bool AnyPointOnSeam(const KvgArrayOfVector2d& points, bool checkU, bool checkV, const KvgBox2d& box, double,
                    const KvgVector2d& tolerances) {
    for (const KvgVector2d& p : points) {
        if (IsOnSeamPerDirection(p, checkU, checkV, box, 0.0, tolerances))
            return true;
    }
    return false;
}

bool IsOnSeam(const KvgVector2d& uv, bool checkU, bool checkV, const KvgBox2d& box, double tolerance) {
    return IsOnSeamPerDirection(uv, checkU, checkV, box, tolerance, KvgVector2d{tolerance, tolerance});
}

// A direction whose check is off is never tested, so a point on an open bound does not count as on
// a seam.
bool IsOnSeamPerDirection(const KvgVector2d& uv, bool checkU, bool checkV, const KvgBox2d& box, double,
                          const KvgVector2d& tolerances) {
    if (checkU && NearBound(uv.x, box.uMin, box.uMax, tolerances.x))
        return true;
    return checkV && NearBound(uv.y, box.vMin, box.vMax, tolerances.y);
}

// A jump is a step that gets shorter when the previous point is shifted by one box width: with
// width 10, a step from 9 to 1 measures 8, but only 2 from -1. The flag is inverted, not set, so
// callers must initialise it. A jump in u returns before v is tested.
bool DetectPeriodJump(const KvgVector2d& previous, const KvgVector2d& current, const KvgBox2d& box, bool& uFlag,
                      bool& vFlag) {
    const KvgVector2d size = box.GetSize();
    const double du = std::fabs(current.x - previous.x);
    if (du > std::fabs(current.x - (previous.x + size.x)) || du > std::fabs(current.x - (previous.x - size.x))) {
        uFlag = !uFlag;
        return true;
    }
    const double dv = std::fabs(current.y - previous.y);
    if (dv > std::fabs(current.y - (previous.y + size.y)) || dv > std::fabs(current.y - (previous.y - size.y))) {
        vFlag = !vFlag;
        return true;
    }
    return false;
}

// Returns true when a coordinate lies outside by more than the slack, and leaves it unchanged
// then. For u on 0..10 the slack is 1e-5: 10.000001 becomes 10 and gives false, 10.1 stays and
// gives true. v is looked at only when u is already within its bounds.
bool SnapToDomainBox(const KvgBox2d& box, KvgVector2d& uv) {
    // The u width gives the slack of both directions.
    const double slack = 1e-6 * (box.uMax - box.uMin);
    auto snap = [slack](double& x, double lo, double hi, bool& outside) {
        if (x < lo) {
            outside = lo - x > slack;
            if (!outside)
                x = lo;
            return true;
        }
        if (x > hi) {
            outside = x - hi > slack;
            if (!outside)
                x = hi;
            return true;
        }
        return false;
    };
    bool outside = false;
    if (snap(uv.x, box.uMin, box.uMax, outside))
        return outside;
    snap(uv.y, box.vMin, box.vMax, outside);
    return outside;
}

// Returns false and leaves out untouched when x is about midway: on 0..10 with tolerance 0.01, x =
// 5 is undecided while x = 3 gives 0.
bool PickNearerBound(double x, double a, double b, double tolerance, double& out) {
    const double da = std::fabs(x - a);
    const double db = std::fabs(x - b);
    if (std::fabs(da - db) < tolerance)
        return false;
    out = db > da ? a : b;
    return true;
}

// Unlike PickNearerBound this always decides; an exact tie goes to b.
double NearerBound(double x, double a, double b) {
    return std::fabs(x - b) > std::fabs(x - a) ? a : b;
}

// Returns the plain difference, or a whole period with the sign of the short way round when the
// step wraps. With period 10, 2 to 5 gives 3, 9 to 1 gives +10 and 1 to 9 gives -10, so a wrapped
// result is good for its sign, not its length.
double PeriodShift(double period, double a, double b) {
    const double x = b - a;
    if (std::fabs(x) > std::fabs(b - (a + period)))
        return -period;
    if (std::fabs(x) > std::fabs(b - (a - period)))
        return period;
    return x;
}

namespace {

// A given interval takes precedence over the curve's own range. If that range cannot be read, the
// point keeps the caller's value and the result is still 0.
int EvaluateCoEdgeBound(const KvgCurve& curve, bool atEnd, KvgVector3d& point, const KvgInterval* interval) {
    KvgInterval range;
    if (interval)
        range = *interval;
    else if (curve.GetRange(range) != kKvOk)
        return 0;
    const double t = atEnd ? range.max : range.min;
    const double tolerance = 5e-9;
    // The co-edge operations take the point whatever the evaluation reports.
    (void)curve.Evaluate(t, tolerance, true, point);
    return 0;
}

} // namespace

// Orientation 1 follows the curve, any other value runs against it: on the range 2..5 the end is
// at 5 for orientation 1 and at 2 otherwise.
int EvaluateCoEdgeEndPoint(const KvgCurve& curve, std::uint8_t orientation, KvgVector3d& point,
                           const KvgInterval* interval) {
    return EvaluateCoEdgeBound(curve, orientation == 1, point, interval);
}

int EvaluateCoEdgeStartPoint(const KvgCurve& curve, std::uint8_t orientation, KvgVector3d& point,
                             const KvgInterval* interval) {
    return EvaluateCoEdgeBound(curve, orientation != 1, point, interval);
}
