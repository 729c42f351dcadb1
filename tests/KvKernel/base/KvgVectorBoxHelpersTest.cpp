#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgVector3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NormalizeVector3dTest, BelowTheToleranceGivesTheFallback) {
    struct Case {
        KvgVector3d v;
        bool withFallback;
        bool ok;
        KvgVector3d out;
    };
    const KvgVector3d fallback{0, 0, 0};
    const Case cases[] = {
        {{0, 0, 1e-13}, true, false, {0, 0, 0}},      // squared length 1e-26 is a null vector
        {{0, 0, 1e-13}, false, false, {0, 0, 1e-13}}, // without a fallback the vector itself
        {{0, 0, 1e-11}, true, true, {0, 0, 1}},       // 1e-22 is above 1e-24
        {{3, 0, 4}, true, true, {0.6, 0, 0.8}},       {{0, 0, 0}, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        KvgVector3d out{9, 9, 9};
        EXPECT_EQ(NormalizeVector3d(c.v, out, c.withFallback ? &fallback : nullptr, 1e-24), c.ok) << c.v.z;
        EXPECT_NEAR(out.x, c.out.x, 1e-15);
        EXPECT_NEAR(out.y, c.out.y, 1e-15);
        EXPECT_DOUBLE_EQ(out.z, c.out.z);
    }
    // The output may be the input.
    KvgVector3d v{0, 2, 0};
    EXPECT_TRUE(NormalizeVector3d(v, v, nullptr, 1e-24));
    EXPECT_EQ(v, (KvgVector3d{0, 1, 0}));
    EXPECT_EQ(ZeroVector3d(v), (KvgVector3d{0, 0, 0}));
}

TEST(BoundingBoxAddPointTest, ExtendGrowsAValidBoxOnly) {
    KvBoundingBox box;
    // The empty box with extend becomes the point box.
    box.AddPoint({1, 2, 3}, true);
    EXPECT_EQ(box.min, (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(box.max, (KvgVector3d{1, 2, 3}));
    box.AddPoint({-1, 5, 3}, true);
    EXPECT_EQ(box.min, (KvgVector3d{-1, 2, 3}));
    EXPECT_EQ(box.max, (KvgVector3d{1, 5, 3}));
    // Without extend the box restarts at the point.
    box.AddPoint({7, 7, 7}, false);
    KvgVector3d lo, hi;
    EXPECT_EQ(box.GetMin(lo), (KvgVector3d{7, 7, 7}));
    EXPECT_EQ(box.GetMax(hi), (KvgVector3d{7, 7, 7}));
}

} // namespace
