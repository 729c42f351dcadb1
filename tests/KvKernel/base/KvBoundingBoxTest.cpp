/*
 * Checks a box kept as a min and a max corner, where a box with min above max on some axis, or
 * with a NaN, counts as invalid and holds nothing. The cases go from the state of a new box,
 * through validity, to growing a box by other boxes and by points. Expected boxes are built corner
 * by corner and compared exactly, without a tolerance.
 */
#include "KvKernel/base/KvBoundingBox.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Stores the corners as given, without sorting them, so that invalid boxes can be built too.
KvBoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    KvBoundingBox b;
    b.min = {x0, y0, z0};
    b.max = {x1, y1, z1};
    return b;
}

void ExpectBox(const KvBoundingBox& b, const KvBoundingBox& want) {
    EXPECT_EQ(b.min.x, want.min.x);
    EXPECT_EQ(b.min.y, want.min.y);
    EXPECT_EQ(b.min.z, want.min.z);
    EXPECT_EQ(b.max.x, want.max.x);
    EXPECT_EQ(b.max.y, want.max.y);
    EXPECT_EQ(b.max.z, want.max.z);
}

// Every ordered comparison with NaN is false, so a validity test that only looked for min > max
// would let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(KvBoundingBox, NewBoxIsTheResetBox) {
    const KvBoundingBox b;
    ExpectBox(b, Box(1, 0, 0, -1, 0, 0));
    EXPECT_FALSE(b.IsValid());
}

TEST(KvBoundingBox, Validity) {
    EXPECT_TRUE(Box(0, 0, 0, 0, 0, 0).IsValid());
    EXPECT_TRUE(Box(-1, -2, -3, 1, 2, 3).IsValid());
    EXPECT_FALSE(Box(0, 0, 0, 1, -1, 1).IsValid());
    EXPECT_FALSE(Box(0, 0, 0, 1, 1, -1).IsValid());
    EXPECT_FALSE(Box(0, kNaN, 0, 1, 1, 1).IsValid());
    EXPECT_FALSE(Box(0, 0, 0, 1, 1, kNaN).IsValid());
}

TEST(KvBoundingBox, AddUnitesValidBoxesAndSkipsInvalidOnes) {
    const KvBoundingBox reset;
    const KvBoundingBox a = Box(0, 0, 0, 1, 1, 1);
    const KvBoundingBox b = Box(-1, 0.5, 2, 0.5, 3, 4);
    const KvBoundingBox flatY = Box(5, 5, 5, 6, 4, 6); // invalid on one axis only
    const KvBoundingBox withNaN = Box(kNaN, 0, 0, 9, 9, 9);
    const struct {
        const char* name;
        KvBoundingBox target, operand, want;
        // 0 when the target ends up valid, -1 when neither box was; the target is then the reset
        // box, whatever it held before.
        int result;
    } cases[] = {
        {"both valid", a, b, Box(-1, 0, 0, 1, 3, 4), 0},
        {"operand inside", b, Box(0, 1, 3, 0, 1, 3), b, 0},
        {"operand reset", a, reset, a, 0},
        {"operand invalid on one axis", a, flatY, a, 0},
        {"operand with NaN", a, withNaN, a, 0},
        {"target reset", reset, b, b, 0},
        {"target with NaN", withNaN, b, b, 0},
        {"both reset", reset, reset, reset, -1},
        {"both invalid", flatY, withNaN, reset, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvBoundingBox t = c.target;
        EXPECT_EQ(t.Add(c.operand), c.result);
        ExpectBox(t, c.want);
    }
}

TEST(KvBoundingBox, AddAccumulatesFromTheResetBox) {
    KvBoundingBox total;
    // The first Add joins two reset boxes and gives -1, so only the last result is checked.
    // Invalid boxes must be skipped, not merged: the reset corners would pull the min of the
    // second part from (2, 2, 2) to (1, 0, 0).
    const KvBoundingBox parts[] = {KvBoundingBox(), Box(2, 2, 2, 3, 3, 3), KvBoundingBox(), Box(-1, 2.5, 0, 0, 2.5, 1)};
    int last = 0;
    for (const auto& p : parts)
        last = total.Add(p);
    EXPECT_EQ(last, 0);
    ExpectBox(total, Box(-1, 2, 0, 3, 3, 3));
}

TEST(KvBoundingBox, AddPointExtendsOrRestarts) {
    KvBoundingBox b;
    EXPECT_EQ(b.AddPoint({1, 2, 3}, true), 0); // the empty box becomes the point box
    ExpectBox(b, Box(1, 2, 3, 1, 2, 3));
    b.AddPoint({-1, 5, 3}, true);
    ExpectBox(b, Box(-1, 2, 3, 1, 5, 3));
    b.AddPoint({7, 7, 7}, false); // without extend: restarts at the point
    ExpectBox(b, Box(7, 7, 7, 7, 7, 7));
}
