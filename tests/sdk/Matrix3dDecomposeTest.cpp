/*
 * Takes matrices apart and compares the pieces with the values they were built from, with cases
 * worked by hand, or with the same rotation in OCCT. The round-trip tests draw random parts,
 * compose a matrix and decompose it again, so both directions must agree on layout and on the
 * order of operations. OCCT uses column vectors, so a matrix goes through a transposing helper
 * before its angles are compared. The last test feeds in NaN, infinities and singular matrices,
 * mostly requiring only that the calls return.
 */
#include "sdk/AffineParts.h"
#include "sdk/AngleAxis.h"
#include "sdk/Matrix3d.h"
#include "sdk/Quat.h"

#include <gp_EulerSequence.hxx>
#include <gp_Mat.hxx>
#include <gp_Quaternion.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The seed is fixed and each test that needs numbers makes its own object, so its draws do not
// depend on which other tests ran.
class Random {
public:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    QUAT UnitQuat() {
        QUAT q(static_cast<float>(Uniform(-1, 1)), static_cast<float>(Uniform(-1, 1)),
               static_cast<float>(Uniform(-1, 1)), static_cast<float>(Uniform(-1, 1)));
        q.Normalize();
        return q;
    }

private:
    std::mt19937 m_engine{77};
};

// The column-form rotation of a row-layout matrix, as OCCT takes it.
gp_Mat ColumnForm(const MATRIX3D& m) {
    gp_Mat c;
    // gp_Mat counts from 1. For i = 0, j = 1 the element m[4], which starts our second row, lands
    // in row 1, column 2.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.SetValue(i + 1, j + 1, m.m[4 * j + i]);
    return c;
}

void ExpectPoint(const POINT3D& p, double x, double y, double z, double tolerance) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

} // namespace

TEST(MATRIX3D, DecomposeIdentityScalesAndPerspective) {
    // The 9s are markers: an output that Decompose left unwritten would upset the sums below.
    _point3d t(9, 9, 9), r(9, 9, 9), s, h(9, 9, 9);
    _point4d p{9, 9, 9, 9};
    EXPECT_TRUE(MATRIX3D().Decompose(&t, &r, &s, &h, &p));
    EXPECT_EQ(t.x + t.y + t.z + r.x + r.y + r.z + h.x + h.y + h.z, 0.0);
    EXPECT_EQ(s.x * s.y * s.z, 1.0);
    EXPECT_EQ(p.x + p.y + p.z + p.w, 0.0);
    MATRIX3D flat;
    flat.m[15] = 0.0;
    EXPECT_FALSE(flat.Decompose(&t, &r, &s, &h, &p));
    MATRIX3D singular;
    singular.SetScale(POINT3D(1, 0, 1));
    EXPECT_FALSE(singular.Decompose(&t, nullptr, nullptr, nullptr, nullptr));

    // The normalised rows of this scale have a negative triple product: scales and rows are negated.
    MATRIX3D mirrored;
    mirrored.SetScale(POINT3D(2, -3, 4));
    POINT3D fs, fr;
    EXPECT_TRUE(mirrored.Decompose(nullptr, &fr, &fs, nullptr, nullptr));
    ExpectPoint(fs, -2, -3, -4, 0);
    // The negated unit rows are (-1, 0, 0), (0, 1, 0) and (0, 0, -1): a half turn about X followed
    // by a half turn about Z.
    ExpectPoint(fr, kPi, 0, kPi, 1e-6);
    ExpectPoint(mirrored.GetScale(), -2, -3, -4, 0);

    // Every element is divided by m15 first; the perspective row is solved through the affine inverse.
    MATRIX3D perspective;
    perspective.m[3] = 0.5;
    perspective.m[15] = 2.0;
    EXPECT_TRUE(perspective.Decompose(nullptr, nullptr, &s, nullptr, &p));
    // Dividing by 2 leaves 0.25 in the perspective element and 0.5 on the diagonal, so x solves to
    // 0.25 / 0.5 = 0.5, the X scale is 0.5 and w is 2 / 2 = 1.
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    EXPECT_DOUBLE_EQ(p.w, 1.0);
    EXPECT_DOUBLE_EQ(s.x, 0.5);

    // Scale, then rotate by Euler angles, then move: the parts come back.
    Random random;
    for (int k = 0; k < 50; ++k) {
        const POINT3D scale(static_cast<float>(random.Uniform(0.2, 5)), static_cast<float>(random.Uniform(0.2, 5)),
                            static_cast<float>(random.Uniform(0.2, 5)));
        // The Y angle stays short of pi/2, where X and Z could no longer be told apart, and the
        // other two stay within pi of zero, so there is one set of angles to get back.
        const _point3d angles(random.Uniform(-3, 3), random.Uniform(-1.5, 1.5), random.Uniform(-3, 3));
        MATRIX3D m;
        m.SetScale(scale);
        m.Rotate(angles);
        // The move comes last, so neither the scale nor the rotation acts on it and it can be
        // compared exactly.
        m.Offset(_point3d(1, -2, 3));
        _point3d gotScale, gotAngles, gotMove, gotShear;
        ASSERT_TRUE(m.Decompose(&gotMove, &gotAngles, &gotScale, &gotShear, nullptr));
        EXPECT_NEAR(gotScale.x, scale.x, 1e-12);
        EXPECT_NEAR(gotScale.z, scale.z, 1e-12);
        EXPECT_NEAR(gotAngles.x, angles.x, 1e-9);
        EXPECT_NEAR(gotAngles.y, angles.y, 1e-9);
        EXPECT_NEAR(gotAngles.z, angles.z, 1e-9);
        EXPECT_NEAR(gotShear.x, 0.0, 1e-12);
        EXPECT_EQ(gotMove.y, -2.0);
        MATRIX3D rotation;
        rotation.SetRotate(angles);
        _point3d fromRotation;
        rotation.GetRotate(fromRotation);
        EXPECT_NEAR(fromRotation.z, angles.z, 1e-9);
    }
}

TEST(MATRIX3D, AffineDecomposeGivesBackTheComposedParts) {
    AFFINEPARTS mirror;
    MATRIX3D m;
    m.SetScale(POINT3D(1, 1, -1));
    m.AffineDecompose(mirror);
    EXPECT_EQ(mirror.f, -1.0f);
    EXPECT_EQ(m.Sign(), -1.0);
    EXPECT_EQ(MATRIX3D().Sign(), 1.0);

    Random random;
    for (int k = 0; k < 200; ++k) {
        AFFINEPARTS parts;
        parts.t = POINT3D(static_cast<float>(random.Uniform(-10, 10)), static_cast<float>(random.Uniform(-10, 10)),
                          static_cast<float>(random.Uniform(-10, 10)));
        parts.q = random.UnitQuat();
        parts.k = POINT3D(static_cast<float>(random.Uniform(0.1, 4)), static_cast<float>(random.Uniform(0.1, 4)),
                          static_cast<float>(random.Uniform(0.1, 4)));
        parts.f = k % 2 ? -1.0f : 1.0f;
        MATRIX3D composed;
        composed.AffineCompose(parts);

        AFFINEPARTS got;
        composed.AffineDecompose(got);
        EXPECT_EQ(got.f, parts.f);
        ExpectPoint(got.t, parts.t.x, parts.t.y, parts.t.z, 0);
        ExpectPoint(got.k, parts.k.x, parts.k.y, parts.k.z, 1e-5);
        // q and -q are the same rotation, so the extracted quaternion may have the opposite sign.
        // A negative dot product reveals that, and the factor turns it round before comparing.
        const float sign =
            got.q.w * parts.q.w + got.q.x * parts.q.x + got.q.y * parts.q.y + got.q.z * parts.q.z < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(got.q.x * sign, parts.q.x, 1e-5);
        EXPECT_NEAR(got.q.y * sign, parts.q.y, 1e-5);
        EXPECT_NEAR(got.q.z * sign, parts.q.z, 1e-5);
        EXPECT_NEAR(got.q.w * sign, parts.q.w, 1e-5);

        MATRIX3D again;
        again.AffineCompose(got);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(again.m[i], composed.m[i], 1e-5 * std::fmax(1.0, std::fabs(composed.m[i])));
    }

    // A stretch along rotated axes is not rebuilt: the stretch rotation u is not composed back.
    MATRIX3D sheared;
    // Adds half of y to x, so (0, 1, 0) maps to (0.5, 1, 0). The stretch axes of such a shear lie
    // off the coordinate axes.
    sheared.m[4] = 0.5;
    AFFINEPARTS parts;
    sheared.AffineDecompose(parts);
    MATRIX3D rebuilt;
    rebuilt.AffineCompose(parts);
    EXPECT_FALSE(rebuilt.Equal(sheared, 1e-3));
}

TEST(MATRIX3D, EulerAnglesFollowTheOrderCodes) {
    // Worked by hand: SetRotate (a) is Rx(a.x) then Ry(a.y) then Rz(a.z), which static XYZ gives back.
    MATRIX3D m;
    m.SetRotate(_point3d(0.3, -0.4, 1.2));
    ExpectPoint(m.GetEulerAngles(0), 0.3, -0.4, 1.2, 1e-6);
    ExpectPoint(m.GetEulerAngles(12), 0.3, -0.4, 1.2, 1e-6);
    // Adding 0x100 measures the angles about the moving axes. The same matrix then has other
    // angles, so the sum below fails if the flag is ignored.
    const POINT3D rotating = m.GetEulerAngles(0x100);
    EXPECT_GT(std::fabs(rotating.x - 0.3f) + std::fabs(rotating.z - 1.2f), 0.1);

    struct Order {
        int code;
        gp_EulerSequence occt;
    };
    const Order orders[] = {
        {0, gp_Extrinsic_XYZ},     {1, gp_Extrinsic_XYX},     {2, gp_Extrinsic_XZY},     {3, gp_Extrinsic_XZX},
        {4, gp_Extrinsic_YZX},     {5, gp_Extrinsic_YZY},     {6, gp_Extrinsic_YXZ},     {7, gp_Extrinsic_YXY},
        {8, gp_Extrinsic_ZXY},     {9, gp_Extrinsic_ZXZ},     {10, gp_Extrinsic_ZYX},    {11, gp_Extrinsic_ZYZ},
        {0x100, gp_Intrinsic_XYZ}, {0x101, gp_Intrinsic_XYX}, {0x102, gp_Intrinsic_XZY}, {0x103, gp_Intrinsic_XZX},
        {0x104, gp_Intrinsic_YZX}, {0x105, gp_Intrinsic_YZY}, {0x106, gp_Intrinsic_YXZ}, {0x107, gp_Intrinsic_YXY},
        {0x108, gp_Intrinsic_ZXY}, {0x109, gp_Intrinsic_ZXZ}, {0x10A, gp_Intrinsic_ZYX}, {0x10B, gp_Intrinsic_ZYZ},
    };
    Random random;
    for (int k = 0; k < 50; ++k) {
        const QUAT q = random.UnitQuat();
        MATRIX3D r;
        // Only the direction of the quaternion's vector part matters here. Angles from 0.2 to 3.0
        // avoid the identity, where an order with a repeated axis, such as XYX, fixes only the sum
        // of its first and last angles.
        r.SetRotate(_point3d(q.x, q.y, q.z), random.Uniform(0.2, 3.0));
        const gp_Quaternion oq(ColumnForm(r));
        for (const Order& o : orders) {
            double a, b, c;
            oq.GetEulerAngles(o.occt, a, b, c);
            const POINT3D mine = r.GetEulerAngles(o.code);
            // The code is printed in decimal on failure: 0x105 appears as 261.
            EXPECT_NEAR(mine.x, a, 1e-5) << o.code;
            EXPECT_NEAR(mine.y, b, 1e-5) << o.code;
            EXPECT_NEAR(mine.z, c, 1e-5) << o.code;
            // The quaternion form extracts from the quaternion's own (column-form) rotation.
            const POINT3D fromQuat = QUAT(static_cast<float>(oq.X()), static_cast<float>(oq.Y()),
                                          static_cast<float>(oq.Z()), static_cast<float>(oq.W()))
                                         .GetEulerAngles(o.code);
            EXPECT_NEAR(fromQuat.y, b, 1e-5) << o.code;
        }
    }
}

TEST(GetAngleByXY, Quadrants) {
    struct Case {
        double x, y, angle;
    };
    // Directions left of the Y axis are not wrapped to negative angles as atan2 would do: (-1, -1)
    // gives 5 * pi / 4, while (1, -1) gives -pi / 4. The origin gives 0.
    const Case cases[] = {
        {0, 0, 0},         {1, 0, 0},    {0, 2, kPi / 2},      {0, -2, -kPi / 2}, {-1, -1, 5 * kPi / 4},
        {1, -1, -kPi / 4}, {-1, 0, kPi}, {-1, 1, 3 * kPi / 4}, {1, 1, kPi / 4}};
    for (const Case& c : cases)
        EXPECT_NEAR(GetAngleByXY(c.x, c.y), c.angle, 1e-15) << c.x << " " << c.y;
}

TEST(MATRIX3D, DecompositionsOfNonFiniteMatricesEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        // Covers the diagonal, one off-diagonal element, the translation and the element Decompose
        // divides by. Nothing is asserted: an iteration that waits for convergence could run
        // forever on NaN, and the test would then hang.
        for (int i : {0, 5, 10, 4, 12, 15}) {
            MATRIX3D m;
            m.m[i] = bad;
            AFFINEPARTS parts;
            m.AffineDecompose(parts);
            // The cast picks the double overload, which bare null pointers alone could not do.
            m.Decompose(static_cast<_point3d*>(nullptr), nullptr, nullptr, nullptr, nullptr);
            m.GetEulerAngles(0x105);
            QUAT q(m);
            ANGLEAXIS axis(m);
            (void)m.Sign();
            (void)q;
        }
    }
    // The zero matrix goes through the singular completion of the polar step.
    MATRIX3D zero(static_cast<const double*>(nullptr), 0);
    AFFINEPARTS parts;
    zero.AffineDecompose(parts);
    EXPECT_EQ(parts.f, 1.0f);
    MATRIX3D rankOne;
    rankOne.SetScale(POINT3D(2, 0, 0));
    rankOne.AffineDecompose(parts);
    MATRIX3D rankTwo;
    rankTwo.SetScale(POINT3D(2, 3, 0));
    rankTwo.AffineDecompose(parts);
    // The product is zero whichever of the three factors is the zero one.
    EXPECT_NEAR(std::fabs(parts.k.x * parts.k.y * parts.k.z), 0.0, 1e-6);
}
