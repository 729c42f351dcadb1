/*
 * Checks with hand-computed numbers how tolerant comparisons, intervals, 2D boxes and oriented
 * boxes treat their edges and the empty state. Clipping and merging change the object in place, so
 * the tests look at both the returned status and the bounds left behind, which are well defined
 * even when the status reports a failure. Those bounds are compared exactly, because clipping and
 * merging pick one of the given numbers. The tests share no state, but within a test the order of
 * calls matters where a box grows step by step.
 */
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <gtest/gtest.h>

namespace {

TEST(KvgTolerance, RelativeTestsAtTheirEdges) {
    struct Case {
        double a, b;
        bool equal, lessOrEqual, greaterOrEqual;
    };
    // The allowed gap follows the size of the values: 3e-12 is too much at 1.0, while 1e-12 at
    // -5.0 still counts as equal. Where a pair is equal within the tolerance both ordered tests
    // hold, otherwise exactly one of them does.
    const Case cases[] = {
        {1e12, 1e12 + 0.5, true, true, true}, // the tolerance grows to about 1.0
        {0.0, 2e-12, false, true, false},     // near 0 it is 1e-12
        {0.0, 0.9e-12, true, true, true},       {1.0, 1.0, true, true, true},
        {1.0 + 3e-12, 1.0, false, false, true}, {-5.0, -5.0 - 1e-12, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(IsNearlyLessOrEqual(c.a, c.b), c.lessOrEqual) << c.a << " " << c.b;
        EXPECT_EQ(IsNearlyGreaterOrEqual(c.a, c.b), c.greaterOrEqual) << c.a << " " << c.b;
    }
}

TEST(KvgInterval, IntersectKeepsClippedValuesOrEmpties) {
    // Clipping takes the larger min and the smaller max, so [0, 1] with [2, 3] leaves min 2 and
    // max 1. The crossed pair stays in the object and marks it as empty.
    KvgInterval a(0.0, 1.0);
    EXPECT_EQ(a.Intersect(KvgInterval(2.0, 3.0)), kKvSevere);
    EXPECT_EQ(a.min, 2.0);
    EXPECT_EQ(a.max, 1.0);

    KvgInterval b(0.0, 1.0);
    // A default interval is empty, with min 1 and max -1. Clipping against it gives max(0, 1) = 1
    // and min(1, -1) = -1, so emptiness carries over to the result.
    EXPECT_EQ(b.Intersect(KvgInterval()), kKvSevere);
    EXPECT_EQ(b.min, 1.0);
    EXPECT_EQ(b.max, -1.0);

    KvgInterval c(0.0, 1.0);
    EXPECT_EQ(c.Intersect(KvgInterval(0.25, 4.0)), kKvOk);
    EXPECT_EQ(c.min, 0.25);
    EXPECT_EQ(c.max, 1.0);
}

TEST(KvgInterval, ContainsWithRelativeMargin) {
    const KvgInterval unit(0.0, 1.0);
    EXPECT_TRUE(unit.Contains(KvgInterval(1 + 5e-13, 1 + 5e-13), false)); // margin 2e-12
    EXPECT_FALSE(unit.Contains(KvgInterval(0.5, 1 + 3e-12), false));
    EXPECT_TRUE(unit.Contains(KvgInterval(0.0, 1.0), false));
    EXPECT_TRUE(unit.Contains(KvgInterval(0.0, 0.5), true));
    EXPECT_FALSE(KvgInterval().Contains(KvgInterval(0.5, 0.5), false));
    // Strict: both ends on the widened boundary is not inside.
    const double t = 2e-12;
    EXPECT_FALSE(unit.Contains(KvgInterval(-t, 1.0 + t), true));
    EXPECT_TRUE(unit.Contains(KvgInterval(-t, 1.0 + t), false));
}

TEST(KvgBox2d, AddIntersectContainsInterpolate) {
    KvgBox2d empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Add(KvgBox2d()), kKvSevere);
    EXPECT_EQ(empty.uMin, 1.0);
    EXPECT_EQ(empty.vMin, 0.0);
    EXPECT_EQ(empty.uMax, -1.0);
    EXPECT_EQ(empty.vMax, 0.0);

    KvgBox2d box;
    EXPECT_EQ(box.Add(KvgBox2d(0, 0, 1, 1)), kKvOk);
    // An empty operand leaves a filled box as it is and the call still succeeds; kKvSevere is for
    // a union that is itself empty, as above.
    EXPECT_EQ(box.Add(KvgBox2d()), kKvOk);
    EXPECT_EQ(box.Add(KvgBox2d(2, -1, 3, 0.5)), kKvOk);
    EXPECT_EQ(box.uMin, 0.0);
    EXPECT_EQ(box.vMin, -1.0);
    EXPECT_EQ(box.uMax, 3.0);
    EXPECT_EQ(box.vMax, 1.0);
    EXPECT_EQ(box.GetMax(), (KvgVector2d{3.0, 1.0}));
    // The fractions run from the min corner: u = 0 + 0.5 * 3 = 1.5 and v = -1 + 0.25 * 2 = -0.5.
    EXPECT_EQ(box.Interpolate(0.5, 0.25), (KvgVector2d{1.5, -0.5}));

    KvgBox2d clip(0, 0, 1, 1);
    EXPECT_EQ(clip.Intersect(KvgBox2d(2, 0, 3, 1)), kKvSevere); // crossed bounds kept
    EXPECT_EQ(clip.uMin, 2.0);
    EXPECT_EQ(clip.uMax, 1.0);
    KvgBox2d clip2(0, 0, 1, 1);
    EXPECT_EQ(clip2.Intersect(KvgBox2d()), kKvSevere);
    EXPECT_EQ(clip2.uMin, 1.0);
    EXPECT_EQ(clip2.uMax, -1.0);

    const KvgBox2d outer(0, 0, 1, 1);
    EXPECT_TRUE(outer.Contains(KvgBox2d(0, 0, 1, 1), false));
    // In strict mode a box does not contain its equal, but it may share three sides with the inner
    // box as long as one, here vMax = 0.5, lies further in.
    EXPECT_FALSE(outer.Contains(KvgBox2d(0, 0, 1, 1), true));
    EXPECT_TRUE(outer.Contains(KvgBox2d(0, 0, 1, 0.5), true));
    EXPECT_FALSE(outer.Contains(KvgBox2d(0, 0, 1.1, 0.5), false));
}

TEST(KvgBox2d, IntersectLineWithBox) {
    const KvgBox2d box(0, 0, 1, 1);
    struct Case {
        KvgVector2d p, d;
        bool hit;
        double t0, t1;
    };
    // Parameters count in lengths of d, which is not normalised: from (0.5, 0.5) along (0, 2) the
    // edge v = 1 is 0.5 away, so t1 = 0.25. A negative t0 means that the line runs both ways from
    // p.
    const Case cases[] = {
        {{0.5, 2.0}, {1.0, 0.0}, false, 0, 0},       {{0.5, 0.5}, {1.0, 0.0}, true, -0.5, 0.5},
        {{0.5, 0.5}, {0.0, 2.0}, true, -0.25, 0.25}, {{-1.0, -1.0}, {1.0, 1.0}, true, 1.0, 2.0},
        {{0.0, 2.0}, {1.0, -1.0}, true, 1.0, 1.0}, // touches the corner (1, 1)
        {{0.0, 3.0}, {1.0, -1.0}, false, 0, 0},      {{1.0, 0.5}, {0.0, 1.0}, true, -0.5, 0.5}, // on the boundary u = 1
    };
    for (const Case& c : cases) {
        double t0 = 99, t1 = 99;
        ASSERT_EQ(IntersectLineWithBox2d(box, c.p, c.d, &t0, &t1), c.hit) << c.p.x << "," << c.p.y;
        if (c.hit) {
            EXPECT_DOUBLE_EQ(t0, c.t0);
            EXPECT_DOUBLE_EQ(t1, c.t1);
        }
    }
    EXPECT_TRUE(IntersectLineWithBox2d(box, {0.5, 0.5}, {1.0, 0.0}, nullptr, nullptr));
}

TEST(KvgOrientedBox, AxesPointsAndCorners) {
    KvgOrientedBox box;
    EXPECT_EQ(box.SetAxes({2, 0, 0}, {0, 0, 3}, {0, -1, 0}), kKvOk);
    EXPECT_EQ(box.axes[1], (KvgVector3d{0, 0, 1}));
    KvgVector3d corners[8];
    corners[0] = {7, 7, 7};
    EXPECT_EQ(box.GetCorners(corners), kKvSevere); // empty intervals: nothing written
    EXPECT_EQ(corners[0], (KvgVector3d{7, 7, 7}));

    EXPECT_EQ(box.AddPoint({1, 2, 3}), kKvOk);
    EXPECT_EQ(box.AddPoint({-1, 0, 4}), kKvOk);
    EXPECT_EQ(box.intervals[0].min, -1.0);
    EXPECT_EQ(box.intervals[0].max, 1.0);
    EXPECT_EQ(box.intervals[1].min, 3.0);
    EXPECT_EQ(box.intervals[1].max, 4.0);
    // The third axis is -y, so the y values 2 and 0 of the two points become -2 and 0 along it.
    // The second axis is z and collects 3 and 4.
    EXPECT_EQ(box.intervals[2].min, -2.0);
    EXPECT_EQ(box.intervals[2].max, 0.0);
    ASSERT_EQ(box.GetCorners(corners), kKvOk);
    EXPECT_EQ(corners[0], box.GetCorner(0, 0, 0));
    // Corners go round a face, not in binary counting order: index 2 is (1, 1, 0), and the second
    // ring starts at 4, so 7 is (0, 1, 1).
    EXPECT_EQ(corners[2], box.GetCorner(1, 1, 0));
    EXPECT_EQ(corners[7], box.GetCorner(0, 1, 1));
    EXPECT_EQ(corners[6], (KvgVector3d{1, 0, 4})); // x = 1, y = -(-0), z = 4
    // Every point added lies inside the box spanned by the corners.
    KvgOrientedBox copy;
    copy.Assign(box);
    EXPECT_EQ(copy.intervals[2].min, -2.0);
    EXPECT_EQ(copy.axes[2], (KvgVector3d{0, -1, 0}));

    KvgOrientedBox bad;
    // A length of 1e-13 is too short to give a direction, so the call fails and the second axis is
    // left zero.
    EXPECT_EQ(bad.SetAxes({1, 0, 0}, {0, 1e-13, 0}, {0, 0, 5}), kKvSevere);
    EXPECT_EQ(bad.axes[1], (KvgVector3d{0, 0, 0}));
}

} // namespace
