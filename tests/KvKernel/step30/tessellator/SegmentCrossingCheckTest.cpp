#include "KvKernel/step30/tessellator/SegmentCrossingCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using Polygon = std::vector<KvgVector2d>;

void AppendPolygon(KvgListOfIntersect& list, const Polygon& p) {
    const std::size_t m = p.size();
    for (std::size_t i = 0; i < m; ++i) {
        CSegment s;
        s.id = list.GetSegments().GetCount() - 1u;
        s.start = p[i == 0 ? m - 1 : i - 1];
        s.end = p[i];
        AppendSegmentRecord(list.GetSegments(), s);
    }
}

double Cross(const KvgVector2d& o, const KvgVector2d& a, const KvgVector2d& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Proper crossing of two segments in general position.
bool SegmentsCross(const KvgVector2d& a, const KvgVector2d& b, const KvgVector2d& c, const KvgVector2d& d) {
    const double d1 = Cross(c, d, a);
    const double d2 = Cross(c, d, b);
    const double d3 = Cross(a, b, c);
    const double d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Every pair of polygon edges that are not neighbours.
bool BruteForceCrosses(const Polygon& p) {
    const std::size_t m = p.size();
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1)
                continue;
            if (SegmentsCross(p[i], p[(i + 1) % m], p[j], p[(j + 1) % m]))
                return true;
        }
    }
    return false;
}

// A simple polygon: vertices at increasing angles about the origin (every gap below half a turn), at random radii.
Polygon StarPolygon(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back((i + 0.8 * unit(rng)) / n * 6.283185307179586);
    Polygon p;
    for (double a : angles) {
        const double r = 0.5 + unit(rng);
        p.push_back(KvgVector2d{r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

int Check(const Polygon& p) {
    KvgListOfIntersect list;
    AppendPolygon(list, p);
    return CheckSegmentsForCrossing(list);
}

} // namespace

// Seeded star polygons never cross; with two vertices swapped the sweep agrees with a pairwise test.
TEST(SegmentCrossingCheck, AgreesWithPairwiseTestOnRandomPolygons) {
    int crossed = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        const int n = 4 + static_cast<int>(seed % 13);
        Polygon p = StarPolygon(rng, n);
        ASSERT_FALSE(BruteForceCrosses(p)) << seed;
        EXPECT_EQ(Check(p), 0) << "seed " << seed;

        std::uniform_int_distribution<int> pick(0, n - 1);
        const int i = pick(rng);
        int j = pick(rng);
        if (j == i)
            j = (i + 2) % n;
        std::swap(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(j)]);
        const bool expected = BruteForceCrosses(p);
        crossed += expected;
        EXPECT_EQ(Check(p), expected ? 1 : 0) << "seed " << seed << " swapped " << i << " " << j;
    }
    EXPECT_GT(crossed, 100);
}

// The order test of the active list, exact, with the first three entries exempt from the triple test.
TEST(SegmentCrossingCheck, ActiveOrderCases) {
    struct Case {
        std::vector<double> keys;
        int expected;
    } cases[] = {
        {{}, 0},
        {{1.0}, 0},
        {{0.0, 1.0, 1.0, 1.0}, 1}, // three meet, the middle one at position 2
        {{1.0, 1.0, 1.0}, 0},      // three meet at positions 0, 1 and 2
        {{1.0, 1.0, 1.0, 2.0}, 0},
        {{0.0, 2.0, 1.0}, 1},
        {{0.0, 1.0, 1.0, 2.0}, 0}, // two meet: a shared end point
    };
    for (const Case& c : cases) {
        KvgListOfIntersect list;
        for (double k : c.keys)
            AppendSegmentRecord(list.GetActive(), CSegment{0, {}, {}, k});
        EXPECT_EQ(CheckActiveOrder(list), c.expected) << c.keys.size();
    }
}

// Sweeps of a few segments.
TEST(SegmentCrossingCheck, SweepCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<KvgVector2d, KvgVector2d>> segments;
        int expected;
    } cases[] = {
        {"empty", {}, 0},
        {"one segment", {{{0, 0}, {1, 1}}}, 0},
        {"shared end, V", {{{0, 0}, {1, 1}}, {{1, 1}, {2, 0}}}, 0},
        {"shared start", {{{0, 0}, {1, 1}}, {{0, 0}, {1, -1}}}, 0},
        {"X, then a later segment", {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, {{3, 0}, {4, 0}}}, 1},
        // Found when the two ends are checked after the last insertion.
        {"X, nothing after", {{{0, 0}, {2, 2}}, {{0.5, 2}, {2.5, 0}}}, 1},
        // The vertical segment enters with its lower y (below the other's end) and is evaluated at its end with
        // its upper y (above it): the two touch.
        {"end on the middle of a vertical", {{{0, 1}, {1, 1}}, {{1, 0}, {1, 2}}}, 1},
        {"start on the middle of a vertical", {{{1, 0}, {1, 2}}, {{1, 1}, {2, 1}}}, 0},
    };
    for (const Case& c : cases) {
        KvgListOfIntersect list;
        for (const auto& s : c.segments)
            AppendSegmentRecord(list.GetSegments(), CSegment{0, s.first, s.second, 0});
        EXPECT_EQ(CheckSegmentsForCrossing(list), c.expected) << c.name;
    }
}

// Retirement needs an upper x strictly below the next lower x; a vertical segment is evaluated with its upper y.
TEST(SegmentCrossingCheck, RetirementAndVerticalEvaluation) {
    for (double next : {1.0, 1.5}) {
        KvgListOfIntersect list;
        AppendSegmentRecord(list.GetActive(), CSegment{1, {0, 0}, {1, 0}, 0});
        AppendSegmentRecord(list.GetActive(), CSegment{2, {0, 1}, {3, 1}, 1});
        EXPECT_EQ(RetireEndedSegments(list, CSegment{3, {next, 5}, {4, 5}, 0}), 0);
        EXPECT_EQ(list.GetActive().GetCount(), next == 1.0 ? 2u : 1u) << next;
        EXPECT_EQ(list.GetActive()[static_cast<int>(list.GetActive().GetCount() - 1)].id, 2u);
    }

    CSegment vertical{7, {1, 2}, {1, 0}, 0};
    EXPECT_TRUE(EvaluateSegmentAt(vertical, 1.0));
    EXPECT_EQ(vertical.sweepKey, 2.0);
    EXPECT_FALSE(EvaluateSegmentAt(vertical, 1.5));
    EXPECT_EQ(vertical.sweepKey, 2.0);
}
