// The reads and surface builds of the Ana plane, cylinder, cone, sphere and generic face records.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZSurfaceBuildSupport.h"

#include <cmath>

namespace {

constexpr double kUnbounded = kQZUnboundedParameter;
// Serves two tests: the shortest vector NormalizeVector3d may accept, and in the cylinder build
// the squared radial length below which a point counts as lying on the axis.
constexpr double kGuard = kQZNormalizeGuard;
// Turns the radians of std::atan into degrees, the unit of the half angles and angular domains
// used here.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;

void CoEdgesOf(const KvFace& face, KvgArrayOfHandle& out) {
    GetQZFaceCoEdges(face, out);
}

KvCoEdge& CoEdgeAt(KvgArrayOfHandle& coedges, std::uint32_t index) {
    return QZCoEdgeAt(coedges, index);
}

KvgVector3d EdgeStartPoint(const KvCoEdge& coedge) {
    return QZEdgeStartPoint(coedge);
}

KvgVector3d LoopStartPoint(const KvCoEdge& coedge) {
    return QZLoopStartPoint(coedge);
}

KvgVector3d NormalizedOrZero(const KvgVector3d& v) {
    return QZNormalizedOrZero(v);
}

// A plane through the origin with the normal, set on the face.
bool SetPlane(KvFace& face, const KvgVector3d& origin, const KvgVector3d& normal) {
    KvgAxis2Placement frame;
    if (frame.SetOriginAndDirection(origin, normal) != 0)
        return false;
    return SetQZPlaneInFrame(face, frame);
}

bool SetWithDomain(KvFace& face, KvgSurface* surface, const KvgBox2d& domain, const KvgBox2d* lengths) {
    return SetQZSurfaceWithDomain(face, surface, domain, lengths);
}

// The plane normal as stored: x and y as PRC Doubles, then the sign of z, whose size makes the normal a unit
// one (from the absolute difference when x and y are too long). A failed value read fails the face read that
// follows at the same place.
KvgVector3d ReadPlaneNormal(KvQZDeserialization& qz) {
    double nx = 0.0;
    double ny = 0.0;
    std::uint8_t sign = 0;
    static_cast<void>(qz.ReadDouble(nx) && qz.ReadDouble(ny) && qz.ReadBoolean(sign));
    // With nx = 0.6 and ny = 0 the size is sqrt(1 - 0.36) = 0.8, and a sign bit of 0 makes it
    // -0.8. With nx = 1 and ny = 0.1 the difference is -0.01; without the fabs the root would be
    // NaN, with it nz is 0.1.
    const double nz = std::sqrt(std::fabs(1.0 - nx * nx - ny * ny));
    return KvgVector3d{nx, ny, sign ? nz : -nz};
}

// The radial part of p - origin with respect to the axis.
KvgVector3d Radial(const KvgVector3d& p, const KvgVector3d& origin, const KvgVector3d& axis) {
    const KvgVector3d d = p - origin;
    // Holds only for an axis of unit length, since the dot product is used directly as the
    // distance along it. For d = (3, 4, 5) and axis (0, 0, 1) the result is (3, 4, 0), whose
    // length is the distance from the axis.
    return d - d.Dot(axis) * axis;
}

} // namespace

bool KvQZAnaPlane::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    // The normal stands before the common face data in the stream, so it has to be read first. The
    // cylinder, cone and sphere records have their own fields after that data.
    normal = ReadPlaneNormal(qz);
    return KvQZFace::Read(qz, body, face, orientation);
}

bool KvQZAnaPlane::BuildSurface(KvFace* face) {
    KvgArrayOfHandle coedges;
    if (face->GetLoopCount() == 0)
        throw KvStrongAssertFailed();
    CoEdgesOf(*face, coedges);
    // The record holds just the normal; the position of the plane comes from the start point of
    // the first co-edge, so the loops must be in place before the surface is built.
    return SetQZPlaneOnFace(*face, EdgeStartPoint(CoEdgeAt(coedges, 0)), normal);
}

bool KvQZIsoPlane::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    normal = ReadPlaneNormal(qz);
    return KvQZFace::Read(qz, body, face, orientation);
}

bool KvQZAnaCylinder::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    if (!KvQZFace::Read(qz, body, face, orientation))
        return false;
    // No radius is stored: BuildSurface derives it from the loop points.
    return qz.ReadQuantisedVector(axisPoint) && qz.ReadQuantisedVector(axisDirection);
}

bool KvQZAnaCylinder::BuildSurface(KvFace* face) {
    KvgArrayOfHandle coedges;
    CoEdgesOf(*face, coedges);
    KvgVector3d axis;
    // A face without co-edges has no radius.
    if (!NormalizeVector3d(axisDirection, axis, nullptr, kGuard) || coedges.GetCount() == 0)
        return false;
    // The radius is the mean distance of the loop start points from the axis, which evens out the
    // deviation of single points: distances of 1.9, 2.0 and 2.1 give 2.0.
    double sum = 0.0;
    for (std::uint32_t k = 0; k < coedges.GetCount(); ++k)
        sum += std::sqrt(Radial(LoopStartPoint(CoEdgeAt(coedges, k)), axisPoint, axis).SquaredLength());
    const double radius = sum / double(coedges.GetCount());

    KvgVector3d x;
    // Subtracts the unit radial direction of a point from x, so that x ends up opposite the edges.
    // Points in the directions (1, 0, 0) and (0, 1, 0) leave (-1, -1, 0). Normalising each one
    // first gives every point the same say, and a point on the axis has no direction and is left
    // out.
    const auto away = [this, &x](const KvgVector3d& point) {
        const KvgVector3d d = point - axisPoint;
        const KvgVector3d r = d - d.Dot(axisDirection) * axisDirection;
        if (r.SquaredLength() > kGuard)
            x = x - NormalizedOrZero(r);
    };
    for (std::uint32_t k = 0; k < coedges.GetCount(); ++k) {
        KvCoEdge& coedge = CoEdgeAt(coedges, k);
        KvHandleT<KvgCurve> curve;
        coedge.GetEdgeCurve(curve);
        if (!curve) {
            // An edge without a curve gives no direction. When it is the only co-edge, the face
            // becomes a plane through its start point; among several it is skipped, although its
            // start point has already counted towards the radius.
            if (coedges.GetCount() == 1)
                return SetPlane(*face, EdgeStartPoint(coedge), KvgVector3d{1.0, 0.0, 0.0});
            continue;
        }
        away(EdgeStartPoint(coedge));
        const double tolerance = coedge.GetEdgeTolerance() / 100.0;
        KvEdge* edge = coedge.GetEdge();
        if (!edge)
            throw KvStrongAssertFailed();
        KvgInterval range;
        edge->GetInterval(range);
        KvgVector3d middle;
        // The middle of the parameter range is sampled besides the start, so that an arc counts
        // with its inside and not just its end. An evaluation that fails merely leaves this sample
        // out.
        if (curve->Evaluate(0.5 * range.min + 0.5 * range.max, tolerance, true, middle) == 0)
            away(middle);
    }
    // There is no usable direction when no edge contributed or when the samples cancel, as the
    // start and the middle of a full circle can do: (1, 0, 0) and (-1, 0, 0) add up to zero.
    if (!x.Normalize())
        x = KvgVector3d{1.0, 0.0, 0.0};
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(axisPoint, x, axisDirection, true) != 0)
        return false;
    const KvHandleT<KvgCylinder> held = MakeQZCylinder(frame, radius);
    KvgCylinder* cylinder = held.Get();
    if (!cylinder)
        return false;
    // A zero radius would give a box of lengths with no width in u, so the surface is set without
    // a domain.
    if (radius == 0.0) {
        face->SetSurface(cylinder);
        return true;
    }
    // The same domain measured in lengths: u runs over the circumference instead of 360 degrees,
    // for radius 2 from 0 to about 12.566.
    const KvgBox2d lengths(0.0, -kUnbounded, 2.0 * kPi * radius, kUnbounded);
    return SetWithDomain(*face, cylinder, KvgBox2d(0.0, -kUnbounded, 360.0, kUnbounded), &lengths);
}

bool KvQZAnaCone::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    if (!KvQZFace::Read(qz, body, face, orientation))
        return false;
    return qz.ReadQuantisedVector(axisPoint) && qz.ReadQuantisedVector(apex);
}

bool KvQZAnaCone::BuildSurface(KvFace* face) {
    KvgArrayOfHandle coedges;
    CoEdgesOf(*face, coedges);
    if (coedges.GetCount() == 0)
        return false;
    KvgVector3d axis;
    // The axis runs from the stored axis point towards the apex. When the two coincide there is no
    // axis, and the face gets a plane through that point instead of failing.
    if (!NormalizeVector3d(apex - axisPoint, axis, nullptr, kGuard))
        return SetPlane(*face, axisPoint, KvgVector3d{1.0, 0.0, 0.0});
    double best = 0.0;
    KvgVector3d farthest;
    KvgVector3d foot = axisPoint;
    bool found = false;
    for (std::uint32_t k = 0; k < coedges.GetCount(); ++k) {
        const KvgVector3d v = LoopStartPoint(CoEdgeAt(coedges, k));
        double t = 0.0;
        // t is the place of the vertex along the axis, counted from the apex. The vertex farthest
        // from the apex defines the base circle: with the apex at z = 10, the axis along +z and
        // vertices at z = 8 and z = 4, t is -2 and -6, and the foot lands at z = 4.
        if (ComputeLineParameter(apex, axis, v, t) == 0 && std::fabs(t) > best) {
            best = std::fabs(t);
            farthest = v;
            foot = apex + t * axis;
            found = true;
        }
    }
    // Every vertex in the apex plane leaves no base circle (the radius would be measured from the origin).
    if (!found)
        return false;
    // This overwrites the field that was read: after the build axisPoint is the centre of the base
    // circle.
    axisPoint = foot;
    const double radius = std::sqrt((farthest - foot).SquaredLength());
    const double height = std::sqrt((apex - foot).SquaredLength());
    // The height cannot be zero here, because a vertex is accepted only with |t| above 0. Radius 3
    // and height 4 give atan(0.75), about 36.87 degrees.
    const double halfAngle = std::atan(radius / height) * kDegreesPerRadian;

    KvgVector3d sum;
    for (std::uint32_t k = 0; k < coedges.GetCount(); ++k)
        sum = sum + NormalizedOrZero(Radial(LoopStartPoint(CoEdgeAt(coedges, k)), foot, axis));
    // As with the cylinder, x points away from the loop points as a whole, and a fixed direction
    // stands in when their directions cancel.
    KvgVector3d x = -sum;
    if (!x.Normalize())
        x = KvgVector3d{1.0, 0.0, 0.0};
    KvgAxis2Placement frame;
    // The negated axis leads from the apex to the base circle.
    if (frame.SetFromAxes(foot, x, -axis, true) != 0)
        return false;
    const KvgBox2d unbounded(0.0, -kUnbounded, 360.0, kUnbounded);
    // With practically no opening angle the shape is built as a cylinder of the same frame and
    // radius.
    if (std::fabs(halfAngle) < 1e-12) {
        const KvHandleT<KvgCylinder> cylinder = MakeQZCylinder(frame, radius);
        return cylinder && SetWithDomain(*face, cylinder.Get(), unbounded, nullptr);
    }
    KvgCone* cone = nullptr;
    const KvStatus made = KvgCone::Create(frame, radius, halfAngle, false, &cone);
    // What a factory made with a failing status is released here too.
    const KvHandleT<KvgCone> held(cone);
    if (made != 0 || !cone)
        return false;
    return SetWithDomain(*face, cone, QZConeDomain(*cone), nullptr);
}

bool KvQZAnaSphere::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    if (!KvQZFace::Read(qz, body, face, orientation))
        return false;
    return qz.ReadQuantisedVector(centre);
}

bool KvQZAnaSphere::BuildSurface(KvFace* face) {
    KvgArrayOfHandle coedges;
    CoEdgesOf(*face, coedges);
    if (coedges.GetCount() == 0)
        return false;
    KvgVector3d sum;
    for (std::uint32_t k = 0; k < coedges.GetCount(); ++k) {
        KvHandleT<KvVertex> vertex;
        CoEdgeAt(coedges, k).GetEdgeStartVertex(vertex);
        // Every co-edge must have a start vertex; a single missing one fails the whole build.
        if (!vertex)
            return false;
        KvgVector3d point;
        vertex->GetPoint(point);
        sum = sum + (point - centre);
    }
    // Vertices spread evenly about the centre cancel, for example two opposite ones, so an
    // arbitrary direction is taken to keep the frame defined.
    if (std::sqrt(sum.SquaredLength()) < 1e-12)
        sum = KvgVector3d{1.0, 1.0, 1.0};
    const KvgVector3d x = -NormalizedOrZero(sum);
    KvgAxis2Placement scratch;
    // The scratch frame is needed just for its x direction, which supplies a second direction
    // perpendicular to x.
    if (scratch.SetOriginAndDirection(centre, x) != 0)
        return false;
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(centre, x, scratch.GetXDirection(), false) != 0)
        return false;
    // The radius comes from the first co-edge alone, not from a mean as for the cylinder.
    const double radius = std::sqrt((EdgeStartPoint(CoEdgeAt(coedges, 0)) - centre).SquaredLength());
    KvgSphere* sphere = nullptr;
    const KvStatus made = KvgSphere::Create(frame, radius, &sphere);
    // What a factory made with a failing status is released here too.
    const KvHandleT<KvgSphere> held(sphere);
    if (made != 0 || !sphere)
        return false;
    // In lengths, 90 degrees of latitude are a quarter of a great circle, pi * radius / 2: for
    // radius 2, v runs from about -3.14 to 3.14 and u from 0 to about 12.57.
    const KvgBox2d lengths(0.0, -kPi * radius / 2.0, 2.0 * kPi * radius, kPi * radius / 2.0);
    if (!SetWithDomain(*face, sphere, KvgBox2d(0.0, -90.0, 360.0, 90.0), &lengths))
        return false;
    KvgBox2d domain;
    KvgVector3d normal;
    KvgVector3d derivatives[1];
    if (sphere->GetDomain(domain) == 0) {
        const KvgVector2d corner{domain.uMin, domain.vMin};
        // Compares the normal at one corner of the domain with the direction from the centre to
        // the surface point there. A negative product means that the normal points inwards, and
        // the sphere is reversed. If an evaluation fails, the sphere keeps its direction and the
        // build still succeeds.
        if (sphere->EvaluateNormal(corner, 1e-8, false, normal) == 0 &&
            sphere->EvaluateDerivatives(corner, 0, 1e-8, false, derivatives) == 0 &&
            (derivatives[0] - centre).Dot(normal) < 0.0)
            static_cast<void>(sphere->ReverseDirection(true)); // reversing cannot fail
    }
    return true;
}

bool KvQZAnaGenericFace::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                              std::uint8_t& orientation) {
    if (!KvQZFace::Read(qz, body, face, orientation))
        return false;
    KvHandleT<KvgGeometry> surface;
    // The surface is stored whole, so nothing has to be derived from the loops. Geometry that is
    // not a surface is refused here, which lets GetSurface rely on its cast after a successful
    // read.
    if (!ReadSurface(*qz.GetDeserialization(), surface, false) || !surface ||
        !dynamic_cast<KvgSurface*>(surface.Get())) {
        // An error status set earlier is kept; otherwise 1 is set, so that a failure here never
        // leaves the status at 0.
        if (qz.GetStatus() == 0)
            qz.SetStatus(1);
        return false;
    }
    m_surface.Assign(surface.Get());
    return true;
}

bool KvQZAnaGenericFace::BuildSurface(KvFace* face) {
    face->SetSurface(GetSurface());
    return true;
}

KvgSurface* KvQZAnaGenericFace::GetSurface() const {
    // Null as long as no surface has been read, since a dynamic_cast of a null pointer gives null.
    return dynamic_cast<KvgSurface*>(m_surface.Get());
}
