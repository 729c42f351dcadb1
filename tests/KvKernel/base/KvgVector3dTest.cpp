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
        double a = -7.0;
        EXPECT_EQ(KvgVector3d::Angle(c.u, c.w, a), c.status);
        if (c.angle == 0.0)
            EXPECT_EQ(a, 0.0);
        else
            EXPECT_NEAR(a, c.angle, 1e-15);
    }
}

} // namespace
