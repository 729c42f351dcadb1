/*
 * Checks the angle between vectors and normalization near the length where a vector counts as
 * null, including what happens to the output when the call fails.
 */
#include "KvKernel/base/KvgVector3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KvgVector3d, Angle) {
    const double pi = std::acos(-1.0);
    struct Case {
        KvgVector3d u, w;
        KvStatus status;
        double angle;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 2, 0}, kKvOk, pi / 2},
        {{1, 0, 0}, {1, 1e-7, 0}, kKvOk, 0.0}, // cosine above 0.999999999999 snaps to 0 exactly
        {{1, 0, 0}, {-3, -1e-7, 0}, kKvOk, pi},
        {{1, 1, 0}, {1, 0, 0}, kKvOk, pi / 4},
        {{0, 0, 0}, {1, 0, 0}, kKvSevere, -7.0},
        {{1, 0, 0}, {0, 5e-13, 0}, kKvSevere, -7.0},
    };
    for (const Case& c : cases) {
        // The start value lies outside 0 to pi, so a failing row that still shows -7 proves the
        // output was not written.
        double a = -7.0;
        EXPECT_EQ(KvgVector3d::Angle(c.u, c.w, a), c.status);
        // The snapped angle must be exactly zero, so it gets no tolerance.
        if (c.angle == 0.0)
            EXPECT_EQ(a, 0.0);
        else
            EXPECT_NEAR(a, c.angle, 1e-15);
    }
}

} // namespace

TEST(KvgVector3d, NormalizeAtTheNullThreshold) {
    KvgVector3d v{0, 3, 4};
    EXPECT_TRUE(v.Normalize());
    EXPECT_DOUBLE_EQ(v.y, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    KvgVector3d tiny{0, 0, 1e-12}; // squared length exactly 1e-24: null
    EXPECT_FALSE(tiny.Normalize());
    EXPECT_EQ(tiny, (KvgVector3d{0, 0, 1e-12}));
    // The squared length is 4e-24, just above the threshold of 1e-24, so this one is scaled to
    // unit length.
    KvgVector3d small{0, 0, 2e-12};
    EXPECT_TRUE(small.Normalize());
    EXPECT_EQ(small.z, 1.0);
}
