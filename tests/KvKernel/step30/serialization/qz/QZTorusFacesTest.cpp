// Torus face records: the arc-length domain with the tube seam away from the face, the spindle torus cut to the
// face's part of the tube, the degenerate records, the Iso torus's fallbacks, and the Ana torus's extra point.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestFaces.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Points of the torus about z through the origin at tube angle v (degrees) and the given turns u (degrees).
std::vector<KvgVector3d> TorusPoints(double major, double minor, double v, std::vector<double> us) {
    std::vector<KvgVector3d> points;
    const double rho = major + minor * std::cos(v * kPi / 180.0);
    for (double u : us)
        points.push_back(
            {rho * std::cos(u * kPi / 180.0), rho * std::sin(u * kPi / 180.0), minor * std::sin(v * kPi / 180.0)});
    return points;
}

// A face through the points at tube angle v whose edges run along the parallel circle through them.
KvHandleT<KvFace> ParallelFace(double major, double minor, double v, const std::vector<double>& us) {
    const std::vector<KvgVector3d> points = TorusPoints(major, minor, v, us);
    const double rho = major + minor * std::cos(v * kPi / 180.0);
    // A negative rho puts the points across the axis: half a turn further round.
    const double turn = rho < 0.0 ? 180.0 : 0.0;
    std::vector<KvHandleT<KvgCurve>> arcs;
    for (std::size_t k = 0; k < us.size(); ++k) {
        KvgAxis2Placement frame;
        EXPECT_EQ(frame.SetFromAxes({0, 0, points[k].z}, {1, 0, 0}, {0, 0, 1}, true), 0);
        double radius = std::fabs(rho);
        KvgCircle* circle = nullptr;
        EXPECT_EQ(KvgCircle::Create(frame, &radius, &circle), 0);
        const KvHandleT<KvgCurve> arc(circle);
        const double a = us[k] + turn;
        const double b = us[(k + 1) % us.size()] + turn;
        EXPECT_EQ(arc->RestrictRange(KvgInterval(std::min(a, b), std::max(a, b))), 0);
        arcs.push_back(arc);
    }
    return QZTestLoopFace(points, true, arcs);
}

void SetRadii(KvQZAnaTorus& record, double major, double minor) {
    record.majorVector = {major, 0, 0};
    record.minorVector = {0, minor, 0};
}

void ExpectDomain(const KvFace& face, const KvgBox2d& expected) {
    ASSERT_NE(face.GetSurface(), nullptr);
    ASSERT_EQ(face.GetSurface()->GetClassId(), KvgTorus::kClassId);
    KvgBox2d domain;
    ASSERT_EQ(face.GetSurface()->GetDomain(domain), 0);
    EXPECT_NEAR(domain.uMin, expected.uMin, 1e-9);
    EXPECT_NEAR(domain.uMax, expected.uMax, 1e-9);
    EXPECT_NEAR(domain.vMin, expected.vMin, 1e-9);
    EXPECT_NEAR(domain.vMax, expected.vMax, 1e-9);
}

TEST(QZTorusFaces, AnaTorusDomains) {
    struct Case {
        const char* name;
        double major, minor, v;
        KvgBox2d domain;
    };
    const std::vector<Case> cases = {
        // 11.5 from the axis: cos v = 0.75.
        {"ring, outer half", 10, 2, std::acos(0.75) * 180 / kPi, {0, 2 * kPi, 24 * kPi, 6 * kPi}},
        {"ring, inner half", 10, 2, 120, {0, 0, 24 * kPi, 4 * kPi}},
        // Tube angle 150: 0.73 from the axis, across it, inside the opposite tube.
        {"spindle, inside the opposite tube", 1, 2, 150, {0, 4 * kPi / 3, 6 * kPi, 8 * kPi / 3}},
        {"spindle, outside it", 1, 2, 60, {0, 8 * kPi / 3, 6 * kPi, 16 * kPi / 3}},
        {"horn: no cut", 2, 2, 30, {0, 2 * kPi, 8 * kPi, 6 * kPi}},
    };
    const std::vector<double> us = {10, 40, 70};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvQZAnaTorus record;
        SetRadii(record, c.major, c.minor);
        const KvHandleT<KvFace> face = ParallelFace(c.major, c.minor, c.v, us);
        ASSERT_TRUE(record.BuildSurface(face.Get()));
        ExpectDomain(*face, c.domain);
        // The face's vertices lie on the torus within its domain.
        for (const KvgVector3d& p : TorusPoints(c.major, c.minor, c.v, us)) {
            KvgArrayOfSurfaceProjection found;
            ASSERT_EQ(face->GetSurface()->ProjectPointAll(p, true, nullptr, 1e-8, false, found), 0);
            ASSERT_GT(found.GetCount(), 0u);
            EXPECT_LT(found[0].distance, 1e-9);
        }
    }
}

TEST(QZTorusFaces, AnaTorusFailuresAndTheSphere) {
    // Inside the opposite tube on both samples (the first vertex, the middle of the first edge), but a mean above
    // R: the cut lies outside the domain.
    std::vector<KvgVector3d> points = TorusPoints(1, 2, 150, {10, 40});
    points.push_back(TorusPoints(1, 2, 5, {25})[0]);
    points.push_back(TorusPoints(1, 2, 5, {35})[0]);
    KvQZAnaTorus disagreeing;
    SetRadii(disagreeing, 1, 2);
    const KvHandleT<KvFace> inside = ParallelFace(1, 2, 150, {10, 40});
    const KvHandleT<KvgCurve> firstArc(inside->GetLoop(0)->GetCoEdge(0)->GetEdge()->GetCurve());
    const KvHandleT<KvFace> face = QZTestLoopFace(points, true, {firstArc});
    EXPECT_FALSE(disagreeing.BuildSurface(face.Get()));
    EXPECT_EQ(face->GetSurface(), nullptr);

    // Major and minor vector parallel: no axis.
    KvQZAnaTorus parallel;
    SetRadii(parallel, 10, 2);
    parallel.minorVector = {2, 0, 0};
    const KvHandleT<KvFace> ring = QZTestLoopFace(TorusPoints(10, 2, 0, {10, 40, 70}));
    EXPECT_FALSE(parallel.BuildSurface(ring.Get()));
    EXPECT_EQ(ring->GetSurface(), nullptr);

    // A null major vector: the sphere about the centre with the minor radius.
    KvQZAnaTorus sphere;
    SetRadii(sphere, 0, 3);
    sphere.centre = {1, 2, 3};
    ASSERT_TRUE(sphere.BuildSurface(ring.Get()));
    ASSERT_EQ(ring->GetSurface()->GetClassId(), KvgSphere::kClassId);
    EXPECT_DOUBLE_EQ(static_cast<const KvgSphere*>(ring->GetSurface())->GetRadius(), 3.0);
    KvgBox2d domain;
    ASSERT_EQ(ring->GetSurface()->GetDomain(domain), 0);
    KvgVector3d p;
    ASSERT_EQ(ring->GetSurface()->Evaluate(KvgVector2d{0.5 * (domain.uMin + domain.uMax), domain.vMin}, p), 0);
    EXPECT_NEAR((p - KvgVector3d{1, 2, 3}).Length(), 3.0, 1e-9);
}

KvHandleT<KvgCurve> QuarterArc() {
    KvgAxis2Placement frame;
    KvgCircle* circle = nullptr;
    double radius = 2.0;
    EXPECT_EQ(KvgCircle::Create(frame, &radius, &circle), 0);
    const KvHandleT<KvgCurve> held(circle);
    EXPECT_EQ(held->RestrictRange(KvgInterval(0.0, 90.0)), 0);
    return held;
}

// A circle and a segment make the Iso cone; a zero-length segment the plane (here through the far vertex of the
// second co-edge, which the plane's normal takes).
TEST(QZTorusFaces, IsoTorusOfACircleAndASegment) {
    KvHandleT<KvgCurve> point;
    ASSERT_TRUE(BuildQZStraightLine({0, 2, 0}, {0, 2, 0}, point));
    struct Case {
        const char* name;
        std::vector<KvgVector3d> points;
        KvHandleT<KvgCurve> second;
        std::uint32_t surfaceClass;
    };
    const Case cases[] = {
        {"a segment", {{2, 0, 0}, {0, 2, 0}, {0, 1, -1}}, {}, KvgCone::kClassId},
        {"a zero-length segment", {{2, 0, 0}, {0, 2, 0}, {0, 0, 5}}, point, KvgPlane::kClassId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KvHandleT<KvFace> face = QZTestLoopFace(c.points, true, {QuarterArc(), c.second});
        KvQZIsoTorus record;
        ASSERT_TRUE(record.BuildSurface(face.Get()));
        EXPECT_EQ(face->GetSurface()->GetClassId(), c.surfaceClass);
        for (const KvgVector3d& p : c.points) {
            KvgArrayOfSurfaceProjection found;
            ASSERT_EQ(face->GetSurface()->ProjectPointAll(p, true, nullptr, 1e-8, false, found), 0);
            ASSERT_GT(found.GetCount(), 0u);
            EXPECT_LT(found[0].distance, 1e-9);
        }
    }
}

// An Ana torus face of point loops only (one vertex each, whose zero-length line loses its curve), its extra point
// written when given, at a format version below the base part.
std::vector<std::uint8_t> PointLoopTorusBody(std::uint32_t format, double major, double minor,
                                             const std::vector<KvgVector3d>& loops, const KvgVector3d* extra) {
    PrcTestWriter out;
    QZTestBodyHeader header;
    PutQZBodyHeader(out, header, format);
    out.WriteBoolean(true); // one connex, one shell
    out.WriteBoolean(true); // one face
    PutQZRecordKind(out, 1001123);
    out.WriteBoolean(true); // face orientation
    out.WriteBoolean(true); // has loops
    for (std::size_t k = 0; k < loops.size(); ++k) {
        out.WriteBoolean(true); // loop orientation
        PutQZNewLineEdgeStart(out);
        PutQZNewVertex(out, loops[k]);
        PutQZVertexIndex(out, std::uint32_t(k), header.indexWidth);
        if (k + 1 < loops.size())
            PutQZEndOfLoop(out);
        else
            PutQZEndOfFace(out);
    }
    if (extra)
        PutQZVector(out, *extra, 40, 0.0);
    PutQZVector(out, {0, 0, 0}, 40, 0.0);
    PutQZVector(out, {major, 0, 0}, 40, 0.0);
    out.WriteDouble(0.0);
    out.WriteDouble(minor);
    out.WriteDouble(0.0);
    out.WriteBoolean(false); // Iso flag
    out.WriteBoolean(false); // base information
    return out.Finish();
}

// The extra point is stored from format 6059; on a spindle it alone decides the side of the opposite tube.
TEST(QZTorusFaces, AnAnaTorusOfPointLoopsAndItsExtraPoint) {
    const std::vector<KvgVector3d> ring = TorusPoints(10, 2, 30, {10, 50});
    const KvgVector3d onRing = TorusPoints(10, 2, 30, {30})[0];
    for (const std::uint32_t format : {6058u, 6059u}) {
        SCOPED_TRACE(format);
        QZTestBodyRead r;
        ReadQZTestBody(PointLoopTorusBody(format, 10, 2, ring, format >= 6059 ? &onRing : nullptr), r, format);
        ASSERT_TRUE(r.read) << r.status;
        ASSERT_NE(r.Face()->GetSurface(), nullptr);
        EXPECT_EQ(r.Face()->GetSurface()->GetClassId(), KvgTorus::kClassId);
    }
    // The loops' vertices inside the opposite tube; the extra point inside gives the inner cut, outside it a cut
    // that the vertices' mean contradicts: the body fails.
    const std::vector<KvgVector3d> spindle = TorusPoints(1, 2, 150, {10, 50});
    const KvgVector3d inside = TorusPoints(1, 2, 150, {30})[0];
    QZTestBodyRead r;
    ReadQZTestBody(PointLoopTorusBody(6059, 1, 2, spindle, &inside), r, 6059);
    ASSERT_TRUE(r.read) << r.status;
    ExpectDomain(*r.Face(), {0, 4 * kPi / 3, 6 * kPi, 8 * kPi / 3});
    const KvgVector3d outside = TorusPoints(1, 2, 60, {30})[0];
    QZTestBodyRead failed;
    ReadQZTestBody(PointLoopTorusBody(6059, 1, 2, spindle, &outside), failed, 6059);
    EXPECT_FALSE(failed.read);
    EXPECT_EQ(failed.status, 1u);
    // Without the extra point and without any edge curve no sample can be taken: the build fails too.
    QZTestBodyRead unsampled;
    ReadQZTestBody(PointLoopTorusBody(6058, 1, 2, spindle, nullptr), unsampled, 6058);
    EXPECT_FALSE(unsampled.read);
    // A sample that projects nowhere fails the body with status 1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const KvgVector3d nowhere{nan, nan, nan};
    QZTestBodyRead lost;
    ReadQZTestBody(PointLoopTorusBody(6059, 1, 2, spindle, &nowhere), lost, 6059);
    EXPECT_FALSE(lost.read);
    EXPECT_EQ(lost.status, 1u);
}

} // namespace
