#include "sdk/Quat.h"
#include "sdk/AngleAxis.h"
#include "sdk/Matrix3d.h"

#include <gp_Mat.hxx>
#include <gp_Quaternion.hxx>
#include <gp_QuaternionSLerp.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

QUAT RandomUnit(std::mt19937& engine) {
    std::uniform_real_distribution<float> d(-1, 1);
    QUAT q(d(engine), d(engine), d(engine), d(engine));
    q.Normalize();
    return q;
}

void ExpectQuat(const QUAT& q, double x, double y, double z, double w, double tolerance) {
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
    EXPECT_NEAR(q.w, w, tolerance);
}

// q or -q.
void ExpectSameRotation(const QUAT& q, const QUAT& expected, double tolerance) {
    const float s = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w < 0 ? -1.0f : 1.0f;
    ExpectQuat(QUAT(q.x * s, q.y * s, q.z * s, q.w * s), expected.x, expected.y, expected.z, expected.w, tolerance);
}

} // namespace

TEST(QUAT, MatrixConversionsAgreeWithOpenCascade) {
    std::mt19937 engine(5);
    for (int k = 0; k < 200; ++k) {
        const QUAT q = RandomUnit(engine);
        MATRIX3D m;
        m.SetRotate(q);
        const gp_Mat occt = gp_Quaternion(q.x, q.y, q.z, q.w).GetMatrix();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m.m[4 * i + j], occt.Value(i + 1, j + 1), 1e-6) << i << j;
        ExpectSameRotation(QUAT(m), q, 1e-6);

        const QUAT b = RandomUnit(engine);
        const gp_Quaternion product = gp_Quaternion(q.x, q.y, q.z, q.w) * gp_Quaternion(b.x, b.y, b.z, b.w);
        ExpectQuat(q * b, product.X(), product.Y(), product.Z(), product.W(), 1e-6);

        // Spherical interpolation the short way, like OCCT's.
        const float t = static_cast<float>(k % 11) / 10.0f;
        const gp_Quaternion slerp =
            gp_QuaternionSLerp::Interpolate(gp_Quaternion(q.x, q.y, q.z, q.w), gp_Quaternion(b.x, b.y, b.z, b.w), t);
        QUAT mine(t, q, b, 0);
        ExpectSameRotation(mine,
                           QUAT(static_cast<float>(slerp.X()), static_cast<float>(slerp.Y()),
                                static_cast<float>(slerp.Z()), static_cast<float>(slerp.W())),
                           1e-4);
    }
    // The conversion reads the elements as stored: a row-layout rotation gives its inverse's quaternion.
    MATRIX3D z;
    z.SetRotateZ(0.8);
    ExpectQuat(QUAT(z), 0, 0, -std::sin(0.4), std::cos(0.4), 1e-7);
    MATRIX3D weighted = z;
    weighted.m[15] = 4.0;
    const QUAT quarter(weighted);
    EXPECT_NEAR(quarter.w, std::sqrt(std::cos(0.8) * 2 + 1 + 4) / 2 / 2, 1e-6); // scaled by 1 / sqrt(m15)
}

TEST(QUAT, EdgeCases) {
    std::mt19937 engine(9);
    const QUAT q = RandomUnit(engine);
    ExpectQuat(QUAT(0.37f, q, q, 0), q.x, q.y, q.z, q.w, 1e-6);
    const QUAT minus(-q.x, -q.y, -q.z, -q.w);
    ExpectQuat(QUAT(0.5f, q, minus, 0), q.x, q.y, q.z, q.w, 1e-6);

    const ANGLEAXIS none(QUAT(0, 0, 0, 1));
    EXPECT_EQ(none.axis.x, 1.0f);
    EXPECT_EQ(none.angle, 0.0f);
    const float s45 = static_cast<float>(std::sin(kPi / 4)), c45 = static_cast<float>(std::cos(kPi / 4));
    const ANGLEAXIS quarter(QUAT(0, 0, s45, c45));
    EXPECT_NEAR(quarter.axis.z, 1.0f, 1e-6);
    EXPECT_NEAR(quarter.angle, kPi / 2, 1e-6);

    QUAT zero(0, 0, 0, 0);
    zero.Invert();
    ExpectQuat(zero, 0, 0, 0, 0, 0);
    QUAT two(0, 0, 0, 2);
    two.Invert();
    ExpectQuat(two, 0, 0, 0, 0.5, 0);
    QUAT unit = q;
    unit.Invert();
    ExpectQuat(unit * q, 0, 0, 0, 1, 1e-6);

    for (int k = 0; k < 20; ++k) {
        const QUAT r = RandomUnit(engine);
        const QUAT big(r.x * 3, r.y * 3, r.z * 3, r.w * 3);
        ExpectQuat(big / big, 0, 0, 0, 1, 1e-6);
    }
    EXPECT_NEAR(QUAT(1, 2, 2, 4).Length(), 5.0f, 1e-6);
    QUAT n(0, 3, 0, 4);
    n.Normalize();
    ExpectQuat(n, 0, 0.6, 0, 0.8, 1e-7);
    QUAT nil(0, 0, 0, 0);
    nil.Normalize();
    ExpectQuat(nil, 0, 0, 0, 0, 0);
}

TEST(QUAT, AxisAngleAndEulerForms) {
    // Through the row-layout matrix of the rotation: the quaternion of the inverse rotation, literally.
    const ANGLEAXIS about(POINT3D(0, 0, 2), 0.6f);
    ExpectQuat(QUAT(about), 0, 0, -std::sin(0.3), std::cos(0.3), 1e-6);
    const ANGLEAXIS back{QUAT(about)};
    EXPECT_NEAR(back.angle, 0.6, 1e-6);
    EXPECT_NEAR(back.axis.z, -1.0, 1e-6);
    MATRIX3D m;
    m.SetRotateX(0.5);
    ANGLEAXIS fromMatrix(m);
    EXPECT_NEAR(fromMatrix.angle, 0.5, 1e-6);
    EXPECT_NEAR(fromMatrix.axis.x, -1.0, 1e-6);

    const POINT3D angles(0.2f, -0.3f, 0.4f);
    MATRIX3D euler;
    euler.SetRotate(angles);
    ExpectSameRotation(QUAT(angles), QUAT(euler), 1e-7);
    // Back and forth through an axis and angle, each step reading its matrix as stored: the inverse rotation.
    const ANGLEAXIS eulerAxis(angles);
    const QUAT e(euler);
    ExpectSameRotation(QUAT(eulerAxis), QUAT(-e.x, -e.y, -e.z, e.w), 1e-6);

    // Euler angles of a quaternion: through its matrix and the decomposition's rotate output.
    const QUAT q(0.1f, 0.2f, 0.3f, 0.927362f);
    MATRIX3D rotation;
    rotation.SetRotate(q);
    POINT3D expected;
    rotation.GetRotate(expected);
    const POINT3D got(q);
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.z, expected.z);

    // Y/Z flip of a rotation about Y is the rotation about Z by the opposite angle.
    MATRIX3D aboutY;
    aboutY.SetRotateY(0.7);
    QUAT flipped(aboutY);
    flipped.Flip();
    MATRIX3D check;
    check.SetRotate(flipped);
    MATRIX3D expectedFlip = aboutY;
    expectedFlip.Flip();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(check.m[i], expectedFlip.m[i], 1e-5) << i;
}
