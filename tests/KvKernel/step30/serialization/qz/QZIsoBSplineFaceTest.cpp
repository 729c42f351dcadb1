// Iso B-spline faces of compressed bodies: the loop placed on the sides of the surface's domain, the new sides'
// edges with their iso, straight or circle curves and UV segments, sides shared with other faces, and bad input.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestFaces.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvVertex.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 4;
constexpr double kTolerance = 0.01;

// One side as stored: shared by edge index, or new with its kind (and a circle's centre).
struct SideSpec {
    enum class Kind { Shared, Iso, Straight, Circle };
    Kind kind = Kind::Iso;
    std::uint32_t index = 0;
    KvgVector3d centre;
};

// The bilinear patch S(u, v) = origin + (u, v, 0) over [0, 1] x [0, 1] with degree 1 in both directions.
QZTestBSplineData Square(const KvgVector3d& origin) {
    QZTestBSplineData data;
    data.uMultiplicities = {2, 2};
    data.vMultiplicities = {2, 2};
    data.nPolesU = data.nPolesV = 2;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            data.poles.push_back(origin + KvgVector3d{double(i), double(j), 0});
    return data;
}

struct IsoBSplineFace {
    bool faceOrientation = true;
    bool low = false, high = false, ascending = true;
    QZTestBSplineData data = Square({0, 0, 0});
    SideSpec sides[4];
    // The corners stored, in order (those between two new sides), each a new point or a vertex index.
    std::vector<KvgVector3d> corners;
    std::vector<int> cornerIndices;
};

void PutIsoBSplineFace(PrcTestWriter& out, const IsoBSplineFace& f) {
    PutQZRecordKind(out, 1001119);
    out.WriteBoolean(f.faceOrientation);
    out.WriteBoolean(true); // loop orientation
    out.WriteBoolean(f.low);
    out.WriteBoolean(f.high);
    out.WriteBoolean(f.ascending);
    PutQZBSplineData(out, f.data, 6300, kTolerance);
    for (const SideSpec& side : f.sides) {
        out.WriteBoolean(side.kind == SideSpec::Kind::Shared);
        if (side.kind == SideSpec::Kind::Shared) {
            PutQZUnsigned(out, side.index, kWidth);
            continue;
        }
        out.WriteBoolean(side.kind == SideSpec::Kind::Iso);
        if (side.kind == SideSpec::Kind::Iso)
            continue;
        out.WriteBoolean(side.kind == SideSpec::Kind::Circle);
        if (side.kind != SideSpec::Kind::Circle)
            continue;
        out.WriteBoolean(false); // classical circle: its centre and the long-arc bit
        PutQZVector(out, side.centre, 40, 0.0);
        out.WriteBoolean(false);
    }
    for (std::size_t k = 0; k < f.corners.size(); ++k) {
        if (k < f.cornerIndices.size() && f.cornerIndices[k] >= 0)
            PutQZVertexIndex(out, std::uint32_t(f.cornerIndices[k]), kWidth);
        else
            PutQZNewVertex(out, f.corners[k]);
    }
}

// A body of one shell of Iso B-spline faces; with a face written before them, that face comes first in a shell of
// its own (Iso faces come first within their shell).
std::vector<std::uint8_t> Body(const std::vector<IsoBSplineFace>& faces, std::uint32_t isoVertexTotal,
                               std::uint32_t isoEdgeTotal,
                               const std::function<void(PrcTestWriter&)>& before = nullptr) {
    PrcTestWriter out;
    out.WriteBoolean(false); // base part
    out.WriteCharacter(0);
    QZTestBodyHeader header;
    header.tolerance = kTolerance;
    header.indexWidth = kWidth;
    header.isoVertexTotal = isoVertexTotal;
    header.isoEdgeTotal = isoEdgeTotal;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(!before); // one connex of one shell, or one connex of two shells
    if (before) {
        PutQZWidthPrefixed(out, 1);
        PutQZWidthPrefixed(out, 2);
        out.WriteBoolean(true); // a shell of one face
        before(out);
        out.WriteBoolean(false);
    }
    out.WriteBoolean(false); // of counted faces
    PutQZWidthPrefixed(out, std::uint32_t(faces.size()));
    for (const IsoBSplineFace& f : faces)
        PutIsoBSplineFace(out, f);
    for (std::size_t k = 0; k < faces.size(); ++k)
        out.WriteBoolean(true);
    for (std::size_t k = 0; k < faces.size() + (before ? 1 : 0); ++k)
        out.WriteBoolean(false); // base information
    return out.Finish();
}

// The corner shared by two adjacent domain sides of the unit square, in (u, v).
KvgVector3d CornerOf(int a, int b) {
    static const KvgVector3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    return corners[(a + 1) % 4 == b ? a : b];
}

int MarkerValue(const KvFace& face) {
    const KvgArrayOfHandle* list = face.GetAdditionalDataList();
    for (std::uint32_t k = 0; list && k < list->GetCount(); ++k) {
        const auto* data = dynamic_cast<const KvgAdditionalDataBaseTypes*>((*list)[int(k)].Get());
        if (data && data->GetTypeId() == 109 && data->GetIntegers().GetCount() == 1)
            return data->GetIntegers()[0];
    }
    return -1;
}

KvgVector3d PointOf(const KvVertex* vertex) {
    KvgVector3d p;
    if (vertex)
        vertex->GetPoint(p);
    return p;
}

// The domain side (0: u = 0, 1: v = 0, 2: u = 1, 3: v = 1) of a UV segment of the unit square, -1 for another.
int DomainSideOf(const KvgCurve& uv) {
    KvgVector3d a, b;
    if (uv.GetEndPoints(a, b) != 0)
        return -1;
    if (a.x == b.x)
        return a.x == 0.0 ? 0 : 2;
    if (a.y == b.y)
        return a.y == 0.0 ? 1 : 3;
    return -1;
}

TEST(QZIsoBSplineFaces, SidesOnTheDomainAndTheFaceMarker) {
    struct Case {
        bool low, high, ascending;
        int sides[4];
    };
    const Case cases[] = {
        {false, false, true, {0, 1, 2, 3}}, {true, false, true, {1, 2, 3, 0}},   {false, true, true, {2, 3, 0, 1}},
        {true, true, true, {3, 0, 1, 2}},   {false, false, false, {0, 3, 2, 1}}, {true, false, false, {1, 0, 3, 2}},
        {false, true, false, {2, 1, 0, 3}}, {true, true, false, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << c.high << c.ascending);
        IsoBSplineFace f;
        f.low = c.low;
        f.high = c.high;
        f.ascending = c.ascending;
        for (int k = 0; k < 4; ++k)
            f.corners.push_back(CornerOf(c.sides[(k + 3) % 4], c.sides[k]));
        QZTestBodyRead r;
        ReadQZTestBody(Body({f}, 4, 4), r);
        ASSERT_TRUE(r.read) << r.status;
        const KvFace& face = *r.Face();
        EXPECT_EQ(MarkerValue(face), int(c.low) + 2 * int(c.high) + 4 * int(c.ascending));
        ASSERT_EQ(face.GetLoopCount(), 1u);
        const KvLoop& loop = *face.GetLoop(0);
        ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const KvCoEdge& coedge = *loop.GetCoEdge(std::uint32_t(k));
            EXPECT_EQ(coedge.GetOrientationWithLoop(), 1);
            ASSERT_NE(coedge.GetUVCurve(), nullptr);
            EXPECT_EQ(DomainSideOf(*coedge.GetUVCurve()), c.sides[k]);
            // Edge, iso curve and UV segment run from corner k to corner k + 1, reversed where the iso curve ran the
            // other way.
            const KvEdge& edge = *coedge.GetEdge();
            const KvgVector3d from = f.corners[std::size_t(k)];
            const KvgVector3d to = f.corners[std::size_t((k + 1) % 4)];
            EXPECT_EQ(PointOf(edge.GetStartVertex()), from);
            EXPECT_EQ(PointOf(edge.GetEndVertex()), to);
            KvgVector3d p, q;
            ASSERT_EQ(edge.GetCurve()->GetEndPoints(p, q), 0);
            EXPECT_NEAR((p - from).Length(), 0.0, 1e-9);
            EXPECT_NEAR((q - to).Length(), 0.0, 1e-9);
            ASSERT_EQ(coedge.GetUVCurve()->GetEndPoints(p, q), 0);
            EXPECT_NEAR((p - from).Length(), 0.0, 1e-12);
            EXPECT_NEAR((q - to).Length(), 0.0, 1e-12);
            const KvCoEdge& next = *loop.GetCoEdge(std::uint32_t((k + 1) % 4));
            EXPECT_EQ(edge.GetEndVertex(), next.GetEdge()->GetStartVertex());
        }
    }
}

// Face A on [0, 1]^2 writes all its sides; B on [1, 2] x [0, 1] shares A's side u = 1 (edge 2); C lies on A, faces
// the other way and shares all four of A's sides, so it reads no vertex.
TEST(QZIsoBSplineFaces, SharedSides) {
    IsoBSplineFace a;
    for (int k = 0; k < 4; ++k)
        a.corners.push_back(CornerOf((k + 3) % 4, k));
    IsoBSplineFace b;
    b.data = Square({1, 0, 0});
    b.sides[0] = {SideSpec::Kind::Shared, 2, {}};
    b.corners = {{2, 0, 0}, {2, 1, 0}};
    IsoBSplineFace c;
    c.faceOrientation = false;
    for (std::uint32_t k = 0; k < 4; ++k)
        c.sides[k] = {SideSpec::Kind::Shared, k, {}};
    QZTestBodyRead r;
    ReadQZTestBody(Body({a, b, c}, 6, 8), r);
    ASSERT_TRUE(r.read) << r.status;
    const KvLoop& la = *r.Face(0)->GetLoop(0);
    const KvLoop& lb = *r.Face(1)->GetLoop(0);
    const KvLoop& lc = *r.Face(2)->GetLoop(0);
    // One edge, run both ways.
    EXPECT_EQ(lb.GetCoEdge(0)->GetEdge(), la.GetCoEdge(2)->GetEdge());
    EXPECT_EQ(la.GetCoEdge(2)->GetOrientationWithLoop(), 1);
    EXPECT_EQ(lb.GetCoEdge(0)->GetOrientationWithLoop(), 0);
    // B's corners next to the shared side come from its edge.
    EXPECT_EQ(lb.GetCoEdge(1)->GetEdge()->GetStartVertex(), la.GetCoEdge(2)->GetEdge()->GetStartVertex());
    EXPECT_EQ(lb.GetCoEdge(3)->GetEdge()->GetEndVertex(), la.GetCoEdge(2)->GetEdge()->GetEndVertex());
    // C runs along A's edges with A's corners.
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lc.GetCoEdge(k)->GetEdge(), la.GetCoEdge(k)->GetEdge());
        EXPECT_EQ(lc.GetCoEdge(k)->GetOrientationWithLoop(), 1);
        EXPECT_EQ(lc.GetCoEdge(k)->GetUVCurve(), nullptr);
    }
    EXPECT_EQ(r.Face(2)->GetSurface()->GetClassId(), r.Face(0)->GetSurface()->GetClassId());
}

// Straight sides become lines, or a point curve between coinciding corners; a circle side its arc, or the iso
// curve when its record builds nothing.
TEST(QZIsoBSplineFaces, SideCurves) {
    IsoBSplineFace f;
    for (int k = 0; k < 4; ++k)
        f.corners.push_back(CornerOf((k + 3) % 4, k));
    f.sides[1] = {SideSpec::Kind::Straight, 0, {}};
    f.sides[2] = {SideSpec::Kind::Circle, 0, {0.5, 0.5, 0}};
    f.sides[3] = {SideSpec::Kind::Circle, 0, {1, 1, 0}}; // centre on its start: no arc
    IsoBSplineFace collapsed;
    collapsed.data = Square({0, 0, 0});
    collapsed.data.poles[1] = collapsed.data.poles[0]; // pole (0, 1) on pole (0, 0): the side u = 0 is a point
    collapsed.sides[0] = {SideSpec::Kind::Straight, 0, {}};
    collapsed.corners = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    for (const IsoBSplineFace* face : {&f, &collapsed}) {
        QZTestBodyRead r;
        ReadQZTestBody(Body({*face}, 4, 4), r);
        ASSERT_TRUE(r.read) << r.status;
        const KvLoop& loop = *r.Face()->GetLoop(0);
        const auto curveOf = [&loop](std::uint32_t k) { return loop.GetCoEdge(k)->GetEdge()->GetCurve(); };
        if (face == &collapsed) {
            ASSERT_EQ(curveOf(0)->GetClassId(), KvgBSplineCurve::kClassId);
            EXPECT_TRUE(curveOf(0)->IsDegenerate());
            continue;
        }
        EXPECT_EQ(curveOf(0)->GetClassId(), KvgBSplineCurve::kClassId);
        EXPECT_EQ(curveOf(1)->GetClassId(), KvgLine::kClassId);
        EXPECT_EQ(curveOf(2)->GetClassId(), KvgCircle::kClassId);
        EXPECT_EQ(curveOf(3)->GetClassId(), KvgBSplineCurve::kClassId);
        for (std::uint32_t k = 1; k < 3; ++k) {
            KvgVector3d p, q;
            ASSERT_EQ(curveOf(k)->GetEndPoints(p, q), 0);
            EXPECT_NEAR((p - f.corners[k]).Length(), 0.0, 1e-9) << k;
            EXPECT_NEAR((q - f.corners[(k + 1) % 4]).Length(), 0.0, 1e-9) << k;
        }
    }
}

// A straight side whose line cannot be made (its corners an infinite length apart) keeps the iso curve, and the
// face still gets its whole loop and its marker.
TEST(QZIsoBSplineFaces, AStraightSideThatCannotBeMadeKeepsItsIsoCurve) {
    IsoBSplineFace f;
    for (int k = 0; k < 4; ++k)
        f.corners.push_back(CornerOf((k + 3) % 4, k));
    f.corners[1] = {-1e308, 0, 0};
    f.corners[2] = {1e308, 0, 0};
    f.sides[1] = {SideSpec::Kind::Straight, 0, {}};
    QZTestBodyRead r;
    ReadQZTestBody(Body({f}, 4, 4), r);
    ASSERT_TRUE(r.read) << r.status;
    ASSERT_EQ(r.Face()->GetLoopCount(), 1u);
    const KvLoop& loop = *r.Face()->GetLoop(0);
    ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
    EXPECT_EQ(loop.GetCoEdge(1)->GetEdge()->GetCurve()->GetClassId(), KvgBSplineCurve::kClassId);
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_NE(loop.GetCoEdge(k)->GetEdge()->GetCurve(), nullptr) << k;
    EXPECT_EQ(MarkerValue(*r.Face()), 4);
}

// Bad input fails the body with status 1.
TEST(QZIsoBSplineFaces, BadInputFailsTheBody) {
    IsoBSplineFace square;
    for (int k = 0; k < 4; ++k)
        square.corners.push_back(CornerOf((k + 3) % 4, k));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    IsoBSplineFace unknown = square;
    unknown.sides[0] = {SideSpec::Kind::Shared, 12, {}};
    unknown.corners.erase(unknown.corners.begin(), unknown.corners.begin() + 2);
    IsoBSplineFace forward = unknown;
    forward.sides[0].index = 9;
    const std::vector<Case> cases = {
        // Ana edges from index 0 (an Iso edge total of 0) in the shell before: the Iso face's first side would take
        // the triangle's edge and overwrite its curve and vertices.
        {"a new side at an index whose edge has a curve",
         Body({square}, 4, 0,
              [](PrcTestWriter& out) {
                  PutQZAnaTriangleFace(out, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, 4, kWidth);
              })},
        {"a shared side whose index holds no edge", Body({unknown}, 4, 4)},
        // The triangle refers to edge 9 ahead of its definition: a shared side on it finds no corner.
        {"a corner that a shared side leaves undefined",
         Body({forward}, 4, 4,
              [](PrcTestWriter& out) {
                  PutQZAnaTriangleFace(out, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, 4, kWidth, 9);
              })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZTestBodyRead r;
        ReadQZTestBody(c.bytes, r);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.status, 1u);
    }
}

// Iso faces are stored first; the Iso flags put every face back in its place.
TEST(QZIsoBSplineFaces, TheFaceOrderIsRestored) {
    IsoBSplineFace x;
    for (int k = 0; k < 4; ++k)
        x.corners.push_back(CornerOf((k + 3) % 4, k));
    PrcTestWriter out;
    out.WriteBoolean(false);
    out.WriteCharacter(0);
    QZTestBodyHeader header;
    header.indexWidth = kWidth;
    header.isoVertexTotal = 4;
    header.isoEdgeTotal = 4;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(true);
    out.WriteBoolean(false);
    PutQZWidthPrefixed(out, 3);
    PutIsoBSplineFace(out, x);
    PutQZAnaTriangleFace(out, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, 4, kWidth);
    PutQZAnaTriangleFace(out, {{0, 0, 7}, {1, 0, 7}, {0, 1, 7}}, 7, kWidth);
    for (bool flag : {false, true, false})
        out.WriteBoolean(flag);
    for (int k = 0; k < 3; ++k)
        out.WriteBoolean(false);
    QZTestBodyRead r;
    ReadQZTestBody(out.Finish(), r);
    ASSERT_TRUE(r.read) << r.status;
    const auto heightOf = [&r](std::uint32_t k) {
        return PointOf(r.Face(k)->GetLoop(0)->GetCoEdge(0)->GetEdge()->GetStartVertex()).z;
    };
    EXPECT_EQ(heightOf(0), 5.0);
    EXPECT_EQ(MarkerValue(*r.Face(1)), 4);
    EXPECT_EQ(heightOf(2), 7.0);
}

} // namespace
