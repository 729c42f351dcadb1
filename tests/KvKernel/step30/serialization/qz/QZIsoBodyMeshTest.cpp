// Bodies of Iso faces written by the test encoder, read through the body entry point and meshed through the face
// driver: a cylinder tube of two half-turn faces and a torus of four faces of half a turn each way, their shared
// edges meshed once.
#include "tests/support/BodyMesh.h"
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using Form = QZTestCurveRecord::Form;

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kWidth = 4;
constexpr std::uint32_t kIsoCylinder = 1001112;
constexpr std::uint32_t kIsoTorus = 1001113;

// A side of an Iso face: a new edge from vertex v0 to v1 (named by index into the body's points) with its curve
// record, or the edge of an earlier side by its index.
struct IsoSide {
    int edge = -1;
    int v0 = 0, v1 = 0;
    QZTestCurveRecord record;
};

IsoSide NewSide(int v0, int v1, const QZTestCurveRecord& record) {
    IsoSide s;
    s.v0 = v0;
    s.v1 = v1;
    s.record = record;
    return s;
}

IsoSide OldSide(int edge) {
    IsoSide s;
    s.edge = edge;
    return s;
}

// The two given sides A and B, then C and D: computed (edge -1) or earlier edges; the far corner is written when
// both are computed.
struct IsoFacePlan {
    std::uint32_t kind = kIsoCylinder;
    int meridianChoice = -1;
    bool loopOrientation = true;
    IsoSide a, b;
    int c = -1, d = -1;
    int far = -1;
};

QZTestCurveRecord Straight() {
    return QZTestCurveRecord{};
}

// The arc from the edge's start through the point to its end.
QZTestCurveRecord ArcThrough(const KvgVector3d& through) {
    QZTestCurveRecord r;
    r.form = Form::LineUpPointsCircle;
    r.through = through;
    return r;
}

// One connex of one shell of Iso faces, each vertex defined at its first use.
std::vector<std::uint8_t> IsoBody(const std::vector<KvgVector3d>& points, const std::vector<IsoFacePlan>& faces,
                                  std::uint32_t edges, double tolerance) {
    PrcTestWriter out;
    out.WriteBoolean(false); // base part: no base information, behaviour 0
    out.WriteCharacter(0);
    QZTestBodyHeader header;
    header.tolerance = tolerance;
    header.indexWidth = kWidth;
    header.isoVertexTotal = std::uint32_t(points.size());
    header.isoEdgeTotal = edges;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(true); // one connex, one shell
    out.WriteBoolean(false);
    PutQZWidthPrefixed(out, std::uint32_t(faces.size()));
    std::map<int, std::uint32_t> defined;
    const auto vertex = [&](int id) {
        if (defined.count(id)) {
            PutQZVertexIndex(out, defined[id], kWidth);
            return;
        }
        const std::uint32_t next = std::uint32_t(defined.size());
        defined[id] = next;
        PutQZNewVertex(out, points[std::size_t(id)]);
    };
    const auto side = [&](const IsoSide& s) {
        if (s.edge >= 0) {
            PutQZEdgeIndex(out, std::uint32_t(s.edge), kWidth);
            return;
        }
        PutQZNewEdgeStart(out, s.record.form);
        vertex(s.v0);
        vertex(s.v1);
        PutQZCurveRecordFields(out, s.record, 0.0, tolerance);
    };
    for (const IsoFacePlan& f : faces) {
        PutQZRecordKind(out, f.kind);
        if (f.meridianChoice >= 0)
            out.WriteBoolean(f.meridianChoice == 1);
        out.WriteBoolean(true); // face orientation
        out.WriteBoolean(f.loopOrientation);
        side(f.a);
        side(f.b);
        for (const int computed : {f.c, f.d}) {
            out.WriteBoolean(computed < 0);
            if (computed >= 0)
                PutQZUnsigned(out, std::uint32_t(computed), kWidth);
        }
        if (f.c < 0 && f.d < 0)
            vertex(f.far);
    }
    for (std::size_t f = 0; f < faces.size(); ++f)
        out.WriteBoolean(true); // Iso flags
    for (std::size_t f = 0; f < faces.size(); ++f)
        out.WriteBoolean(false); // base information
    return out.Finish();
}

// The mesh edges used other than twice, and those among them that do not lie on one of the heights given.
struct EdgeCounts {
    std::uint32_t notTwice = 0;
    std::uint32_t notTwiceOffRims = 0;
    std::uint32_t moreThanTwice = 0;
};

EdgeCounts CountEdges(const BodyMesh& m, const std::vector<double>& rims) {
    EdgeCounts out;
    const auto onRim = [&](const KvgVector3d& p, const KvgVector3d& q) {
        for (const double z : rims)
            if (std::fabs(p.z - z) < 1e-6 && std::fabs(q.z - z) < 1e-6)
                return true;
        return false;
    };
    for (const auto& [edge, uses] : m.edgeUses) {
        if (uses == 2)
            continue;
        ++out.notTwice;
        if (uses > 2)
            ++out.moreThanTwice;
        if (!onRim(m.Point(edge.first), m.Point(edge.second)))
            ++out.notTwiceOffRims;
    }
    return out;
}

// Two faces of half a turn of the cylinder of radius r about z between heights 0 and h: each has its lower
// half-circle and a ruling given, the upper half-circle and the other ruling computed; the second face takes the
// first face's rulings by index.
TEST(QZIsoBodyMesh, ATubeOfTwoCylinderFacesMeshesClosedButForItsRims) {
    const double r = 2.0, h = 3.0;
    const std::vector<KvgVector3d> points = {{r, 0, 0}, {-r, 0, 0}, {-r, 0, h}, {r, 0, h}};
    IsoFacePlan first;
    first.a = NewSide(0, 1, ArcThrough({0, r, 0})); // edge 0
    first.b = NewSide(1, 2, Straight());            // edge 1
    first.far = 3;                                  // edges 2 (upper arc) and 3 (ruling down to point 0)
    IsoFacePlan second;
    second.a = NewSide(1, 0, ArcThrough({0, -r, 0})); // edge 4
    second.b = OldSide(3);
    second.d = 1; // C (edge 5) computed: the upper arc from point 3 to point 2; D the first ruling
    QZTestBodyRead read;
    ReadQZTestBody(IsoBody(points, {first, second}, 6, 0.001), read);
    ASSERT_TRUE(read.read) << read.status;
    ASSERT_EQ(read.body->GetFaceCount(), 2u);

    const BodyMesh m = MeshBody(*read.body, 0.001 * r);
    EXPECT_EQ(m.dropped, 0u);
    EXPECT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0}));
    const EdgeCounts edges = CountEdges(m, {0.0, h});
    EXPECT_EQ(edges.moreThanTwice, 0u);
    EXPECT_EQ(edges.notTwiceOffRims, 0u);
    EXPECT_GT(edges.notTwice, 0u) << "the rims bound the tube";
    const double area = 2 * kPi * r * h;
    EXPECT_NEAR(m.area, area, 0.002 * area);
}

// The torus R, r about z cut at the meridians u = 0 and u = pi and at the outer and inner equators: four faces, each
// half a turn each way. The first two give a meridian and a parallel, the third a parallel and a meridian (the
// meridian choice), the last only earlier edges.
TEST(QZIsoBodyMesh, ATorusOfFourHalfPeriodFacesIsAClosedMesh) {
    const double R = 3.0, r = 1.0;
    // Outer and inner equator at u = 0, then at u = pi.
    const std::vector<KvgVector3d> points = {{R + r, 0, 0}, {R - r, 0, 0}, {-(R - r), 0, 0}, {-(R + r), 0, 0}};
    enum { kOuter0, kInner0, kInnerPi, kOuterPi };
    IsoFacePlan upperPlusY;
    upperPlusY.kind = kIsoTorus;
    upperPlusY.loopOrientation = false;
    upperPlusY.meridianChoice = 0;
    upperPlusY.a = NewSide(kOuter0, kInner0, ArcThrough({R, 0, r}));      // edge 0
    upperPlusY.b = NewSide(kInner0, kInnerPi, ArcThrough({0, R - r, 0})); // edge 1
    upperPlusY.far = kOuterPi;                                            // edges 2 and 3
    IsoFacePlan lowerPlusY;
    lowerPlusY.kind = kIsoTorus;
    lowerPlusY.loopOrientation = false;
    lowerPlusY.meridianChoice = 0;
    lowerPlusY.a = NewSide(kInner0, kOuter0, ArcThrough({R, 0, -r})); // edge 4
    lowerPlusY.b = OldSide(3);
    lowerPlusY.d = 1; // C (edge 5) computed: the lower meridian at u = pi
    IsoFacePlan upperMinusY;
    upperMinusY.kind = kIsoTorus;
    upperMinusY.loopOrientation = false;
    upperMinusY.meridianChoice = 1;
    upperMinusY.a = NewSide(kOuter0, kOuterPi, ArcThrough({0, -(R + r), 0})); // edge 6
    upperMinusY.b = OldSide(2);
    upperMinusY.d = 0; // C (edge 7) computed: the inner parallel on -y
    IsoFacePlan lowerMinusY;
    lowerMinusY.kind = kIsoTorus;
    lowerMinusY.loopOrientation = false;
    lowerMinusY.meridianChoice = 1;
    lowerMinusY.a = OldSide(6);
    lowerMinusY.b = OldSide(4);
    lowerMinusY.c = 7;
    lowerMinusY.d = 5;
    QZTestBodyRead read;
    ReadQZTestBody(IsoBody(points, {upperPlusY, lowerPlusY, upperMinusY, lowerMinusY}, 8, 0.001), read);
    ASSERT_TRUE(read.read) << read.status;
    ASSERT_EQ(read.body->GetFaceCount(), 4u);

    const BodyMesh m = MeshBody(*read.body, 0.001 * r);
    EXPECT_EQ(m.dropped, 0u);
    EXPECT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(CountEdges(m, {}).notTwice, 0u);
    const double area = 4 * kPi * kPi * R * r;
    EXPECT_NEAR(m.area, area, 0.002 * area);
}

} // namespace
