/*
 * Tests the 4x4 inversion by multiplying matrices with their computed inverses and by comparing a
 * few results worked out by hand. Matrices are stored row by row and act on row vectors, so a
 * translation sits in elements 12 to 14 and the leftmost factor of a product applies first. The
 * two random generators cover affine placements and full projective matrices. The result code
 * decides what the output holds: the inverse for 0, its old contents for 1, the adjugate for 2.
 */
#include "KvKernel/base/KvMatrixInverse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

using Mat = std::array<double, 16>;

const Mat kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Mat Multiply(const Mat& a, const Mat& b) {
    Mat p{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                p[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return p;
}

double MaxDifference(const Mat& a, const Mat& b) {
    double d = 0.0;
    for (int i = 0; i < 16; ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// A placement: rotation about three axes, non-uniform scale, translation; elements 3, 7 and 11 stay 0.
Mat RandomTransformation(std::mt19937& rng) {
    std::uniform_real_distribution<double> angle(-M_PI, M_PI), scale(0.2, 5.0), shift(-100.0, 100.0);
    const double a = angle(rng), b = angle(rng), c = angle(rng);
    const Mat rx = {1, 0, 0, 0, 0, std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1};
    const Mat ry = {std::cos(b), 0, -std::sin(b), 0, 0, 1, 0, 0, std::sin(b), 0, std::cos(b), 0, 0, 0, 0, 1};
    const Mat rz = {std::cos(c), std::sin(c), 0, 0, -std::sin(c), std::cos(c), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The scales are at least 0.2 and rotations have determinant 1, so the determinant stays
    // between about 0.008 and 125. Draws in a braced list run left to right, which keeps their
    // order fixed.
    const Mat s = {scale(rng), 0, 0,          0, 0,          scale(rng), 0,          0,
                   0,          0, scale(rng), 0, shift(rng), shift(rng), shift(rng), 1};
    return Multiply(Multiply(Multiply(rx, ry), rz), s);
}

// Any matrix: random entries, kept well away from singular by a strong diagonal.
Mat RandomGeneral(std::mt19937& rng) {
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    Mat m;
    for (double& e : m)
        e = entry(rng);
    // i * 5 runs over the diagonal 0, 5, 10, 15. The entries there end up between 2 and 4 in size,
    // so element 15 is never near zero, the case that is answered with 1.
    for (int i = 0; i < 4; ++i)
        m[i * 5] += (i % 2 == 0 ? 3.0 : -3.0);
    return m;
}

} // namespace

TEST(KvMatrixInverse, IdentityAndAPlainPlacement) {
    Mat out{};
    EXPECT_EQ(InvertMatrix4x4(kIdentity.data(), out.data()), 0);
    EXPECT_EQ(out, kIdentity);

    // Scale 2 then move by (1, 2, 3): the inverse moves back and scales by 1/2.
    const Mat m = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    // For row vectors the placement is 2p + t, so the inverse is p / 2 - t / 2, with t / 2 = (0.5,
    // 1, 1.5).
    const Mat want = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, -0.5, -1, -1.5, 1};
    EXPECT_EQ(InvertMatrix4x4(m.data(), out.data()), 0);
    EXPECT_LT(MaxDifference(out, want), 1e-15);
}

TEST(KvMatrixInverse, RandomInvertibleMatricesTimesTheirInverseGiveTheIdentity) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 200; ++i) {
        const Mat m = (i % 2 == 0) ? RandomTransformation(rng) : RandomGeneral(rng);
        Mat inv{};
        ASSERT_EQ(InvertMatrix4x4(m.data(), inv.data()), 0) << i;
        EXPECT_LT(MaxDifference(Multiply(m, inv), kIdentity), 1e-12) << i;
        EXPECT_LT(MaxDifference(Multiply(inv, m), kIdentity), 1e-12) << i;
    }
}

TEST(KvMatrixInverse, InvertsInPlace) {
    std::mt19937 rng(7);
    const Mat m = RandomGeneral(rng);
    Mat inPlace = m;
    // Source and destination are the same array, so no element may be overwritten while it is
    // still needed. m keeps the original for the check.
    ASSERT_EQ(InvertMatrix4x4(inPlace.data(), inPlace.data()), 0);
    EXPECT_LT(MaxDifference(Multiply(m, inPlace), kIdentity), 1e-12);
}

TEST(KvMatrixInverse, SingularMatricesAnswerTheirFailure) {
    const struct {
        const char* name;
        Mat m;
        int result;
    } cases[] = {
        {"last element zero", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 0}, 1},
        {"last element below the smallest normal float", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1e-39}, 1},
        {"two equal axes", {1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 7, 8, 9, 1}, 2},
        {"flattened to a plane", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1}, 2},
        {"scaled below the threshold", {1e-13, 0, 0, 0, 0, 1e-13, 0, 0, 0, 0, 1e-13, 0, 0, 0, 0, 1}, 2},
        // Invertible upper block, but the last row repeats the first.
        {"singular projective matrix", {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mat out;
        // The filler -7 shows whether anything was written. For result 2 the product with the
        // adjugate is det(m) times the identity: the exactly singular cases give 0 up to rounding,
        // and the 1e-13 scaling gives 1e-39, far under the tolerance.
        out.fill(-7.0);
        ASSERT_EQ(InvertMatrix4x4(c.m.data(), out.data()), c.result);
        if (c.result == 1) {
            for (double e : out)
                EXPECT_EQ(e, -7.0);
        } else {
            // The adjugate is left behind: m times it is det(m) times the identity, here zero.
            EXPECT_LT(MaxDifference(Multiply(c.m, out), Mat{}), 1e-12);
        }
    }
}
