/*
 * Checks matrix construction, products, inverses, point transforms, views and stream storage,
 * mostly by doing the same operation in OCCT and comparing all sixteen elements. Our matrices act
 * on row vectors and OCCT's on column vectors, so two helpers transpose on the way in and out, and
 * a product written a, b here becomes b * a there. Random inputs come from a fixed seed and the
 * random matrices are kept well away from singular, which lets the tolerances stay tight. Results
 * worked by hand cover the choices OCCT cannot confirm, such as a zero axis, opposite vectors and
 * singular input.
 */
#include "sdk/Matrix3d.h"
#include "sdk/AngleAxis.h"
#include "sdk/Matrix3dFloat.h"
#include "sdk/Quat.h"

#include "support/MemoryChunkStream.h"

#include <gp_Ax1.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

// OCCT works on column vectors: its 3x3 part is the transpose of ours, its translation column our elements 12-14.
MATRIX3D FromOcct(const gp_GTrsf& t) {
    MATRIX3D m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m.m[4 * i + j] = t.Value(j + 1, i + 1);
        m.m[4 * i + 3] = 0.0;
        m.m[12 + i] = t.Value(i + 1, 4);
    }
    m.m[15] = 1.0;
    return m;
}

// Leaves out the fourth column, so a matrix survives the trip there and back only when that column
// is (0, 0, 0, 1).
gp_GTrsf ToOcct(const MATRIX3D& m) {
    gp_GTrsf t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            t.SetValue(j + 1, i + 1, m.m[4 * i + j]);
        t.SetValue(i + 1, 4, m.m[12 + i]);
    }
    return t;
}

// The tolerance is relative for expected elements larger than 1 and absolute below that, so
// translations near 50 get more room than rotation terms. A tolerance of 0 demands equal values.
void ExpectMatrixNear(const MATRIX3D& actual, const MATRIX3D& expected, double tolerance, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance * std::fmax(1.0, std::fabs(expected.m[i])))
            << what << " element " << i;
}

class Random {
public:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    _point3d Point(double range) {
        return _point3d(Uniform(-range, range), Uniform(-range, range), Uniform(-range, range));
    }
    // An affine matrix with a well-conditioned random 3x3 part and a translation.
    MATRIX3D Affine() {
        MATRIX3D m;
        // Draws again until the determinant is at least 0.2 in magnitude. Without that bound an
        // inverse could have huge elements and rounding would exceed the tolerances used with it.
        // The determinant may still be negative, so mirrored matrices are tested too.
        do {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    m.m[4 * i + j] = Uniform(-2.0, 2.0);
        } while (std::fabs(m.Det()) < 0.2);
        const _point3d t = Point(50.0);
        m.MoveTo(t);
        return m;
    }

private:
    std::mt19937 m_engine{20240611};
};

// gp_Dir normalises the axis, so callers may pass one of any length except zero, which it rejects
// by throwing. That is why the zero axis is compared with a Z rotation instead.
gp_Trsf OcctRotation(const _point3d& centre, const _point3d& axis, double angle) {
    gp_Trsf t;
    t.SetRotation(gp_Ax1(gp_Pnt(centre.x, centre.y, centre.z), gp_Dir(axis.x, axis.y, axis.z)), angle);
    return t;
}

} // namespace

TEST(MATRIX3D, RotationsAgreeWithOpenCascade) {
    Random random;
    for (int k = 0; k < 200; ++k) {
        const _point3d axis = random.Point(3.0);
        const _point3d centre = random.Point(10.0);
        const double angle = random.Uniform(-2.0 * kPi, 2.0 * kPi);
        MATRIX3D m;
        m.SetRotate(axis, angle);
        ExpectMatrixNear(m, FromOcct(OcctRotation(_point3d(), axis, angle)), 1e-12, "axis angle");
        m.SetRotate(centre, axis, angle);
        ExpectMatrixNear(m, FromOcct(OcctRotation(centre, axis, angle)), 1e-12, "about a centre");

        const _point3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
        // m still holds the rotation about a centre from the step before. As all sixteen elements
        // are compared, each setter must also clear the old translation.
        m.SetRotateX(angle);
        ExpectMatrixNear(m, FromOcct(OcctRotation(_point3d(), X, angle)), 1e-12, "X");
        m.SetRotateY(angle);
        ExpectMatrixNear(m, FromOcct(OcctRotation(_point3d(), Y, angle)), 1e-12, "Y");
        m.SetRotateZ(angle);
        ExpectMatrixNear(m, FromOcct(OcctRotation(_point3d(), Z, angle)), 1e-12, "Z");

        // Euler angles apply X first: column form Rz * Ry * Rx.
        const _point3d a = random.Point(kPi);
        m.SetRotate(a);
        const gp_Trsf euler =
            OcctRotation(_point3d(), Z, a.z) * OcctRotation(_point3d(), Y, a.y) * OcctRotation(_point3d(), X, a.x);
        ExpectMatrixNear(m, FromOcct(euler), 1e-12, "Euler");
        MATRIX3D rotated;
        rotated.Rotate(a);
        ExpectMatrixNear(rotated, m, 1e-15, "Rotate angles");
    }
    // A zero axis is the Z axis.
    MATRIX3D zero, z;
    zero.SetRotate(_point3d(0, 0, 0), 0.7);
    z.SetRotateZ(0.7);
    ExpectMatrixNear(zero, z, 1e-15, "zero axis");
    MATRIX3D quarter;
    // Fixes the sense of rotation independently of OCCT: a positive quarter turn about Z takes +X
    // to +Y.
    quarter.SetRotateZ(kPi / 2);
    const POINT3D y = quarter.PointTransform(POINT3D(1, 0, 0));
    EXPECT_NEAR(y.x, 0.0f, 1e-7);
    EXPECT_NEAR(y.y, 1.0f, 1e-7);
}

TEST(MATRIX3D, ProductsInversesAndTransformsAgreeWithOpenCascade) {
    Random random;
    for (int k = 0; k < 200; ++k) {
        const MATRIX3D a = random.Affine(), b = random.Affine();
        // a x b applies a first: OCCT's b * a.
        MATRIX3D ab;
        ab.SetMul(a, b);
        ExpectMatrixNear(ab, FromOcct(ToOcct(b) * ToOcct(a)), 1e-12, "SetMul");
        MATRIX3D t = a;
        t.Transform(b);
        ExpectMatrixNear(t, ab, 0.0, "Transform");
        // The argument is the object being overwritten, so the product must not read elements it
        // has already replaced.
        MATRIX3D self = a;
        self.Transform(self);
        ExpectMatrixNear(self, FromOcct(ToOcct(a) * ToOcct(a)), 1e-12, "Transform by itself");

        MATRIX3D inverse;
        inverse.Invert(a);
        ExpectMatrixNear(inverse, FromOcct(ToOcct(a).Inverted()), 1e-12, "Invert");
        MATRIX3D inPlace = a;
        inPlace.Invert();
        ExpectMatrixNear(inPlace, inverse, 0.0, "Invert in place");

        MATRIX3D local, m1, m2;
        // In our order SetLocalMatrix(a, b) applies b and then the inverse of a, SetM1(a, b)
        // applies a and then the inverse of b, and SetM2(a, b) applies the inverse of b and then
        // a. The tolerance is wider because the error of the inverse is carried into a product.
        local.SetLocalMatrix(a, b);
        ExpectMatrixNear(local, FromOcct(ToOcct(a).Inverted() * ToOcct(b)), 1e-11, "SetLocalMatrix");
        m1.SetM1(a, b);
        ExpectMatrixNear(m1, FromOcct(ToOcct(b).Inverted() * ToOcct(a)), 1e-11, "SetM1");
        m2.SetM2(a, b);
        ExpectMatrixNear(m2, FromOcct(ToOcct(a) * ToOcct(b).Inverted()), 1e-11, "SetM2");

        const _point3d p = random.Point(100.0);
        gp_XYZ q(p.x, p.y, p.z);
        ToOcct(a).Transforms(q);
        const _point3d image = a.PointTransform(p);
        EXPECT_NEAR(image.x, q.X(), 1e-12 * std::fmax(1.0, std::fabs(q.X())));
        EXPECT_NEAR(image.y, q.Y(), 1e-12 * std::fmax(1.0, std::fabs(q.Y())));
        EXPECT_NEAR(image.z, q.Z(), 1e-12 * std::fmax(1.0, std::fabs(q.Z())));
        // Vectors use the 3x3 part alone; the translation must not reach them.
        const gp_XYZ v = ToOcct(a).VectorialPart() * gp_XYZ(p.x, p.y, p.z);
        const _point3d vImage = a.VectorTransform(p);
        EXPECT_NEAR(vImage.x, v.X(), 1e-12 * std::fmax(1.0, std::fabs(v.X())));
        EXPECT_NEAR(vImage.y, v.Y(), 1e-12 * std::fmax(1.0, std::fabs(v.Y())));
        EXPECT_NEAR(vImage.z, v.Z(), 1e-12 * std::fmax(1.0, std::fabs(v.Z())));

        // Post-multiplied scale: OCCT's diagonal * a.
        const POINT3D s(static_cast<float>(random.Uniform(0.5, 3)), static_cast<float>(random.Uniform(-3, -0.5)),
                        static_cast<float>(random.Uniform(0.5, 3)));
        // gp_Trsf allows only a uniform scale, so the uneven factors need the general type. The Y
        // factor is negative, which also tests mirroring.
        gp_GTrsf diagonal;
        diagonal.SetValue(1, 1, s.x);
        diagonal.SetValue(2, 2, s.y);
        diagonal.SetValue(3, 3, s.z);
        MATRIX3D scaled = a;
        scaled.Scale(s);
        ExpectMatrixNear(scaled, FromOcct(diagonal * ToOcct(a)), 1e-12, "Scale");
    }
}

TEST(MATRIX3D, PointArraysTransformInPlaceAndIntoAnotherArray) {
    Random random;
    const MATRIX3D a = random.Affine();
    _point3d points[3] = {random.Point(5), random.Point(5), random.Point(5)};
    _point3d expected[3], moved[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = a.PointTransform(points[i]);
    // This call must come before the in-place one, which overwrites the source points.
    a.TransformPoints(points, moved, 3);
    a.TransformPoints(points, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_EQ(moved[i].z, expected[i].z);
    }
    POINT3D floats[2] = {POINT3D(1, 2, 3), POINT3D(-1, 0.5f, 2)};
    POINT3D vectors[2] = {floats[0], floats[1]};
    // Both images are taken before the calls below replace the arrays. The next call passes one
    // array as source and destination, and must give the same result as transforming a single
    // point.
    const POINT3D p0 = a.PointTransform(floats[0]), v1 = a.VectorTransform(floats[1]);
    a.TransformPoints(floats, floats, 2);
    a.TransformVectors(vectors, 2);
    EXPECT_EQ(floats[0].y, p0.y);
    EXPECT_EQ(vectors[1].x, v1.x);
    a.TransformPoints(floats, 0);

    const matrix3d f(a);
    POINT3D fp;
    f.p_Transform(POINT3D(1, 2, 3), fp);
    EXPECT_NEAR(fp.x, p0.x, 1e-4 * std::fmax(1.0f, std::fabs(p0.x)));
    EXPECT_NEAR(fp.z, p0.z, 1e-4 * std::fmax(1.0f, std::fabs(p0.z)));
}

TEST(MATRIX3D, EdgeCases) {
    const double values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // With 12 values each row takes three and the fourth column is 0, the last element included,
    // so the result is not affine. With 9 values nothing is taken and the matrix is all zeros.
    const MATRIX3D twelve(values, 12), nine(values, 9), sixteen(values, 16);
    const double rows12[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    EXPECT_EQ(std::memcmp(twelve.m, rows12, sizeof rows12), 0);
    for (double e : nine.m)
        EXPECT_EQ(e, 0.0);
    EXPECT_EQ(std::memcmp(sixteen.m, values, sizeof values), 0);
    const float floatValues[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_TRUE(MATRIX3D(floatValues, 12).Equal(twelve, 0));

    // A zero row, or a determinant lost in cancellation, is singular: the inverse stays the identity.
    MATRIX3D zeroRow;
    zeroRow.m[4] = zeroRow.m[5] = zeroRow.m[6] = 0.0;
    zeroRow.m[12] = 3.0;
    // Starts from a matrix that is not the identity, so the check below proves that Invert wrote
    // the identity on failure.
    MATRIX3D inverse = sixteen;
    inverse.Invert(zeroRow);
    EXPECT_TRUE(inverse.IsIdentity(0));
    MATRIX3D nearlySingular;
    nearlySingular.m[0] = nearlySingular.m[1] = nearlySingular.m[4] = 1.0;
    // The upper 2x2 block has determinant (1 + 1e-14) - 1, about 1e-14 left over from two terms
    // near 1. Dividing by that would magnify rounding error.
    nearlySingular.m[5] = 1.0 + 1e-14;
    inverse.Invert(nearlySingular);
    EXPECT_TRUE(inverse.IsIdentity(0));
    // The fourth column of an inverse is (0, 0, 0, 1) whatever the source's.
    MATRIX3D skewed;
    skewed.m[0] = 2.0;
    skewed.m[3] = 5.0;
    skewed.m[15] = 7.0;
    inverse.Invert(skewed);
    EXPECT_EQ(inverse.m[0], 0.5);
    EXPECT_EQ(inverse.m[3], 0.0);
    EXPECT_EQ(inverse.m[15], 1.0);

    Random random;
    const MATRIX3D a = random.Affine();
    MATRIX3D same = a;
    same.Scale(POINT3D(1, 1, 1));
    EXPECT_EQ(std::memcmp(same.m, a.m, sizeof a.m), 0);
    // Post-multiplied: every point's image is scaled, the translation with it.
    MATRIX3D doubled = a;
    doubled.Scale(POINT3D(2, 2, 2));
    // Doubling is exact in binary floating point, so the elements can be compared for equality.
    // The fourth column, at indices 3, 7, 11 and 15, is not scaled.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(doubled.m[i], i % 4 == 3 ? a.m[i] : 2.0 * a.m[i]);

    MATRIX3D nearIdentity;
    // Even with tolerance 0 a tiny difference is accepted: 1e-21 passes and about 1e-19 does not.
    // An element that starts at 0 is used because adding so little to a diagonal 1 would be lost
    // in rounding.
    nearIdentity.m[12] += 1e-21;
    EXPECT_TRUE(nearIdentity.IsIdentity(0));
    nearIdentity.m[12] += 1e-19;
    EXPECT_FALSE(nearIdentity.IsIdentity(0));
    EXPECT_TRUE(nearIdentity.IsIdentity(1e-18));

    MATRIX3D nan;
    // NaN is unequal to everything, itself included, so a matrix holding one must not equal
    // itself.
    nan.m[7] = std::nan("");
    EXPECT_FALSE(nan.Equal(nan, 0));

    MATRIX3D flipped = a;
    flipped.Flip();
    const double* s = a.m;
    // Flip exchanges Y and Z on both sides, swapping the middle two rows and the middle two
    // columns. Elements 7 and 11 stay where they are.
    const double expected[16] = {s[0], s[2], s[1], s[3],  s[8],  s[10], s[9],  s[7],
                                 s[4], s[6], s[5], s[11], s[12], s[14], s[13], s[15]};
    EXPECT_EQ(std::memcmp(flipped.m, expected, sizeof expected), 0);
    flipped.Flip();
    EXPECT_TRUE(flipped.Equal(a, 0));
    MATRIX3D mirror;
    // Flip itself keeps the determinant, since it swaps one pair of rows and one pair of columns.
    // IsFlipped is therefore tried on a mirroring scale.
    mirror.SetScale(POINT3D(1, 1, -1));
    EXPECT_TRUE(mirror.IsFlipped());
    EXPECT_FALSE(MATRIX3D().IsFlipped());

    MATRIX3D transposed = sixteen;
    transposed.Transpose();
    EXPECT_EQ(transposed.m[1], 5.0);
    EXPECT_EQ(transposed.m[12], 4.0);
    // The rows (1, 2, 3), (5, 6, 7) and (9, 10, 11) are evenly spaced, so the determinant is -4 +
    // 16 - 12 = 0, exact in small integers.
    EXPECT_EQ(sixteen.Det(), 0.0);
    EXPECT_NEAR(a.Det(), ToOcct(a).VectorialPart().Determinant(), 1e-12);

    MATRIX3D unscaled = doubled;
    unscaled.NoScale();
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(POINT3D(static_cast<float>(unscaled.m[4 * row]), static_cast<float>(unscaled.m[4 * row + 1]),
                            static_cast<float>(unscaled.m[4 * row + 2]))
                        .Length(),
                    1.0f, 1e-6);
    MATRIX3D moved;
    moved.MoveTo(POINT3D(1, 2, 3));
    moved.Offset(_point3d(1, 1, 1));
    EXPECT_EQ(moved.m[14], 4.0);
    moved.NoTranslate();
    moved.NoRotate();
    EXPECT_TRUE(moved.IsIdentity(0));
}

TEST(MATRIX3D, AlignVectorsTurnsFromIntoTo) {
    MATRIX3D m, z;
    // Opposite vectors have a zero cross product and so give no rotation axis; the half turn is
    // then made about Z. Parallel vectors of different length, as in the next case, need no turn
    // at all.
    m.SetAlignVectors(POINT3D(1, 0, 0), POINT3D(-1, 0, 0));
    z.SetRotateZ(kPi);
    ExpectMatrixNear(m, z, 1e-6, "opposite");
    m.SetAlignVectors(POINT3D(0, 2, 0), POINT3D(0, 5, 0));
    EXPECT_TRUE(m.IsIdentity(0));

    Random random;
    for (int k = 0; k < 50; ++k) {
        const _point3d f = random.Point(1), t = random.Point(1);
        POINT3D from(static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.z));
        POINT3D to(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z));
        m.SetAlignVectors(from, to);
        // The alignment gets vectors of arbitrary length; they are normalised only afterwards,
        // because a rotation can match directions but not lengths.
        from.Normalize();
        to.Normalize();
        const POINT3D image = m.VectorTransform(from);
        EXPECT_NEAR(image.x, to.x, 1e-5);
        EXPECT_NEAR(image.y, to.y, 1e-5);
        EXPECT_NEAR(image.z, to.z, 1e-5);
    }
}

TEST(MATRIX3D, ViewPlacesTheCameraAtTheEyeLookingAtTheTarget) {
    // Worked by hand: looking down -Z with Y up gives the rotation diag(-1, 1, -1) moved to the eye.
    MATRIX3D view;
    // The third argument is a point above the eye, not a direction: (1, 3, 3) - (1, 2, 3) gives up
    // = (0, 1, 0). The view direction (0, 0, -1) becomes the third row and the eye the
    // translation.
    view.SetView(POINT3D(1, 2, 3), POINT3D(1, 2, -7), POINT3D(1, 3, 3));
    const double expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 2, 3, 1};
    ExpectMatrixNear(view, MATRIX3D(expected, 16), 1e-6, "hand case");

    Random random;
    for (int k = 0; k < 50; ++k) {
        const _point3d e = random.Point(10), t = random.Point(10), u = random.Point(1);
        const POINT3D eye(static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z));
        const POINT3D target(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z));
        const POINT3D up(eye.x + static_cast<float>(u.x), eye.y + static_cast<float>(u.y),
                         eye.z + static_cast<float>(u.z));
        view.SetView(eye, target, up);
        const POINT3D origin = view.PointTransform(POINT3D(0, 0, 0));
        EXPECT_NEAR(origin.x, eye.x, 1e-5);
        EXPECT_NEAR(origin.y, eye.y, 1e-5);
        EXPECT_NEAR(origin.z, eye.z, 1e-5);
        POINT3D direction(target.x - eye.x, target.y - eye.y, target.z - eye.z);
        direction.Normalize();
        const POINT3D forward = view.VectorTransform(POINT3D(0, 0, 1));
        EXPECT_NEAR(forward.x, direction.x, 1e-5);
        EXPECT_NEAR(forward.y, direction.y, 1e-5);
        EXPECT_NEAR(forward.z, direction.z, 1e-5);
    }
}

TEST(MATRIX3D, CameraOfADirectionHasRowsRightUpAndDirection) {
    MATRIX3D camera;
    camera.Set3DSCamera(POINT3D(0, 2, 0), 0.0f);
    // d = (0, 1, 0), right = Z x d = (-1, 0, 0), up = -(right x d) = (0, 0, 1).
    const double expected[16] = {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    ExpectMatrixNear(camera, MATRIX3D(expected, 16), 1e-7, "camera");
    MATRIX3D rolled, rz;
    rolled.Set3DSCamera(POINT3D(0, 2, 0), 0.5f);
    rz.SetRotateZ(0.5);
    MATRIX3D product;
    // The roll comes first, about the camera's own Z axis, before the camera is turned to its
    // direction. The opposite order would roll about the world's Z axis.
    product.SetMul(rz, camera);
    ExpectMatrixNear(rolled, product, 1e-6, "rolled");
}

TEST(MATRIX3D, SaveWritesTheMaskAndOnlyTheDifferingElements) {
    MATRIX3D translated;
    translated.MoveTo(_point3d(0.5, 2, -3));
    // 0.1 has no exact float form, so narrowing it would change the value; 0.5, 2 and -3 survive
    // as floats.
    MATRIX3D inexact;
    inexact.MoveTo(_point3d(0.1, 0, 0));
    struct Case {
        const MATRIX3D* matrix;
        std::uint16_t chunk;
        bool always;
        const char* bytes;
    };
    const MATRIX3D identity;
    const Case cases[] = {
        {&identity, 0, false, ""},
        {&identity, 7, false, ""},
        {&identity, 0, true, "00 00"},
        {&translated, 7, false, "07 00 0e 00 00 00 00 70 00 00 00 3f 00 00 00 40 00 00 40 c0"},
        {&inexact, 7, false, "07 00 0a 00 00 00 00 10 9a 99 99 99 99 99 b9 3f"},
        // Without a chunk the elements are always doubles.
        {&translated, 0, false, "00 70 00 00 00 00 00 00 e0 3f 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 c0"},
    };
    for (const Case& c : cases) {
        MemoryChunkStream stream;
        EXPECT_EQ(c.matrix->Save(&stream, c.chunk, c.always), 1);
        EXPECT_EQ(HexBytes(stream.Bytes()), c.bytes);
        if (!*c.bytes)
            continue;
        // When a chunk was written, its header has to be opened before Load can reach the matrix
        // data.
        stream.Rewind();
        if (c.chunk)
            stream.OpenNextChunk(0);
        MATRIX3D loaded;
        // Only differing elements are stored, so Load must reset the rest to the identity.
        // Starting from a rotation shows any element it leaves alone.
        loaded.SetRotateX(1.0);
        EXPECT_EQ(loaded.Load(&stream), 1);
        EXPECT_TRUE(loaded.Equal(*c.matrix, 0)) << c.bytes;
        EXPECT_FALSE(stream.Overrun());
    }
}

TEST(MATRIX3D, DoublesOnlyLoadIgnoresTheChunkSize) {
    MATRIX3D m;
    m.MoveTo(_point3d(0.1, 0.2, 0.3)); // three doubles: 2 + 24 bytes
    MemoryChunkStream stream;
    m.Save(&stream, 0, false);
    stream.Rewind();
    // That is 14 bytes, the size of a mask and three floats, although 26 were written. LoadDoubles
    // must still consume all 26, while Load takes the size as a sign of floats and reads wrong
    // values.
    stream.ForceChunkSize(2 + 4 * 3); // an enclosing chunk whose size happens to fit floats
    MATRIX3D loaded;
    EXPECT_EQ(loaded.LoadDoubles(&stream), 1);
    EXPECT_TRUE(loaded.Equal(m, 0));
    EXPECT_EQ(stream.Position(), stream.Bytes().size());
    stream.Rewind();
    loaded.Load(&stream); // the chunk-size test is fooled
    EXPECT_FALSE(loaded.Equal(m, 0));
}
