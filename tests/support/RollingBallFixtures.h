// Rolling-ball blends with closed-form answers: two planes, and a plane with a cylinder.
#pragma once

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvHandle.h"

// The blend's definition status is kept in `status`; the spine is the intersection curve of the two offset
// supports (count chart points).
struct RollingBallFixture {
    KvHandleT<KvgBlendXt> blend;
    KvStatus status = kKvSevere;
};

// A plane that counts the projections asked of it (all of them, and the nearest-point ones from a seed); it keeps
// the plane's class.
class ProjectionCountingPlane : public KvgPlane {
public:
    explicit ProjectionCountingPlane(const KvgPlane& plane) : KvgPlane(plane) {}
    KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance, double tolerance,
                             bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                             const double* toleranceOverride = nullptr) const override;
    KvStatus ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed, double tolerance,
                          bool withinTolerance, bool extrapolate, bool& found, KvgSurfaceProjection& projection,
                          bool noRefine) const override;
    mutable int projections = 0;
    mutable int nearest = 0;
};

// F1: supports z = 0 (side 0) and x = 0 (side 1), radii +1 and +radius1, spine the line (radius1, y, 1) for y in
// [-4, 4] from the planes z = 1 and x = radius1. With counting, the supports are ProjectionCountingPlane.
RollingBallFixture MakePlanePlaneBlend(double radius1 = 1.0, bool counting = false, int count = 17);
// F2: supports z = 0 and the cylinder r 3 about Z, radii +1 and +radius1, spine the circle r 3 + radius1 at z = 1
// (parameter the angle over [0, 2 pi], a closed chart) from the plane z = 1 and the cylinder r 3 + radius1.
RollingBallFixture MakePlaneCylinderBlend(double radius1 = 1.0, int count = 129);
// F2 with the spine the circle itself (a plain curve, angle in radians): its parameter is exactly the angle.
RollingBallFixture MakePlaneCylinderBlendOnCircle();
