#include "ExactOracle.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayClassification.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A face domain [0, width) x [0, height) closed in u, in v or in both, set up as the face driver leaves it before
// the build.
void SetPeriodicDomain(bool closedU, bool closedV, double width, double height) {
    TriangulatorState& s = GetTriangulatorState();
    s.periodicU = closedU ? 1 : 0;
    s.periodicV = closedV ? 1 : 0;
    s.periodU = closedU ? width : 0.0;
    s.periodV = closedV ? height : 0.0;
    s.parameterDomain[0] = 0.0;
    s.parameterDomain[1] = 0.0;
    s.parameterDomain[2] = width;
    s.parameterDomain[3] = height;
}

void ClearPeriodicDomain() {
    TriangulatorState& s = GetTriangulatorState();
    s.periodicU = s.periodicV = 0;
    s.periodU = s.periodV = 0.0;
}

ExactPoint At(DelaunayWord word) {
    const DelaunayPoint p = TaggedPosition(word);
    return {p.x, p.y};
}

struct PeriodicCheck {
    std::string failure; // empty when every invariant holds
    int triangles = 0;
    int edges = 0;
    int borderEdges = 0;
    int seamTriangles = 0;
    double area = 0.0;
};

// The invariants of a periodic build, checked exactly: no hull triangle left, hull size 1, symmetric links whose
// two sides agree on the vertices and on their relative shifts, normalised tags, counterclockwise triangles and
// locally Delaunay edges on tag-shifted coordinates.
PeriodicCheck CheckPeriodicBuild() {
    PeriodicCheck c;
    const TriangulatorState& s = GetTriangulatorState();
    auto fail = [&](const std::string& what) {
        if (c.failure.empty())
            c.failure = what;
    };
    if (s.hullSize != 1)
        fail("hull size " + std::to_string(s.hullSize));
    int halfEdges = 0;
    for (DelaunayTriangle* t : LiveTriangles()) {
        ++c.triangles;
        bool tagged = false;
        for (int k = 0; k < 3; ++k) {
            if (IsAbsentCorner(t->corners[k]))
                fail("a corner without a vertex");
            tagged = tagged || (t->corners[k] & kDelaunayTagBits) != 0;
            // A tag only in a closed direction: on a band the seam corners carry the one of its period.
            if ((!s.periodicU && (t->corners[k] & 1) != 0) || (!s.periodicV && (t->corners[k] & 2) != 0))
                fail("a tag of a direction that does not close");
        }
        if ((t->corners[0] & t->corners[1] & t->corners[2] & kDelaunayTagBits) != 0)
            fail("a tag bit on all three corners");
        c.seamTriangles += tagged ? 1 : 0;
        const OrientedTriangle e0{t, 0};
        const ExactPoint o = At(e0.OriginWord()), d = At(e0.DestinationWord()), a = At(e0.ApexWord());
        if (ExactOrientSign(o, d, a) <= 0)
            fail("a triangle not counterclockwise after its tag shifts");
        c.area += 0.5 * ((d.x - o.x) * (a.y - o.y) - (a.x - o.x) * (d.y - o.y));
        for (int k = 0; k < 3; ++k) {
            const OrientedTriangle e{t, k};
            const OrientedTriangle across = e.Opposite();
            if (across.triangle == s.dummyTriangle) {
                ++c.borderEdges;
                continue;
            }
            ++halfEdges;
            if (across.Opposite() != e)
                fail("neighbour links not symmetric");
            if (across.Origin() != e.Destination() || across.Destination() != e.Origin())
                fail("neighbours disagree on their shared edge");
            const PeriodShift viaDestination = FrameOfNeighbour(e, {});
            const PeriodShift viaOrigin = ShiftOfTags(e.OriginWord()) - ShiftOfTags(across.DestinationWord());
            if (viaDestination != viaOrigin)
                fail("neighbours disagree on the shift between their shared corners");
            const DelaunayPoint far = ShiftedPosition(across.Apex(), FarApexShift(e, {}));
            if (ExactInCircleSign(At(e.OriginWord()), At(e.DestinationWord()), At(e.ApexWord()), {far.x, far.y}) > 0)
                fail("an edge not locally Delaunay on shifted coordinates");
        }
    }
    c.edges = c.borderEdges + halfEdges / 2;
    return c;
}

int LiveVertexCount() {
    return GetTriangulatorState().vertexPool.items;
}

using Points = std::vector<std::pair<double, double>>;

// A cylinder band's (u,v) samples: two rim rows and interior points.
Points CylinderBand(int columns, int rows, double width, double height) {
    Points p;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < columns; ++i)
            p.push_back({width * i / columns, height * j / rows});
    return p;
}

TEST(PeriodicTriangulationTest, CylinderBandIsKnittedAcrossTheSeam) {
    for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{{24, 6}, {7, 1}, {40, 3}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        ScopedTriangulatorFace face;
        SetPeriodicDomain(true, false, kTwoPi, 2.0);
        for (const auto& [u, v] : CylinderBand(columns, rows, kTwoPi, 2.0))
            AddTriangulatorVertex(u, v);
        ASSERT_EQ(BuildDelaunayTriangulation(), 0);
        const PeriodicCheck c = CheckPeriodicBuild();
        EXPECT_EQ(c.failure, "");
        // A closed band: the rims are its only border, V - E + F = 0, and it covers the whole period.
        EXPECT_EQ(c.borderEdges, 2 * columns);
        EXPECT_EQ(LiveVertexCount() - c.edges + c.triangles, 0);
        EXPECT_NEAR(c.area, kTwoPi * 2.0, 1e-9);
        EXPECT_GT(c.seamTriangles, 0);
        ClearPeriodicDomain();
    }
}

TEST(PeriodicTriangulationTest, FullTorusIsAClosedDelaunayManifold) {
    for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{{16, 12}, {5, 3}, {30, 7}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        ScopedTriangulatorFace face;
        SetPeriodicDomain(true, true, kTwoPi, kTwoPi);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                AddTriangulatorVertex(kTwoPi * i / columns, kTwoPi * j / rows);
        ASSERT_EQ(BuildDelaunayTriangulation(), 0);
        const PeriodicCheck c = CheckPeriodicBuild();
        EXPECT_EQ(c.failure, "");
        EXPECT_EQ(c.borderEdges, 0);
        EXPECT_EQ(LiveVertexCount() - c.edges + c.triangles, 0);
        EXPECT_EQ(c.triangles, 2 * columns * rows);
        EXPECT_NEAR(c.area, kTwoPi * kTwoPi, 1e-9);
        ClearPeriodicDomain();
    }
}

// Tag errors show only in some configurations: random vertex sets on each kind of domain, many seeds. The band
// closed in u has rim rows (its border is known); the one closed in v only has none, so its seam meets itself at
// the extreme vertices.
TEST(PeriodicTriangulationTest, RandomCylindersAndToriKeepTheInvariants) {
    struct Kind {
        const char* name;
        bool closedU, closedV, rims;
        double width, height;
    };
    for (const Kind& kind :
         {Kind{"band closed in u", true, false, true, 5.0, 1.0}, Kind{"band closed in v", false, true, false, 1.0, 5.0},
          Kind{"torus", true, true, false, 3.0, 2.0}})
        for (unsigned seed = 1; seed <= 120; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            const int count = 20 + static_cast<int>(random() % 200);
            ScopedTriangulatorFace face;
            SetPeriodicDomain(kind.closedU, kind.closedV, kind.width, kind.height);
            if (kind.rims)
                for (int i = 0; i < 12; ++i) {
                    AddTriangulatorVertex(kind.width * i / 12, 0.0);
                    AddTriangulatorVertex(kind.width * (i + 0.5) / 12, kind.height);
                }
            for (int i = 0; i < count; ++i)
                AddTriangulatorVertex(kind.width * unit(random), kind.height * unit(random));
            ASSERT_EQ(BuildDelaunayTriangulation(), 0);
            const PeriodicCheck c = CheckPeriodicBuild();
            EXPECT_EQ(c.failure, "");
            EXPECT_EQ(LiveVertexCount() - c.edges + c.triangles, 0);
            if (kind.rims || kind.closedU == kind.closedV) {
                EXPECT_EQ(c.borderEdges, kind.rims ? 24 : 0);
                EXPECT_NEAR(c.area, kind.width * kind.height, 1e-9);
            }
            ClearPeriodicDomain();
        }
}

// Few or badly spread vertices on a torus: the build ends, either valid or with the triangulator's exception.
TEST(PeriodicTriangulationTest, SparseToriEndValidOrThrow) {
    int valid = 0;
    for (int count = 3; count <= 8; ++count)
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::to_string(count) + " vertices, seed " + std::to_string(seed));
            std::mt19937 random(seed * 31 + count);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            ScopedTriangulatorFace face;
            SetPeriodicDomain(true, true, 1.0, 1.0);
            // Half of them crowded into a corner of the domain.
            for (int i = 0; i < count; ++i) {
                const double spread = seed % 2 ? 1.0 : 0.1;
                AddTriangulatorVertex(spread * unit(random), spread * unit(random));
            }
            try {
                if (BuildDelaunayTriangulation() == 0) {
                    const PeriodicCheck c = CheckPeriodicBuild();
                    EXPECT_EQ(c.failure, "");
                    EXPECT_EQ(LiveVertexCount() - c.edges + c.triangles, 0);
                    valid += c.failure.empty() ? 1 : 0;
                }
            } catch (const KvDelaunayException&) {
            }
            ClearPeriodicDomain();
        }
    EXPECT_GT(valid, 0);
}

} // namespace

namespace {

// The flip repair has a budget: a triangulation that needs one flip more than it allows fails with the
// triangulator's exception instead of flipping on.
TEST(PeriodicTriangulationTest, FlipRepairStopsAtItsBudget) {
    ScopedTriangulatorFace face;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {3, 0.2}, {3.1, 2}, {0.2, 1.7}})
        AddTriangulatorVertex(x, y);
    ASSERT_EQ(BuildDelaunayTriangulation(), 0);
    std::vector<DelaunayTriangle*> triangles = LiveTriangles();
    ASSERT_EQ(triangles.size(), 2u);
    // Turn the diagonal into the other one, which fails the in-circle test.
    OrientedTriangle diagonal{triangles[0], 0};
    while (diagonal.Opposite().triangle != triangles[1])
        diagonal = diagonal.NextEdge();
    OrientedTriangle first, second;
    ASSERT_TRUE(FlipEdge(diagonal, first, second));
    ASSERT_TRUE(IsEdgeNonDelaunay(first.NextEdge()) || IsEdgeNonDelaunay(first) ||
                IsEdgeNonDelaunay(first.PreviousEdge()));
    std::vector<DelaunayTriangle*> work = LiveTriangles();
    EXPECT_THROW(RestoreDelaunayWithFlips(work, 0), KvDelaunayException);
    work = LiveTriangles();
    RestoreDelaunayWithFlips(work, 1);
    for (DelaunayTriangle* t : LiveTriangles())
        for (int k = 0; k < 3; ++k)
            if (OrientedTriangle{t, k}.Opposite().triangle != GetTriangulatorState().dummyTriangle) {
                EXPECT_FALSE(IsEdgeNonDelaunay({t, k}));
            }
}

} // namespace

namespace {

// Vertices inserted one by one into a built band and a built torus, many of them beside or on the seams (on grid
// lines too, so that edges are split): the walk, the split triangles' tags and the flips keep every invariant.
TEST(PeriodicTriangulationTest, InsertedVerticesKeepTheInvariants) {
    for (const bool torus : {false, true})
        for (unsigned seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(std::string(torus ? "torus" : "band") + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            ScopedTriangulatorFace face;
            SetPeriodicDomain(true, torus, 4.0, 2.0);
            for (int j = 0; j < (torus ? 4 : 5); ++j)
                for (int i = 0; i < 8; ++i)
                    AddTriangulatorVertex(0.5 * i, 0.5 * j);
            ASSERT_EQ(BuildDelaunayTriangulation(), 0);
            for (int k = 0; k < 40; ++k) {
                // Half of them within a tenth of the u seam, on either side; every fourth on a grid line.
                double u = k % 2 ? 4.0 * unit(random) : std::fmod(4.0 + 0.4 * (unit(random) - 0.5), 4.0);
                const double v = k % 4 == 3 ? 0.5 * (1 + static_cast<int>(random() % 3)) : 0.05 + 1.9 * unit(random);
                if (k % 8 == 7)
                    u = 0.5 * static_cast<int>(random() % 8);
                DelaunayVertex* vertex = AddTriangulatorVertex(u, v);
                OrientedTriangle t;
                PrepareSearchTriangle(*vertex, t, nullptr);
                const int result = InsertVertex(vertex, t, false);
                ASSERT_TRUE(result == kVertexInserted || result == kVertexDuplicate) << k;
                if (result == kVertexDuplicate)
                    FreeVertex(vertex);
            }
            const PeriodicCheck c = CheckPeriodicBuild();
            EXPECT_EQ(c.failure, "");
            EXPECT_EQ(LiveVertexCount() - c.edges + c.triangles, 0);
            EXPECT_NEAR(c.area, 4.0 * 2.0, 1e-9);
            ClearPeriodicDomain();
        }
}

} // namespace

namespace {

// Vertices on one line of a periodic domain (a row along the closed direction, a column across it, rows and
// diagonals of a torus): the build ends, empty, valid, or with the triangulator's exception.
TEST(PeriodicTriangulationTest, VerticesOnOneLineEnd) {
    struct Line {
        bool closedU, closedV;
        double du, dv;
        int count;
    };
    for (const Line& line :
         {Line{true, false, 0.5, 0.0, 5}, Line{true, false, 0.0, 0.3, 4}, Line{true, true, 0.5, 0.0, 6},
          Line{true, true, 0.0, 0.25, 3}, Line{false, true, 0.3, 0.0, 3}, Line{true, true, 0.5, 0.5, 4},
          Line{true, false, 0.5, 0.0, 2}, Line{true, true, 0.0, 0.5, 2}}) {
        ScopedTriangulatorFace face;
        SetPeriodicDomain(line.closedU, line.closedV, 4.0, 2.0);
        for (int i = 0; i < line.count; ++i)
            AddTriangulatorVertex(0.1 + line.du * i, 0.1 + line.dv * i);
        // A duplicate of the first vertex, freed by the build.
        AddTriangulatorVertex(0.1, 0.1);
        try {
            if (BuildDelaunayTriangulation() == 0) {
                const PeriodicCheck c = CheckPeriodicBuild();
                EXPECT_EQ(c.failure, "");
            }
        } catch (const KvDelaunayException&) {
        }
        ClearPeriodicDomain();
    }
}

} // namespace

namespace {

// From a vertex just past the u seam, the direction toward its neighbour just before it runs across the seam: the
// target is taken within half a period (at u = -0.05 P rather than 0.95 P), and the search ends on the edge
// between them, in every row of a band.
TEST(PeriodicTriangulationTest, DirectionSearchCrossesTheSeam) {
    ScopedTriangulatorFace face;
    SetPeriodicDomain(true, false, 1.0, 1.0);
    std::vector<DelaunayVertex*> first, last;
    for (int j = 0; j <= 3; ++j) {
        for (int i = 0; i < 10; ++i) {
            DelaunayVertex* v = AddTriangulatorVertex(0.05 + 0.1 * i, j / 3.0);
            if (i == 0)
                first.push_back(v);
            if (i == 9)
                last.push_back(v);
        }
    }
    ASSERT_EQ(BuildDelaunayTriangulation(), 0);
    for (std::size_t j = 0; j < first.size(); ++j) {
        SCOPED_TRACE(j);
        OrientedTriangle t;
        PrepareSearchTriangle(*first[j], t, nullptr);
        ASSERT_EQ(LocatePoint(*first[j], t, nullptr, nullptr), kLocatedOnVertex);
        ASSERT_EQ(t.Origin(), first[j]);
        GetTriangulatorState().directionSearchCount = 0;
        const int direction = FindDirectionPeriodic(t, *last[j]);
        EXPECT_TRUE((direction == kDirectionDestinationCollinear && t.Destination() == last[j]) ||
                    (direction == kDirectionApexCollinear && t.Apex() == last[j]))
            << direction;
        // The far end is seen one period down from the start: its tagged position lies 0.1 before it in u.
        const DelaunayWord end = t.Destination() == last[j] ? t.DestinationWord() : t.ApexWord();
        EXPECT_NEAR(TaggedPosition(t.OriginWord()).x - TaggedPosition(end).x, 0.1, 1e-12);
    }
    ClearPeriodicDomain();
}

} // namespace

namespace {

// The doubt check after a classification by marks: on a plain domain a kept triangle on an unconstrained hull edge,
// or no kept triangle at all, is doubtful; a domain closed in u is never doubted on those grounds (its rims are
// hull edges, and every triangle may lie outside a face on it).
TEST(PeriodicTriangulationTest, ClassificationIsNotDoubtedOnAPeriodicDomain) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "band closed in u" : "plain rectangle");
        ScopedTriangulatorFace face;
        SetPeriodicDomain(closed, false, 4.0, 1.0);
        for (const auto& [u, v] : CylinderBand(8, 3, 4.0, 1.0))
            AddTriangulatorVertex(u, v);
        ASSERT_EQ(BuildDelaunayTriangulation(), 0);
        EXPECT_EQ(IsClassificationDoubtful(1e-6), !closed);
        for (DelaunayTriangle* t : LiveTriangles())
            SetInfected(t, true);
        EXPECT_EQ(IsClassificationDoubtful(1e-6), !closed);
        ClearPeriodicDomain();
    }
}

} // namespace
