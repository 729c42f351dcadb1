// The surfaces of Ana face records built from the faces' vertices and edges after reading: cylinder with its seam
// away from the face, cone cut at its apex, sphere turned outward, the degenerate cases, and a generic face that
// holds a PRC surface read whole.
#include "tests/support/PrcGeometryWriter.h"
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestFaces.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

KvHandleT<KvFace> LoopFace(const std::vector<KvgVector3d>& points, bool withCurves = true) {
    return QZTestLoopFace(points, withCurves);
}

KvgVector3d At(const KvgSurface& surface, double u, double v) {
    KvgVector3d p;
    EXPECT_EQ(surface.Evaluate(KvgVector2d{u, v}, p), 0);
    return p;
}

KvgVector3d Polar(double radius, double degrees, double z) {
    return {radius * std::cos(degrees * kPi / 180), radius * std::sin(degrees * kPi / 180), z};
}

TEST(QZAnaFaces, CylinderSeamLiesOppositeTheFace) {
    KvQZAnaCylinder record;
    record.axisDirection = {0, 0, 2};
    const KvHandleT<KvFace> face = LoopFace({Polar(2, 30, 0), Polar(2, 90, 0), Polar(2, 90, 1), Polar(2, 30, 1)});
    ASSERT_TRUE(record.BuildSurface(face.Get()));
    const KvgSurface* surface = face->GetSurface();
    ASSERT_EQ(surface->GetClassId(), KvgCylinder::kClassId);
    EXPECT_DOUBLE_EQ(static_cast<const KvgCylinder*>(surface)->GetRadius(), 2.0);
    KvgBox2d domain;
    ASSERT_EQ(surface->GetDomain(domain), 0);
    EXPECT_NEAR(domain.uMax - domain.uMin, 4 * kPi, 1e-9);
    // The seam (u = 0) lies at 240 degrees, opposite the face's middle at 60.
    const KvgVector3d seam = At(*surface, domain.uMin, 0.0);
    EXPECT_NEAR((seam - Polar(2, 240, 0)).Length(), 0.0, 1e-9);

    // All vertices on the axis: radius 0, set without a domain restriction.
    KvQZAnaCylinder thin;
    thin.axisDirection = {0, 0, 1};
    const KvHandleT<KvFace> onAxis = LoopFace({{0, 0, 0}, {0, 0, 1}});
    EXPECT_TRUE(thin.BuildSurface(onAxis.Get()));
}

TEST(QZAnaFaces, CylinderDegenerateFaces) {
    // One co-edge whose edge has no curve: a plane through its start vertex with normal (1, 0, 0).
    KvQZAnaCylinder record;
    record.axisDirection = {0, 0, 1};
    const KvHandleT<KvFace> single = LoopFace({{4, 5, 6}}, false);
    ASSERT_TRUE(record.BuildSurface(single.Get()));
    ASSERT_EQ(single->GetSurface()->GetClassId(), KvgPlane::kClassId);
    KvgVector3d normal;
    ASSERT_EQ(single->GetSurface()->EvaluateNormal(KvgVector2d{0, 0}, 1e-8, false, normal), 0);
    EXPECT_NEAR(std::fabs(normal.x), 1.0, 1e-12);
    EXPECT_NEAR(At(*single->GetSurface(), 0, 0).x, 4.0, 1e-12);
    // A face without co-edges has no radius: no surface.
    const KvHandleT<KvFace> empty(new KvFace);
    EXPECT_FALSE(record.BuildSurface(empty.Get()));
    EXPECT_EQ(empty->GetSurface(), nullptr);
    // An axis that cannot be normalised.
    KvQZAnaCylinder flat;
    EXPECT_FALSE(flat.BuildSurface(single.Get()));
}

TEST(QZAnaFaces, ConeRunsFromItsApexToTheFarthestBaseCircle) {
    KvQZAnaCone record;
    record.axisPoint = {0, 0, -1};
    record.apex = {0, 0, 0};
    const KvHandleT<KvFace> face = LoopFace({Polar(1, 0, -2), Polar(1, 90, -2), Polar(0.5, 45, -1)});
    ASSERT_TRUE(record.BuildSurface(face.Get()));
    ASSERT_EQ(face->GetSurface()->GetClassId(), KvgCone::kClassId);
    const auto* cone = static_cast<const KvgCone*>(face->GetSurface());
    // The axis point becomes the centre of the base circle of the farthest vertex.
    EXPECT_EQ(record.axisPoint, (KvgVector3d{0, 0, -2}));
    EXPECT_NEAR(cone->GetRadius(), 1.0, 1e-12);
    EXPECT_NEAR(cone->GetHalfAngle(), std::atan(0.5), 1e-12);
    // The domain stops at the apex.
    KvgBox2d domain;
    ASSERT_EQ(face->GetSurface()->GetDomain(domain), 0);
    const double apexV = domain.vMax < 12345.0 ? domain.vMax : domain.vMin;
    EXPECT_NEAR(At(*face->GetSurface(), domain.uMin, apexV).Length(), 0.0, 1e-9);

    // Apex on the axis point: a plane through it.
    KvQZAnaCone flat;
    flat.axisPoint = flat.apex = {1, 2, 3};
    ASSERT_TRUE(flat.BuildSurface(face.Get()));
    EXPECT_EQ(face->GetSurface()->GetClassId(), KvgPlane::kClassId);
    // Every vertex in the plane of the apex: no base circle, no surface.
    KvQZAnaCone rim;
    rim.axisPoint = {0, 0, -1};
    const KvHandleT<KvFace> apexPlane = LoopFace({Polar(1, 0, 0), Polar(1, 90, 0)});
    EXPECT_FALSE(rim.BuildSurface(apexPlane.Get()));
    EXPECT_EQ(apexPlane->GetSurface(), nullptr);
    // Every vertex on the axis: half-angle 0, a cylinder of radius 0 over the whole line.
    KvQZAnaCone needle;
    needle.axisPoint = {0, 0, -1};
    const KvHandleT<KvFace> onAxis = LoopFace({{0, 0, -2}, {0, 0, -3}});
    ASSERT_TRUE(needle.BuildSurface(onAxis.Get()));
    EXPECT_EQ(onAxis->GetSurface()->GetClassId(), KvgCylinder::kClassId);
}

TEST(QZAnaFaces, SphereFacesOutwardWithItsSeamAway) {
    struct Case {
        const char* name;
        std::vector<KvgVector3d> points;
    };
    const std::vector<Case> cases = {
        {"a face on the +x side",
         {Polar(std::sqrt(8.75), -20, 0.5), Polar(std::sqrt(8.75), 20, 0.5), Polar(std::sqrt(6.75), 0, 1.5)}},
        {"vertices around the centre", {{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}, {0, -3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvQZAnaSphere record;
        const KvHandleT<KvFace> face = LoopFace(c.points);
        ASSERT_TRUE(record.BuildSurface(face.Get()));
        const KvgSurface* surface = face->GetSurface();
        ASSERT_EQ(surface->GetClassId(), KvgSphere::kClassId);
        KvgBox2d domain;
        ASSERT_EQ(surface->GetDomain(domain), 0);
        EXPECT_NEAR(domain.uMax - domain.uMin, 6 * kPi, 1e-9);
        EXPECT_NEAR(domain.vMax - domain.vMin, 3 * kPi, 1e-9);
        for (double s : {0.25, 0.5, 0.75}) {
            const double u = domain.uMin + s * (domain.uMax - domain.uMin);
            const double v = domain.vMin + s * (domain.vMax - domain.vMin);
            const KvgVector3d p = At(*surface, u, v);
            EXPECT_NEAR(p.Length(), 3.0, 1e-9);
            KvgVector3d n;
            ASSERT_EQ(surface->EvaluateNormal(KvgVector2d{u, v}, 1e-8, false, n), 0);
            EXPECT_GT(n.Dot(p), 0.0);
        }
    }
    const KvHandleT<KvFace> empty(new KvFace);
    KvQZAnaSphere record;
    EXPECT_FALSE(record.BuildSurface(empty.Get()));
}

// A generic face holds a PRC torus read whole; the face gets it after the body, the face's count is the only one.
TEST(QZAnaFaces, AGenericFaceHoldsThePRCSurfaceItReads) {
    PrcTestWriter out;
    out.WriteBoolean(false);
    out.WriteCharacter(0);
    QZTestBodyHeader header;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(true);
    out.WriteBoolean(true);
    PutQZRecordKind(out, 1001131);
    out.WriteBoolean(true);
    out.WriteBoolean(false);
    WriteAnalyticSurface(out, 92, {3.0, 1.0});
    out.WriteBoolean(false); // Iso flag
    out.WriteBoolean(false); // base information
    QZTestStream in(out.Finish(), 6300);
    const KvHandleT<KvTopoContext> context(new KvTopoContext);
    in.reader.SetCurrentTopoContext(context.Get());
    const KvHandleT<KvBrepData> body(new KvBrepData);
    ASSERT_TRUE(ReadQZBrepData(in.reader, body.Get())) << in.reader.GetStatus();
    const KvFace* face = body->GetFace(0, nullptr, static_cast<KvShell**>(nullptr));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->GetSurface(), nullptr);
    EXPECT_EQ(face->GetSurface()->GetClassId(), KvgTorus::kClassId);
    EXPECT_EQ(face->GetSurface()->GetReferenceCount(), 1u);
}

} // namespace

namespace {

// The plane normal's z comes from x and y, its sign from the stored bit.
TEST(QZAnaFaces, PlaneNormalsFromTheirStoredParts) {
    struct Case {
        double nx, ny;
        bool sign;
        KvgVector3d normal;
    };
    const Case cases[] = {
        {0.6, 0.8, true, {0.6, 0.8, 0.0}},
        {0.0, 0.0, false, {0.0, 0.0, -1.0}},
        {0.8, 0.8, true, {0.8, 0.8, std::sqrt(0.28)}},
    };
    for (const Case& c : cases) {
        PrcTestWriter out;
        out.WriteDouble(c.nx);
        out.WriteDouble(c.ny);
        out.WriteBoolean(c.sign);
        out.WriteBoolean(true);
        out.WriteBoolean(false);
        QZTestStream in(out.Finish(), 6300);
        KvQZAnaPlane record;
        const KvHandleT<KvFace> face(new KvFace);
        std::uint8_t orientation = 2;
        ASSERT_TRUE(record.Read(in.qz, nullptr, face.Get(), orientation));
        // 0.6^2 + 0.8^2 rounds a little above 1: z is the root of the absolute difference, about 1e-8.
        EXPECT_NEAR((record.normal - c.normal).Length(), 0.0, 2e-8) << c.nx << " " << c.ny;
        EXPECT_EQ(in.qz.faceKind, -1);
    }
}

} // namespace
