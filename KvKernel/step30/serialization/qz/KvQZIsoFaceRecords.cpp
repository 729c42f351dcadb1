// The surface builds of the Iso plane, cylinder, cone and sphere records: the surface of which the face's first
// two edges are iso curves, built while the face is read.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZIsoFaceEdges.h"
#include "KvKernel/step30/serialization/qz/KvQZSurfaceBuildSupport.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The parameter of the point's first projection on the curve within the range, -1 when there is none.
double FirstProjection(const KvgCurve& curve, const KvgInterval& range, const KvgVector3d& point) {
    KvgArrayOfCurveProjection found;
    if (curve.ProjectPointAll(&range, point, false, nullptr, 1e-12, false, found) != 0 || found.GetCount() == 0)
        return -1.0;
    return found[0].parameter;
}

// The midpoint of the straight segment between the edge's two ends, not a point of the curve: for
// an arc it lies inside the arc, and for a closed edge it is the shared end point itself.
KvgVector3d ChordMiddle(const KvCoEdge& coedge) {
    return (QZEdgeStartPoint(coedge) + QZEdgeEndPoint(coedge)) * 0.5;
}

// How far the curve's point a quarter along lies from the chord of its start and middle: 0 for a straight curve.
double Bulge(const KvgCurve& curve) {
    KvgInterval range;
    if (curve.GetRange(range) != 0)
        return 0.0;
    const double quantum = *GetQZQuantum();
    KvgVector3d p0, p1, p2;
    const double s0 = range.min;
    const double s1 = range.max;
    // The points at the start, a quarter and half of the range are enough to tell an arc from a
    // line. On a half circle of radius 1 they lie at 0, 45 and 90 degrees, and the quarter point
    // is 1 - 0.707 = 0.293 off the chord. Any failed step returns 0, so such a curve counts as
    // straight.
    if (curve.Evaluate(s0, quantum, false, p0) != 0 || curve.Evaluate(s0 + (s1 - s0) / 4.0, quantum, false, p1) != 0 ||
        curve.Evaluate(s0 + (s1 - s0) / 2.0, quantum, false, p2) != 0)
        return 0.0;
    double distance = 0.0;
    if (ComputePointLineDistance(p0, p2 - p0, p1, distance) != 0)
        return 0.0;
    return distance;
}

} // namespace

KvgAxis2Placement QZCircleFrame(const KvgCurve& circle, double& radius) {
    KvgAxis2Placement frame;
    double scales[3] = {1.0, 1.0, 1.0};
    radius = 0.0;
    // The cast is unchecked, so callers must first have seen the curve's circle flag set.
    static_cast<void>(static_cast<const KvgCircle&>(circle).GetDefinition(&frame, &radius, scales)); // a circle has it
    return frame;
}

bool TakeQZIsoEdgeCurves(KvFace& face, QZIsoEdgeCurves& out) {
    GetQZFaceCoEdges(face, out.coedges);
    KvHandleT<KvgCurve> held;
    QZCoEdgeAt(out.coedges, 0).GetEdgeCurve(held);
    // Only the raw pointer is kept, and the same handle is then reused for the second edge. The
    // pointers are therefore good only while the edges keep their curves.
    out.curve0 = held.Get();
    if (!out.curve0)
        return false;
    QZCoEdgeAt(out.coedges, 1).GetEdgeCurve(held);
    out.curve1 = held.Get();
    if (!out.curve1)
        return false;
    // The flags are set only once both curves are found. After a false return curve0 may already
    // be filled, so the flags say nothing then.
    out.circle0 = out.curve0->IsKindOf(KvgCircle::kClassId);
    out.circle1 = out.curve1->IsKindOf(KvgCircle::kClassId);
    return true;
}

bool BuildQZIsoPlaneFallback(KvFace& face) {
    KvQZIsoPlane plane;
    return plane.BuildSurface(&face);
}

bool KvQZIsoPlane::BuildSurface(KvFace* face) {
    KvgArrayOfHandle coedges;
    GetQZFaceCoEdges(*face, coedges);
    KvgVector3d origin;
    // With a usable stored normal any point of the plane will do as origin, so the edge's start
    // serves whichever way the loop runs.
    if (normal.SquaredLength() > kQZNormalizeGuard) {
        origin = QZEdgeStartPoint(QZCoEdgeAt(coedges, 0));
    } else {
        const KvCoEdge& first = QZCoEdgeAt(coedges, 0);
        origin = QZLoopStartPoint(first);
        // Three successive loop vertices span the plane. For (0,0,0), (1,0,0), (1,1,0) the
        // directions are (1,0,0) and (0.707,0.707,0), and their cross product is (0,0,0.707): it
        // points along +Z but is not of unit length. The result is stored in the record's own
        // field, so a later build on the same record finds a normal there.
        const KvgVector3d d1 = QZNormalizedOrZero(QZLoopEndPoint(first) - origin);
        const KvgVector3d d2 = QZNormalizedOrZero(QZLoopEndPoint(QZCoEdgeAt(coedges, 1)) - origin);
        normal = d1.Cross(d2);
        // The cross product follows the sense in which the loop runs. It is turned round when the
        // first loop runs against the surface.
        if (face->GetLoopCount() > 0 && face->GetLoop(0)->GetOrientationWithSurface() == 0)
            normal = -normal;
    }
    return SetQZPlaneOnFace(*face, origin, normal);
}

bool KvQZIsoCylinder::BuildSurface(KvFace* face) {
    QZIsoEdgeCurves edges;
    if (!TakeQZIsoEdgeCurves(*face, edges))
        return false;
    // Without a circle there is neither a radius nor an axis position to take, so the face becomes
    // a plane.
    if (!edges.circle0 && !edges.circle1)
        return BuildQZIsoPlaneFallback(*face);
    KvgArrayOfHandle& coedges = edges.coedges;
    const KvgCurve* curve0 = edges.curve0;
    const KvgCurve* curve1 = edges.curve1;
    bool baseIsFirst = edges.circle0;
    if (edges.circle0 && edges.circle1) {
        // The circle on which the other edge's chord middle projects later is the base.
        KvgInterval range0, range1;
        static_cast<void>(curve0->GetRange(range0)); // circles have their mapping
        static_cast<void>(curve1->GetRange(range1));
        const double t0 = FirstProjection(*curve0, range0, ChordMiddle(QZCoEdgeAt(coedges, 0)));
        const double t1 = FirstProjection(*curve0, range1, ChordMiddle(QZCoEdgeAt(coedges, 1)));
        baseIsFirst = t0 > t1;
    }
    const KvgCurve& base = baseIsFirst ? *curve0 : *curve1;
    const KvCoEdge& other = QZCoEdgeAt(coedges, baseIsFirst ? 1 : 0);
    double radius = 0.0;
    const KvgAxis2Placement circle = QZCircleFrame(base, radius);
    const KvgVector3d z = circle.GetZDirection();
    KvgVector3d axis;
    // The axis direction comes from the chord of the other edge. When its ends coincide, as on a
    // closed edge, there is no chord and the circle's own normal is used.
    if (!NormalizeVector3d(QZEdgeEndPoint(other) - QZEdgeStartPoint(other), axis, nullptr, kQZNormalizeGuard))
        axis = z;
    axis = QZNormalizedOrZero(axis);
    // The edge may run either way along the axis, so the direction is matched to the circle's
    // normal: with z = (0,0,1) a chord of (0,0,-5) gives (0,0,-1), which is turned to (0,0,1).
    if (z.Dot(axis) < 0.0)
        axis = -axis;
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(circle.GetOrigin(), circle.GetXDirection(), axis, true) != 0)
        return false;
    const KvHandleT<KvgCylinder> cylinder = MakeQZCylinder(frame, radius);
    if (!cylinder)
        return false;
    // The same domain measured in lengths: the angle's 0 to 360 degrees become 0 to the
    // circumference, 12.57 for radius 2.
    const KvgBox2d lengths(0.0, -kQZUnboundedParameter, 2.0 * kPi * radius, kQZUnboundedParameter);
    return SetQZSurfaceWithDomain(*face, cylinder.Get(),
                                  KvgBox2d(0.0, -kQZUnboundedParameter, 360.0, kQZUnboundedParameter), &lengths);
}

bool KvQZIsoCone::BuildSurface(KvFace* face) {
    QZIsoEdgeCurves edges;
    if (!TakeQZIsoEdgeCurves(*face, edges))
        return false;
    if (!edges.circle0 && !edges.circle1)
        return BuildQZIsoPlaneFallback(*face);
    // Of two circles the straighter one is the generatrix.
    bool baseIsFirst = edges.circle0;
    // Bulges of 0.1 and 0.3 make the second curve the base. On a tie the first curve is the
    // generatrix.
    if (edges.circle0 && edges.circle1)
        baseIsFirst = !(Bulge(*edges.curve0) <= Bulge(*edges.curve1));
    const KvgCurve& base = baseIsFirst ? *edges.curve0 : *edges.curve1;
    const KvgCurve& generatrix = baseIsFirst ? *edges.curve1 : *edges.curve0;
    double radius = 0.0;
    const KvgAxis2Placement frame = QZCircleFrame(base, radius);
    const KvgVector3d c = frame.GetOrigin();
    const KvgVector3d z = frame.GetZDirection();

    KvgInterval range;
    KvgVector3d a0, a1;
    const double quantum = *GetQZQuantum();
    if (generatrix.GetRange(range) != 0 || generatrix.Evaluate(range.min, quantum, false, a0) != 0 ||
        generatrix.Evaluate(range.max, quantum, false, a1) != 0)
        return false;
    const KvgVector3d g = a1 - a0;
    double angle = 0.0;
    double b = KvgVector3d::Angle(z, g, angle) == 0 ? angle * kDegreesPerRadian : 0.0;
    // The angle between two directions reaches 180 degrees, but the half angle must not depend on
    // which way the generatrix runs: 150 becomes -30, and its absolute value 30 is kept.
    if (b > 90.0)
        b -= 180.0;
    double halfAngle = std::fabs(b);
    // With this sign s * g points towards +Z whichever end the generatrix starts from.
    const double s = z.Dot(g) < 0.0 ? -1.0 : 1.0;
    // The generatrix end on the base circle, then the sense of the cone along +Z from it.
    const auto offCircle = [&](const KvgVector3d& p) {
        const KvgVector3d foot = c + (p - c).Dot(z) * z;
        return std::fabs((p - foot).Length() - radius);
    };
    const KvgVector3d q = offCircle(a0) <= offCircle(a1) ? a0 : a1;
    // One generatrix length further along +Z from the base circle. When the generatrix lies below
    // the circle, this point is on its extension and not on the curve.
    const KvgVector3d q2 = q + s * g;
    const KvgVector3d foot = c + (q2 - c).Dot(z) * z;
    // A negative half angle means that the cone narrows along +Z. With radius 2, q = (2,0,0) and g
    // = (-1,0,1), q2 is (1,0,1), at distance 1 from the axis, so 45 becomes -45. The dot product
    // catches a step past the apex: from (1,0,0) to (-2,0,1) the distance grows to 2, yet the
    // point is on the other side of the axis.
    if ((q2 - foot).Length() < radius || (q - c).Dot(q2 - foot) < 0.0)
        halfAngle = -halfAngle;

    // A generatrix parallel to the axis has no apex, so a cylinder on the same frame and radius is
    // made below.
    if (std::fabs(halfAngle) >= 1e-12) {
        KvgCone* cone = nullptr;
        const KvStatus made = KvgCone::Create(frame, radius, halfAngle, false, &cone);
        // The handle takes the new cone before the status is looked at, so that every return path
        // releases it.
        const KvHandleT<KvgCone> held(cone);
        if (made != 0 || !cone)
            return false;
        return SetQZSurfaceWithDomain(*face, cone, QZConeDomain(*cone), nullptr);
    }
    const KvHandleT<KvgCylinder> cylinder = MakeQZCylinder(frame, radius);
    return cylinder &&
           SetQZSurfaceWithDomain(*face, cylinder.Get(),
                                  KvgBox2d(0.0, -kQZUnboundedParameter, 360.0, kQZUnboundedParameter), nullptr);
}

bool BuildQZIsoConeOn(KvFace& face) {
    KvQZIsoCone cone;
    return cone.BuildSurface(&face);
}

bool KvQZIsoSphere::BuildSurface(KvFace* face) {
    QZIsoEdgeCurves edges;
    if (!TakeQZIsoEdgeCurves(*face, edges))
        return false;
    // Both edges must be circles here, whereas the cylinder and cone builds manage with one.
    if (!edges.circle0 || !edges.circle1)
        return BuildQZIsoPlaneFallback(*face);
    double r0 = 0.0;
    double r1 = 0.0;
    const KvgAxis2Placement frame0 = QZCircleFrame(*edges.curve0, r0);
    const KvgAxis2Placement frame1 = QZCircleFrame(*edges.curve1, r1);
    // The larger circle is taken as a great circle, because only then are its centre and radius
    // those of the sphere. Radii 3 and 5 give the second circle's frame and radius 5; equal radii
    // also give the second.
    const double radius = r0 > r1 ? r0 : r1;
    KvgSphere* sphere = nullptr;
    const KvStatus made = KvgSphere::Create(r0 > r1 ? frame0 : frame1, radius, &sphere);
    const KvHandleT<KvgSphere> held(sphere);
    if (made != 0 || !sphere)
        return false;
    // The domain in lengths: for radius 2 the longitude runs from 0 to 12.57 and the latitude from
    // -3.14 to 3.14.
    const KvgBox2d lengths(0.0, -kPi * radius / 2.0, 2.0 * kPi * radius, kPi * radius / 2.0);
    return SetQZSurfaceWithDomain(*face, sphere, KvgBox2d(0.0, -90.0, 360.0, 90.0), &lengths);
}
