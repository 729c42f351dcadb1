/*
 * Builds rolling-ball blends whose supports, radii and spine fit together by simple geometry, so
 * that a test can work out the answers by hand. Two makers intersect offset copies of the supports
 * to get a chart curve as spine and pass it to a shared helper, while the third uses a plain
 * circle and defines its blend directly. The counting plane leaves the projecting to its base
 * class and only tallies the calls.
 */
#include "support/RollingBallFixtures.h"

#include "support/IntersectionChartFixtures.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"

#include <cmath>

namespace {

// Takes over the raw supports and the spine: the local handles keep them alive through
// SetDefinition and drop their hold on return. When the definition fails, the blend object is
// still returned, with the failure in status.
RollingBallFixture Define(KvgSurface* support0, KvgSurface* support1, std::unique_ptr<KvgIntersectionCurve> spine,
                          double radius0, double radius1) {
    RollingBallFixture made;
    made.blend = KvHandleT<KvgBlendXt>(new KvgBlendXt());
    // The blend holds the supports and the spine from here on.
    KvHandleT<KvgGeometry> hold[3] = {KvHandleT<KvgGeometry>(support0), KvHandleT<KvgGeometry>(support1),
                                      KvHandleT<KvgGeometry>(spine.release())};
    made.status = made.blend->SetDefinition(support0, support1, static_cast<KvgCurve*>(hold[2].Get()), &radius0,
                                            &radius1, true, false);
    return made;
}

} // namespace

KvStatus ProjectionCountingPlane::ProjectPointAll(const KvgVector3d& point, bool nearestOnly,
                                                  const double* wantedDistance, double tolerance, bool extrapolate,
                                                  KvgArrayOfSurfaceProjection& out,
                                                  const double* toleranceOverride) const {
    ++projections;
    return KvgPlane::ProjectPointAll(point, nearestOnly, wantedDistance, tolerance, extrapolate, out,
                                     toleranceOverride);
}

KvStatus ProjectionCountingPlane::ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed,
                                               double tolerance, bool withinTolerance, bool extrapolate, bool& found,
                                               KvgSurfaceProjection& projection, bool noRefine) const {
    ++projections;
    // A seeded search raises both counters, so projections minus nearest is the number of
    // ProjectPointAll calls.
    ++nearest;
    return KvgPlane::ProjectPoint(box, point, seed, tolerance, withinTolerance, extrapolate, found, projection,
                                  noRefine);
}

RollingBallFixture MakePlanePlaneBlend(double radius1, bool counting, int count) {
    KvgSurface* floor = MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* wall = MakePlaneSurface({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The raised and moved planes are the supports shifted by the radii, and they meet in the
    // spine. With radius1 = 2 that is the line (2, y, 1), at distance 1 from the floor and 2 from
    // the wall.
    KvgSurface* raised = MakePlaneSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* moved = MakePlaneSurface({radius1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    if (counting) {
        // The handles hold the plain planes while they are copied and let go of them at the end of
        // the block; the counting copies take their place as supports.
        KvHandleT<KvgGeometry> plain[2] = {KvHandleT<KvgGeometry>(floor), KvHandleT<KvgGeometry>(wall)};
        floor = new ProjectionCountingPlane(static_cast<const KvgPlane&>(*plain[0]));
        wall = new ProjectionCountingPlane(static_cast<const KvgPlane&>(*plain[1]));
    }
    const auto line = [radius1](double y) { return KvgVector3d{radius1, y, 1.0}; };
    return Define(floor, wall, MakeChartCurve(raised, moved, line, -4.0, 4.0, count), 1.0, radius1);
}

RollingBallFixture MakePlaneCylinderBlend(double radius1, int count) {
    KvgSurface* floor = MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* drum = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 3.0);
    KvgSurface* raised = MakePlaneSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    // The ball rolls outside the drum, so its centre stays radius1 beyond the drum's radius. With
    // radius1 = 1 the spine has radius 4 at z = 1, at distance 1 from the floor and 4 - 3 = 1 from
    // the drum.
    const double R = 3.0 + radius1;
    KvgSurface* outer = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, R);
    const auto circle = [R](double a) { return KvgVector3d{R * std::cos(a), R * std::sin(a), 1.0}; };
    return Define(floor, drum, MakeChartCurve(raised, outer, circle, 0.0, 2.0 * M_PI, count), 1.0, radius1);
}

RollingBallFixture MakePlaneCylinderBlendOnCircle() {
    RollingBallFixture made;
    KvgAxis2Placement frame;
    const double radius = 4.0, one = 1.0;
    KvgCircle* circle = nullptr;
    // If the frame or the circle can't be made, the fixture goes back with a null blend and status
    // still kKvSevere, so check status before using the blend. The supports are created only after
    // this point, so nothing is left to release.
    if (frame.SetFromAxes({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, false) != kKvOk ||
        KvgCircle::CreateInRadians(frame, &radius, &circle) != kKvOk)
        return made;
    KvgSurface* floor = MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* drum = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 3.0);
    KvHandleT<KvgGeometry> hold[3] = {KvHandleT<KvgGeometry>(floor), KvHandleT<KvgGeometry>(drum),
                                      KvHandleT<KvgGeometry>(circle)};
    made.blend = KvHandleT<KvgBlendXt>(new KvgBlendXt());
    made.status = made.blend->SetDefinition(floor, drum, circle, &one, &one, true, false);
    return made;
}
