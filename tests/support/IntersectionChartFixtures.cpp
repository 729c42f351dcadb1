/*
 * Builds intersection curves whose exact shape is known, so that tests can compare results with a
 * closed formula. The Make functions for circles and loops choose two surfaces and a formula, and
 * MakeChartCurve samples the formula into chart points with surface parameters, tangents and a
 * parameter mapping. On request it puts a counting wrapper around both surfaces, which forwards
 * calls and tallies the costly ones.
 */
#include "IntersectionChartFixtures.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"

#include <cmath>

CountingSurface::CountingSurface(KvgSurface* s) : inner(s) {
    // The reference is held for the wrapper's lifetime and given back in the destructor, so the
    // inner surface cannot go away while calls are forwarded to it.
    inner->AddReference();
}

CountingSurface::~CountingSurface() {
    inner->RemoveReference();
}

KvStatus CountingSurface::EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                              KvgVector3d* derivatives, bool sideU, bool sideV) const {
    // Counted before forwarding, so failed calls are included.
    ++calls;
    return inner->EvaluateDerivatives(uv, order, tolerance, extrapolate, derivatives, sideU, sideV);
}

KvStatus CountingSurface::EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extrapolate,
                                         KvgVector3d& normal) const {
    ++calls;
    return inner->EvaluateNormal(uv, tolerance, extrapolate, normal);
}

KvStatus CountingSurface::ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                          double tolerance, bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                                          const double* toleranceOverride) const {
    ++calls;
    return inner->ProjectPointAll(point, nearestOnly, wantedDistance, tolerance, extrapolate, projections,
                                  toleranceOverride);
}

KvStatus CountingSurface::ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed,
                                       double tolerance, bool withinTolerance, bool extrapolate, bool& found,
                                       KvgSurfaceProjection& projection, bool noRefine) const {
    ++calls;
    return inner->ProjectPoint(box, point, seed, tolerance, withinTolerance, extrapolate, found, projection, noRefine);
}

KvStatus CountingSurface::GetDomain(KvgBox2d& domain) const {
    // Domain queries are forwarded without being counted, which keeps the tally to evaluations and
    // projections.
    return inner->GetDomain(domain);
}

namespace {

KvgAxis2Placement Frame(const KvgVector3d& origin, const KvgVector3d& x, const KvgVector3d& y) {
    KvgAxis2Placement frame;
    (void)frame.SetFromAxes(origin, x, y, false); // the fixtures give orthogonal axes
    return frame;
}

} // namespace

KvgSurface* MakePlaneSurface(const KvgVector3d& origin, const KvgVector3d& x, const KvgVector3d& y) {
    KvgPlane* plane = nullptr;
    (void)KvgPlane::Create(Frame(origin, x, y), &plane); // a null plane fails the test that uses it
    return plane;
}

KvgSurface* MakeCylinderSurface(const KvgVector3d& x, const KvgVector3d& y, double radius) {
    return new KvgCylinder(Frame({0, 0, 0}, x, y), radius);
}

// count must be at least 2, since the parameter step divides by count - 1. The closed form must
// also be defined slightly outside t0 to t1, because the direction at the ends is taken from 1e-6
// beyond them.
std::unique_ptr<KvgIntersectionCurve> MakeChartCurve(KvgSurface* s1, KvgSurface* s2, const ClosedForm& curve, double t0,
                                                     double t1, int count, bool counted) {
    auto made = std::make_unique<KvgIntersectionCurve>();
    KvgSurface* surfaces[2] = {s1, s2};
    // The curve gets the wrappers, but the sampling loop below works on s1 and s2 directly, so its
    // projections and normals do not add to the tally.
    if (counted) {
        surfaces[0] = new CountingSurface(s1);
        surfaces[1] = new CountingSurface(s2);
    }
    made->surface1.object = KvHandleT<KvgGeometry>(surfaces[0]);
    made->surface2.object = KvHandleT<KvgGeometry>(surfaces[1]);
    for (int i = 0; i < count; ++i) {
        // Both ends are included: 0 to 10 with count 5 gives 0, 2.5, 5, 7.5 and 10.
        const double t = t0 + (t1 - t0) * i / (count - 1);
        KvgChartPoint p;
        p.point = curve(t);
        p.parameter = t;
        p.kind = 7;
        // The closed forms lie on both surfaces: the projections and normals are found.
        (void)ProjectPointOnSurfaceNewton(*s1, p.point, p.uv1);
        (void)ProjectPointOnSurfaceNewton(*s2, p.point, p.uv2);
        KvgVector3d n1, n2;
        (void)s1->EvaluateNormal(p.uv1, 1e-12, true, n1);
        (void)s2->EvaluateNormal(p.uv2, 1e-12, true, n2);
        // The intersection runs at right angles to both normals, so their cross product lies along
        // it, with a sign that depends on the order and orientation of the surfaces.
        p.tangent = n1.Cross(n2);
        const KvgVector3d ahead = curve(t + 1e-6) - curve(t - 1e-6);
        // Surfaces that touch along the curve give no cross product: the curve's own direction stands in.
        if (p.tangent.SquaredLength() < 1e-24)
            p.tangent = ahead * (1.0 / ahead.Length());
        // Turns the tangent towards growing t, whatever sign the cross product had.
        if (p.tangent.Dot(ahead) < 0.0)
            p.tangent = -p.tangent;
        made->chartPoints.Append(p);
    }
    // Needs the finished list, as the ratio looks at the following point. It divides by the chord,
    // so neighbours must not coincide, and the last point, having no successor, keeps its initial
    // value.
    for (int i = 0; i + 1 < count; ++i) {
        KvgChartPoint& p = made->chartPoints[i];
        const KvgChartPoint& q = made->chartPoints[i + 1];
        p.parameterPerLength = (q.parameter - p.parameter) / (q.point - p.point).Length();
    }
    // A chart that closes over this range gets a mapping with period t1 - t0, which is 4 pi for
    // the full circle; an open one gets the plain mapping.
    const double range[2] = {t0, t1};
    // Plain and one-period mappings over the chart cannot be refused.
    if (made->IsClosedLoop(range, 0.0))
        (void)made->SetParam1d(KvgPeriodicParam1d(KvgInterval{t0, t1}, t0, t1 - t0));
    else
        (void)made->SetParam1d(KvgParam1d(KvgInterval{t0, t1}, 1.0, 0.0));
    made->tolerance = 0.003;
    made->angularTolerance = 0.01;
    // Called once the points, mapping and tolerances are in place.
    made->ComputeSegmentRadii();
    return made;
}

std::unique_ptr<KvgIntersectionCurve> MakeCircleChart(bool full, int count, bool counted) {
    KvgSurface* plane = MakePlaneSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* cylinder = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
    // Halving s on a radius of 2 makes the parameter equal to arc length: s = pi is a quarter
    // turn, at (0, 2, 0.5). The full circle therefore ends at 4 pi and the half at 2 pi.
    const auto circle = [](double s) { return KvgVector3d{2.0 * std::cos(s / 2.0), 2.0 * std::sin(s / 2.0), 0.5}; };
    const double pi = 3.141592653589793;
    return MakeChartCurve(plane, cylinder, circle, 0.0, full ? 4.0 * pi : 2.0 * pi, count, counted);
}

std::unique_ptr<KvgIntersectionCurve> MakeTwoCylinderChart(int count) {
    KvgSurface* aboutZ = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
    KvgSurface* aboutX = MakeCylinderSurface({0, 1, 0}, {0, 0, 1}, 1.5);
    const auto loop = [](double f) {
        // The point satisfies y^2 + z^2 = 2.25 and x^2 + y^2 = 4; f = 0 gives x^2 = 1.75 and y =
        // 1.5. The root's argument stays at or above 1.75, so x is positive and this is one of the
        // two separate loops.
        const double c = std::cos(f);
        return KvgVector3d{std::sqrt(4.0 - 2.25 * c * c), 1.5 * c, 1.5 * std::sin(f)};
    };
    return MakeChartCurve(aboutZ, aboutX, loop, 0.0, 2.0 * 3.141592653589793, count);
}

std::unique_ptr<KvgIntersectionCurve> MakePolarCircleChart(int count) {
    // The plane x = 0 cuts the unit sphere in a great circle through both poles. The shift of 0.15
    // starts the chart that far from a pole, and the curve crosses the poles near a = 2.99 and
    // 6.13.
    KvgSurface* plane = MakePlaneSurface({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    KvgSurface* sphere = new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0);
    // Chart points stay off the poles, where the sphere's (u, v) is not defined.
    const auto great = [](double a) { return KvgVector3d{0.0, -std::sin(a + 0.15), std::cos(a + 0.15)}; };
    return MakeChartCurve(plane, sphere, great, 0.0, 2.0 * 3.141592653589793, count);
}
