/*
 * Builds Delaunay triangulations of random and hand-picked point sets and holds the results
 * against counts and signs computed without rounding. Seeded generators make the points,
 * TriangulateAndCheck builds and inspects them, and the later tests pin down exact answers for
 * grids, degenerate sets and duplicates. The triangulator's state is shared through
 * GetTriangulatorState, so a test opens a ScopedTriangulatorFace, adds vertices, builds, and reads
 * the state while that scope lives.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "ExactOracle.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<ExactPoint>;

ExactPoint At(const DelaunayVertex* v) {
    return {v->x, v->y};
}

bool LexLess(const ExactPoint& a, const ExactPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// The number of distinct points on the convex hull, collinear boundary points included (monotone chain that pops
// only on a clockwise turn, exact orientation).
int HullVertexCount(Points pts) {
    std::sort(pts.begin(), pts.end(), LexLess);
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const ExactPoint& a, const ExactPoint& b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    std::vector<ExactPoint> hull;
    // The start index keeps the second pass from popping points of the first. The input must not
    // lie on one line: both passes would then keep every point, and three collinear points would
    // count as 4.
    auto chain = [&](auto begin, auto end) {
        const std::size_t start = hull.size();
        for (auto it = begin; it != end; ++it) {
            while (hull.size() >= start + 2 && ExactOrientSign(hull[hull.size() - 2], hull.back(), *it) < 0)
                hull.pop_back();
            hull.push_back(*it);
        }
        // A pass ends on the point where the other begins, so it is dropped here to be counted
        // once.
        hull.pop_back();
    };
    chain(pts.begin(), pts.end());
    chain(pts.rbegin(), pts.rend());
    return static_cast<int>(hull.size());
}

int DistinctCount(const Points& pts) {
    std::set<std::pair<double, double>> seen;
    for (const ExactPoint& p : pts)
        seen.insert({p.x, p.y});
    return static_cast<int>(seen.size());
}

// Triangulates pts in a fresh face and checks the Delaunay invariants against exact arithmetic; the message names
// the first failure, empty when all hold.
std::string TriangulateAndCheck(const Points& pts) {
    ScopedTriangulatorFace face;
    for (const ExactPoint& p : pts)
        AddTriangulatorVertex(p.x, p.y);
    const TriangulatorState& s = GetTriangulatorState();
    if (BuildDelaunayTriangulation() != 0)
        return "build failed";
    if (s.vertexCount != static_cast<int>(pts.size()))
        return "vertexCount changed";
    const int n = DistinctCount(pts);
    // vertexCount includes duplicates while the pool's items count live vertices: four points with
    // one repeat must give 4 and 3.
    if (s.vertexPool.items != n)
        return "duplicates not freed: " + std::to_string(s.vertexPool.items) + " live of " + std::to_string(n);
    const int h = HullVertexCount(pts);

    const std::vector<DelaunayTriangle*> triangles = LiveTriangles();
    int hullEdges = 0;
    int interiorHalfEdges = 0;
    for (DelaunayTriangle* t : triangles) {
        for (int k = 0; k < 3; ++k)
            if (t->corners[k] & kDelaunayTagBits || IsAbsentCorner(t->corners[k]))
                return "a corner without a vertex or with tags";
        const OrientedTriangle e0{t, 0};
        // One starting edge is enough, as rotating the corners does not change the sign. Zero
        // fails too, so no flat triangle may remain.
        if (ExactOrientSign(At(e0.Origin()), At(e0.Destination()), At(e0.Apex())) <= 0)
            return "a triangle not counterclockwise";
        for (int k = 0; k < 3; ++k) {
            const OrientedTriangle e{t, k};
            // The same edge seen from the neighbouring triangle; the dummy triangle stands for the
            // outside of the hull.
            const OrientedTriangle across = e.Opposite();
            if (across.triangle == s.dummyTriangle) {
                ++hullEdges;
                continue;
            }
            ++interiorHalfEdges;
            if (across.Opposite() != e)
                return "neighbour links not symmetric";
            if (across.Origin() != e.Destination() || across.Destination() != e.Origin())
                return "neighbours disagree on their shared edge";
            // Only an apex strictly inside the circle fails; on the circle either diagonal is
            // valid, as in a grid square. When every interior edge passes, the whole triangulation
            // is Delaunay.
            if (ExactInCircleSign(At(e.Origin()), At(e.Destination()), At(e.Apex()), At(across.Apex())) > 0)
                return "an edge not locally Delaunay";
        }
    }
    const int count = static_cast<int>(triangles.size());
    // An interior edge was met from both sides, a hull edge once.
    const int edges = hullEdges + interiorHalfEdges / 2;
    // Euler's formula fixes both counts once n and h are known. A 3 x 3 grid has n = 9 and h = 8,
    // giving 18 - 8 - 2 = 8 triangles and 27 - 8 - 3 = 16 edges.
    if (count != 2 * n - h - 2)
        return "triangles " + std::to_string(count) + ", expected " + std::to_string(2 * n - h - 2);
    if (edges != 3 * n - h - 3)
        return "edges " + std::to_string(edges) + ", expected " + std::to_string(3 * n - h - 3);
    if (s.hullSize != h || hullEdges != h)
        return "hull " + std::to_string(s.hullSize) + "/" + std::to_string(hullEdges) + ", expected " +
               std::to_string(h);
    if (s.triangulationBuilt != 1)
        return "not marked built";
    // The dummy's first neighbour link must lead to a hull edge, whose far side is the dummy
    // again.
    const OrientedTriangle hullEdge = OrientedTriangle::Decode(s.dummyTriangle->neighbours[0]);
    if (hullEdge.Opposite().triangle != s.dummyTriangle)
        return "the dummy triangle does not name a hull edge";
    return "";
}

Points Uniform(std::mt19937_64& random, int n) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Points pts(n);
    for (ExactPoint& p : pts)
        p = {u(random), u(random)};
    return pts;
}

// An n x n grid at a binary step far from the origin (every unit square is an exactly cocircular quadruple),
// in random order.
Points Grid(std::mt19937_64& random, int n) {
    Points pts;
    // Multiples of 0.125 at this size are exact doubles, so no rounding disturbs the cocircular
    // corners.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            pts.push_back({1000.0 + i * 0.125, -500.0 + j * 0.125});
    std::shuffle(pts.begin(), pts.end(), random);
    return pts;
}

// Points within 1e-9 of a few centres.
Points Clustered(std::mt19937_64& random, int n) {
    std::uniform_real_distribution<double> u(0.0, 1.0), offset(-1e-9, 1e-9);
    Points centres(1 + random() % 5);
    for (ExactPoint& c : centres)
        c = {u(random), u(random)};
    Points pts(n);
    for (ExactPoint& p : pts) {
        const ExactPoint& c = centres[random() % centres.size()];
        p = {c.x + offset(random), c.y + offset(random)};
    }
    return pts;
}

// Points of a small integer grid drawn with repetition.
Points WithDuplicates(std::mt19937_64& random, int n) {
    // There are 12 * 12 = 144 possible places, so a draw of more than 144 points must repeat some.
    Points pts(n);
    for (ExactPoint& p : pts)
        p = {static_cast<double>(random() % 12), static_cast<double>(random() % 12)};
    return pts;
}

// Points on a few vertical lines: long collinear runs across every cut.
Points OnLines(std::mt19937_64& random, int n) {
    const int lines = 2 + static_cast<int>(random() % 4);
    Points pts(n);
    for (ExactPoint& p : pts)
        p = {static_cast<double>(random() % lines), static_cast<double>(random() % 1000) / 64.0};
    return pts;
}

// One family of test sets. The size passed to make runs from minSize to minSize + sizeRange - 1;
// make is a plain function pointer, so a lambda given for it cannot capture.
struct Kind {
    const char* name;
    Points (*make)(std::mt19937_64&, int);
    int minSize;
    int sizeRange;
};

TEST(DelaunayTriangulationTest, InvariantsHoldOverManySeedsOfEachKind) {
    // The grid entry turns its size into a side of 2 to 25, hence 4 to 625 points.
    const Kind kinds[] = {
        {"uniform", Uniform, 3, 300},
        {"grid", [](std::mt19937_64& r, int n) { return Grid(r, 2 + n % 24); }, 0, 1000},
        {"clustered", Clustered, 4, 250},
        {"duplicates", WithDuplicates, 8, 200},
        {"lines", OnLines, 6, 300},
    };
    for (const Kind& kind : kinds) {
        for (int seed = 1; seed <= 100; ++seed) {
            // The seed comes from the loop counter alone, so the kind and seed in a failure
            // message are enough to repeat the set with the same standard library.
            std::mt19937_64 random(static_cast<std::uint64_t>(seed) * 7919u);
            const int size = kind.minSize + static_cast<int>(random() % kind.sizeRange);
            const Points pts = kind.make(random, size);
            const std::string failure = TriangulateAndCheck(pts);
            ASSERT_EQ(failure, "") << kind.name << " seed " << seed << ", " << pts.size() << " points";
        }
    }
}

// The counts hold whichever diagonal splits a cell: n = 3 gives 4 cells, 8 triangles and 8 hull
// vertices, mid-side points included.
TEST(DelaunayTriangulationTest, GridGivesTwoTrianglesPerCell) {
    for (int n : {2, 3, 17}) {
        std::mt19937_64 random(n);
        ScopedTriangulatorFace face;
        for (const ExactPoint& p : Grid(random, n))
            AddTriangulatorVertex(p.x, p.y);
        ASSERT_EQ(BuildDelaunayTriangulation(), 0);
        EXPECT_EQ(static_cast<int>(LiveTriangles().size()), 2 * (n - 1) * (n - 1)) << n;
        EXPECT_EQ(GetTriangulatorState().hullSize, 4 * (n - 1)) << n;
    }
}

// n points of the line y = 3x / 4 in random order.
Points OneLine(int n) {
    Points pts;
    // Stepping by 37 visits each index once as long as n is not a multiple of 37; for n = 100 it
    // begins 0, 37, 74, 11.
    for (int i = 0; i < n; ++i)
        pts.push_back({4.0 * ((i * 37) % n), 3.0 * ((i * 37) % n)});
    return pts;
}

// The small cases: each with its vertices, the build's answer, the live triangles and vertices it leaves.
TEST(DelaunayTriangulationTest, SmallAndDegenerateSets) {
    struct Case {
        const char* name;
        Points pts;
        int result;
        int triangles;
        int liveVertices;
    };
    // The build answers -1 for two vertices and when just one distinct place is left; collinear
    // sets succeed with no triangles. Duplicates are freed even when it fails, so four equal
    // points leave 1 live vertex.
    const Case cases[] = {
        {"two vertices", {{0, 0}, {1, 1}}, -1, 0, 2},
        {"three on a line", {{2, 2}, {0, 0}, {1, 1}}, 0, 0, 3},
        {"three, two at one place", {{0, 0}, {1, 1}, {0, 0}}, 0, 0, 2},
        {"clockwise three", {{0, 0}, {0, 1}, {1, 0}}, 0, 1, 3},
        {"four on a circle", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, 2, 4},
        {"four on a line", {{3, 0}, {1, 0}, {0, 0}, {2, 0}}, 0, 0, 4},
        {"a duplicate", {{0, 0}, {1, 0}, {0, 1}, {1, 0}}, 0, 1, 3},
        {"all at one place", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, -1, 0, 1},
        {"a hundred on a line", OneLine(100), 0, 0, 100},
    };
    for (const Case& c : cases) {
        ScopedTriangulatorFace face;
        for (const ExactPoint& p : c.pts)
            AddTriangulatorVertex(p.x, p.y);
        const TriangulatorState& s = GetTriangulatorState();
        EXPECT_EQ(BuildDelaunayTriangulation(), c.result) << c.name;
        EXPECT_EQ(static_cast<int>(LiveTriangles().size()), c.triangles) << c.name;
        EXPECT_EQ(IsTriangulationEmpty(), c.triangles == 0) << c.name;
        EXPECT_EQ(s.vertexPool.items, c.liveVertices) << c.name;
        EXPECT_EQ(s.vertexCount, static_cast<int>(c.pts.size())) << c.name << ": vertexCount is never lowered";
        // The freed hull triangles stay a sound dead stack: taking them all back never hands out the dummy.
        const std::int32_t freed = s.trianglePool.maxItems - s.trianglePool.items;
        // Makes one triangle more than were freed, so the last must be new. With maxItems 10 and
        // items 7, three calls reuse dead triangles and the fourth raises both counts to 11.
        for (std::int32_t i = 0; i <= freed; ++i)
            ASSERT_NE(MakeTriangle().triangle, s.dummyTriangle) << c.name;
        EXPECT_EQ(s.trianglePool.maxItems, s.trianglePool.items) << c.name;
    }
}

// A duplicate is marked dead and goes on the dead stack: the next vertex made takes its place in pool order.
TEST(DelaunayTriangulationTest, DuplicateIsFreedToTheDeadStack) {
    ScopedTriangulatorFace face;
    DelaunayVertex* first = AddTriangulatorVertex(1.0, 0.0);
    AddTriangulatorVertex(0.0, 0.0);
    AddTriangulatorVertex(0.0, 1.0);
    DelaunayVertex* second = AddTriangulatorVertex(1.0, 0.0);
    ASSERT_EQ(BuildDelaunayTriangulation(), 0);
    // Either vertex may survive, so the test works out the dead one from the marks, which stay
    // readable because the pool keeps the memory.
    const bool firstKept = first->mark != DeadVertexMark;
    DelaunayVertex* dead = firstKept ? second : first;
    EXPECT_NE(firstKept, second->mark != DeadVertexMark) << "exactly one of the two is kept";
    EXPECT_EQ(dead->mark, DeadVertexMark);
    EXPECT_EQ(GetTriangulatorState().vertexPool.deadItemStack, static_cast<void*>(dead));
    // The comparison is by address: the new vertex occupies the freed slot.
    EXPECT_EQ(AddTriangulatorVertex(3.0, 3.0), dead);
}

} // namespace
