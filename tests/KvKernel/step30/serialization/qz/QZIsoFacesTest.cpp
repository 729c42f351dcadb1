// Iso faces of compressed bodies written by the test encoder and read through the body entry point: the surface
// derived from the first two edges, judged against Open CASCADE's surface of the same definition, and the loop
// completed by the two computed sides.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestFaces.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using Form = QZTestCurveRecord::Form;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 0.01;
constexpr std::uint32_t kWidth = 4;
constexpr std::uint32_t kIsoPlane = 1001111;
constexpr std::uint32_t kIsoCylinder = 1001112;
constexpr std::uint32_t kIsoTorus = 1001113;
constexpr std::uint32_t kIsoSphere = 1001114;
constexpr std::uint32_t kIsoCone = 1001115;

// An Iso face of one body: its kind and own bit, the records of its first two edges between the vertices named
// by index into the points, and the far corner.
struct IsoFace {
    std::uint32_t kind = 0;
    int meridianChoice = -1;
    bool loopOrientation = true;
    std::vector<KvgVector3d> points;
    QZTestCurveRecord a, b;
    int a0 = 0, a1 = 1, b0 = 1, b1 = 2, far = 3;
};

QZTestCurveRecord Line() {
    return QZTestCurveRecord{};
}

QZTestCurveRecord FullCircle(const KvgVector3d& centre, const KvgVector3d& axis) {
    QZTestCurveRecord r;
    r.form = Form::SameVerticesCircle;
    r.centre = centre;
    r.axis = axis;
    return r;
}

QZTestCurveRecord Arc(const KvgVector3d& centre) {
    QZTestCurveRecord r;
    r.form = Form::ClassicalCircle;
    r.centre = centre;
    return r;
}

std::vector<std::uint8_t> IsoFaceBody(const IsoFace& f) {
    PrcTestWriter out;
    out.WriteBoolean(false); // base part: no base information, behaviour 0
    out.WriteCharacter(0);
    QZTestBodyHeader header;
    header.tolerance = kTolerance;
    header.indexWidth = kWidth;
    header.isoVertexTotal = std::uint32_t(f.points.size());
    header.isoEdgeTotal = 4;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(true); // one connex, one shell
    out.WriteBoolean(true); // one face
    PutQZRecordKind(out, f.kind);
    if (f.kind == kIsoPlane) { // the stored normal (0, 0, 1)
        out.WriteDouble(0.0);
        out.WriteDouble(0.0);
        out.WriteBoolean(true);
    }
    if (f.meridianChoice >= 0)
        out.WriteBoolean(f.meridianChoice == 1);
    out.WriteBoolean(true); // face orientation
    out.WriteBoolean(f.loopOrientation);
    std::map<int, std::uint32_t> index;
    const auto vertex = [&](int id) {
        if (index.count(id)) {
            PutQZVertexIndex(out, index[id], kWidth);
            return;
        }
        const std::uint32_t next = std::uint32_t(index.size());
        index[id] = next;
        PutQZNewVertex(out, f.points[std::size_t(id)]);
    };
    PutQZNewEdgeStart(out, f.a.form);
    vertex(f.a0);
    vertex(f.a1);
    PutQZCurveRecordFields(out, f.a, 0.0, kTolerance);
    PutQZNewEdgeStart(out, f.b.form);
    vertex(f.b0);
    vertex(f.b1);
    PutQZCurveRecordFields(out, f.b, 0.0, kTolerance);
    out.WriteBoolean(true); // both computed sides are new: the far corner follows
    out.WriteBoolean(true);
    vertex(f.far);
    out.WriteBoolean(true);  // Iso flag
    out.WriteBoolean(false); // base information
    return out.Finish();
}

using BodyRead = QZTestBodyRead;

void ReadBody(const std::vector<std::uint8_t>& bytes, BodyRead& out) {
    ReadQZTestBody(bytes, out);
}

double OracleDistance(const Handle(Geom_Surface) & surface, const KvgVector3d& p) {
    GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), surface);
    return projector.NbPoints() > 0 ? projector.LowerDistance() : 1e300;
}

KvgVector3d PointOf(const KvVertex* vertex) {
    KvgVector3d p;
    if (vertex)
        vertex->GetPoint(p);
    return p;
}

// The vertices of a co-edge in loop direction.
void LoopEnds(const KvCoEdge& coedge, const KvVertex*& first, const KvVertex*& last) {
    const KvEdge* edge = coedge.GetEdge();
    first = coedge.GetOrientationWithLoop() == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
    last = coedge.GetOrientationWithLoop() == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
}

// The loop closes, every edge curve ends on its vertices and lies on the oracle surface, the computed sides run
// from B's last vertex to the far corner and on to A's first; the face's own surface lies on the oracle.
void CheckIsoFace(const KvFace& face, const Handle(Geom_Surface) & oracle, const KvgVector3d& farCorner) {
    ASSERT_EQ(face.GetLoopCount(), 1u);
    const KvLoop& loop = *face.GetLoop(0);
    ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
    const KvVertex* first[4];
    const KvVertex* last[4];
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const KvCoEdge& coedge = *loop.GetCoEdge(k);
        ASSERT_NE(coedge.GetEdge(), nullptr);
        LoopEnds(coedge, first[k], last[k]);
        const KvEdge& edge = *coedge.GetEdge();
        const KvgCurve* curve = edge.GetCurve();
        ASSERT_NE(curve, nullptr);
        KvgVector3d p, q;
        ASSERT_EQ(curve->GetEndPoints(p, q), 0);
        EXPECT_LT((p - PointOf(edge.GetStartVertex())).Length(), kTolerance);
        EXPECT_LT((q - PointOf(edge.GetEndVertex())).Length(), kTolerance);
        KvgInterval range;
        ASSERT_EQ(curve->GetRange(range), 0);
        for (int s = 0; s <= 10; ++s) {
            KvgVector3d point;
            ASSERT_EQ(curve->Evaluate(range.min + (range.max - range.min) * s / 10.0, 1e-8, false, point), 0);
            EXPECT_LT(OracleDistance(oracle, point), kTolerance) << s;
        }
    }
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(last[k], first[(k + 1) % 4]) << k;
    EXPECT_EQ(loop.GetCoEdge(2)->GetEdge()->GetStartVertex(), last[1]);
    EXPECT_EQ(loop.GetCoEdge(2)->GetEdge()->GetEndVertex(), first[3]);
    EXPECT_EQ(loop.GetCoEdge(3)->GetEdge()->GetEndVertex(), first[0]);
    EXPECT_LT((PointOf(first[3]) - farCorner).Length(), 1e-12);

    const KvgSurface& surface = *face.GetSurface();
    KvgBox2d domain;
    ASSERT_EQ(surface.GetDomain(domain), 0);
    const double vMin = std::max(domain.vMin, -5.0);
    const double vMax = std::min(domain.vMax, 5.0);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            const double u = domain.uMin + (domain.uMax - domain.uMin) * i / 4.0;
            const double v = vMin + (vMax - vMin) * j / 4.0;
            KvgVector3d p;
            ASSERT_EQ(surface.Evaluate(KvgVector2d{u, v}, p), 0);
            EXPECT_LT(OracleDistance(oracle, p), 1e-9) << u << " " << v;
        }
}

// The plane's normal, the sense of v on a cylinder or cone, the pole of a sphere.
void CheckDirection(const KvgSurface& surface, const KvgVector3d& expected) {
    KvgBox2d domain;
    ASSERT_EQ(surface.GetDomain(domain), 0);
    const double u = domain.uMin;
    const double v = std::max(domain.vMin, std::min(0.0, domain.vMax - 1.0));
    KvgVector3d p, q;
    ASSERT_EQ(surface.Evaluate(KvgVector2d{u, v}, p), 0);
    switch (surface.GetClassId()) {
    case KvgPlane::kClassId: {
        KvgVector3d n;
        ASSERT_EQ(surface.EvaluateNormal(KvgVector2d{u, v}, 1e-8, false, n), 0);
        EXPECT_NEAR(n.Dot(expected), 1.0, 1e-9);
        break;
    }
    case KvgSphere::kClassId:
        ASSERT_EQ(surface.Evaluate(KvgVector2d{u, domain.vMax}, q), 0);
        EXPECT_NEAR(q.Dot(expected), 3.0, 1e-9);
        break;
    default:
        ASSERT_EQ(surface.Evaluate(KvgVector2d{u, v + 1.0}, q), 0);
        EXPECT_GT((q - p).Dot(expected), 0.5);
    }
}

gp_Ax3 AxisFrame(const KvgVector3d& origin, const KvgVector3d& z) {
    return gp_Ax3(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(z.x, z.y, z.z));
}

TEST(QZIsoFaces, SurfacesFromTheFirstTwoEdges) {
    struct Case {
        const char* name;
        IsoFace face;
        std::uint32_t surfaceClass;
        Handle(Geom_Surface) oracle;
        // The plane's normal, the direction of increasing v on a cylinder or cone, a sphere's pole at its largest v.
        KvgVector3d direction;
    };
    const KvgVector3d z{0, 0, 1};
    const KvgVector3d o{0, 0, 0};
    // A full circle of radius 2 about z, and the rulings or generatrices from its start vertex.
    const auto circleAnd = [&](std::uint32_t kind, const KvgVector3d& end) {
        IsoFace f;
        f.kind = kind;
        f.points = {{2, 0, 0}, end};
        f.a = FullCircle(o, z);
        f.b = Line();
        f.a0 = f.a1 = f.b0 = 0;
        f.b1 = f.far = 1;
        return f;
    };
    IsoFace closedRuling = circleAnd(kIsoCylinder, {2, 0, 0});
    closedRuling.b = FullCircle(o, {0, 0, -1});
    closedRuling.b1 = closedRuling.far = 0;
    IsoFace sphere;
    sphere.kind = kIsoSphere;
    sphere.points = {{3, 0, 0}};
    sphere.a = FullCircle(o, z);
    sphere.b = FullCircle({1.5, 0, 1.5}, {1, 0, 1});
    sphere.a0 = sphere.a1 = sphere.b0 = sphere.b1 = sphere.far = 0;
    IsoFace equalSpheres = sphere;
    equalSpheres.b = FullCircle(o, {0, 1, 0});
    IsoFace lines;
    lines.kind = kIsoCylinder;
    lines.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    lines.a = lines.b = Line();
    IsoFace storedNormal = lines;
    storedNormal.kind = kIsoPlane;
    IsoFace reversedLines = lines;
    reversedLines.loopOrientation = false;
    // A quarter of the outer upper tube of the torus R = 10, r = 2 about z: the meridian from the outer equator
    // to the top, the parallel a quarter turn at the top; with choice 1 the parallel first.
    IsoFace torus0;
    torus0.kind = kIsoTorus;
    torus0.meridianChoice = 0;
    torus0.points = {{12, 0, 0}, {10, 0, 2}, {0, 10, 2}, {0, 12, 0}};
    torus0.a = Arc({10, 0, 0});
    torus0.b = Arc({0, 0, 2});
    IsoFace torus1;
    torus1.kind = kIsoTorus;
    torus1.meridianChoice = 1;
    torus1.points = {{12, 0, 0}, {0, 12, 0}, {0, 10, 2}, {10, 0, 2}};
    torus1.a = Arc(o);
    torus1.b = Arc({0, 10, 0});

    const Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(gp_Cylinder(AxisFrame(o, z), 2));
    const Handle(Geom_Surface) cone = new Geom_ConicalSurface(gp_Cone(AxisFrame(o, z), kPi / 4, 2));
    const Handle(Geom_Surface) ringTorus = new Geom_ToroidalSurface(gp_Torus(AxisFrame(o, z), 10, 2));
    const std::vector<Case> cases = {
        {"a cylinder: full circle and a ruling against its normal", circleAnd(kIsoCylinder, {2, 0, -5}),
         KvgCylinder::kClassId, cylinder, z},
        {"a cylinder whose ruling is a closed circle", closedRuling, KvgCylinder::kClassId, cylinder, -z},
        {"a cone whose generatrix makes 135 degrees with the axis", circleAnd(kIsoCone, {1, 0, -1}), KvgCone::kClassId,
         cone, z},
        {"a cone whose computed side is longer than a line's default range", circleAnd(kIsoCone, {10002, 0, 10000}),
         KvgCone::kClassId, cone, z},
        {"a cone whose generatrix runs along the axis", circleAnd(kIsoCone, {2, 0, 3}), KvgCylinder::kClassId, cylinder,
         z},
        {"a sphere on its equator", sphere, KvgSphere::kClassId,
         new Geom_SphericalSurface(gp_Sphere(AxisFrame(o, z), 3)), z},
        {"a sphere of two equal circles",
         equalSpheres,
         KvgSphere::kClassId,
         new Geom_SphericalSurface(gp_Sphere(AxisFrame(o, z), 3)),
         {0, 1, 0}},
        {"two lines: the plane", lines, KvgPlane::kClassId, new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))),
         z},
        {"two lines, loop orientation 0", reversedLines, KvgPlane::kClassId,
         new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))), -z},
        {"an Iso plane with its stored normal", storedNormal, KvgPlane::kClassId,
         new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))), z},
        {"a torus, meridian first", torus0, KvgTorus::kClassId, ringTorus, {}},
        {"a torus, parallel first", torus1, KvgTorus::kClassId, ringTorus, {}},
        {"a torus record of a circle and a segment: the cone", circleAnd(kIsoTorus, {1, 0, -1}), KvgCone::kClassId,
         cone, z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsoFace face = c.face;
        if (face.kind == kIsoTorus && face.meridianChoice < 0)
            face.meridianChoice = 0;
        BodyRead r;
        ReadBody(IsoFaceBody(face), r);
        ASSERT_TRUE(r.read) << r.status;
        const KvFace* read = r.Face();
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetSurface(), nullptr);
        EXPECT_EQ(read->GetSurface()->GetClassId(), c.surfaceClass);
        CheckIsoFace(*read, c.oracle, face.points[std::size_t(face.far)]);
        if (c.direction.SquaredLength() > 0.0)
            CheckDirection(*read->GetSurface(), c.direction);
    }
}

} // namespace
