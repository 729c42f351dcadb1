// Coordinate-wise expectations on kernel vectors, and library vectors taken as kernel ones.
#pragma once

#include "KvKernel/base/KvgVector3d.h"

#include <gp_Vec.hxx>
#include <gtest/gtest.h>

inline void ExpectNearVector(const KvgVector3d& a, const KvgVector3d& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

inline KvgVector3d FromLibraryVector(const gp_Vec& v) {
    return KvgVector3d{v.X(), v.Y(), v.Z()};
}
