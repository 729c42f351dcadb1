/*
 * Checks the 4 x 4 matrix and the drawing state that stacks such matrices. Points are row vectors
 * multiplied from the left, so the rows hold the axes and row 3 holds the translation. Because of
 * this the left factor of a product acts first, an order that both the product tests and the
 * drawing state depend on. Operations that can fail return false and leave their matrix as it was,
 * whereas the drawing state throws when a stack it needs is empty.
 */
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

KvMatrix Translation(double x, double y, double z) {
    KvMatrix m;
    m.SetTranslation(KvgVector3d{x, y, z});
    return m;
}

KvMatrix Scale(double s) {
    KvMatrix m;
    const double f[3] = {s, s, s};
    m.ScaleAxes(f);
    return m;
}

// Takes exactly 16 values, row by row; the loop does not check the count against the array.
KvMatrix FromRows(std::initializer_list<double> values) {
    double v[16];
    int i = 0;
    for (double d : values)
        v[i++] = d;
    return KvMatrix(v);
}

// The fourth column is not compared, so a test that depends on it must look at it separately.
void ExpectRow(const KvMatrix& m, int r, double a, double b, double c) {
    EXPECT_DOUBLE_EQ(m.At(r, 0), a) << "row " << r;
    EXPECT_DOUBLE_EQ(m.At(r, 1), b) << "row " << r;
    EXPECT_DOUBLE_EQ(m.At(r, 2), c) << "row " << r;
}

TEST(KvMatrix, MultiplyPutsTheOtherFirst) {
    const KvMatrix t = Translation(1, 2, 3);
    const KvMatrix s = Scale(2);
    // T.Multiply(S) = S x T: scale first, then translate; the translation stays T's.
    const KvMatrix st = t.Multiply(s);
    ExpectRow(st, 0, 2, 0, 0);
    ExpectRow(st, 3, 1, 2, 3);
    // S.Multiply(T) = T x S: the translation is scaled.
    const KvMatrix ts = s.Multiply(t);
    // The translation (1, 2, 3) now passes through the scale and doubles.
    ExpectRow(ts, 3, 2, 4, 6);
    KvMatrix p = t;
    p.PreMultiply(s);
    EXPECT_TRUE(p.IsEqual(st, 1e-15));

    KvgVector3d q{1, 1, 1};
    // The same vector is input and output, so the result must not be written before all components
    // are read. The scale acts first: 1 * 2 + 1 = 3 in x. With false the translation is left out
    // and each component is 2.
    TransformPointByMatrix(st, q, q, true);
    EXPECT_EQ(q, (KvgVector3d{3, 4, 5}));
    TransformPointByMatrix(st, KvgVector3d{1, 1, 1}, q, false);
    EXPECT_EQ(q, (KvgVector3d{2, 2, 2}));
}

// The scale is the cube root of the determinant's size without its sign: -27 gives 3. The 4 in m33
// raises the determinant to 8, yet the scale is the cube root of 2, from the axes alone. A
// singular matrix reports 1 and not 0.
TEST(KvMatrix, DeterminantAndScale) {
    struct Case {
        const char* name;
        KvMatrix m;
        double determinant;
        double scale;
    };
    const Case cases[] = {
        {"identity", KvMatrix(), 1.0, 1.0},
        // One column exchange at the first pivot.
        {"swapped axes", FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), -1.0, 1.0},
        // Pivot 0 found in the third column of row 1.
        {"cycled axes", FromRows({1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 5, 6, 7, 1}), -1.0, 1.0},
        {"rotation 90 about z, translated",
         FromRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}), 1.0, 1.0},
        {"uniform 2", Scale(2), 8.0, 2.0},
        {"mirror z scale 3", FromRows({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, -3, 0, 0, 0, 0, 1}), -27.0, 3.0},
        {"m33 counts", FromRows({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4}), 8.0, std::pow(2.0, 1.0 / 3)},
        {"singular", FromRows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 0.0, 1.0},
        {"null row", FromRows({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 0.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.m.Determinant(), c.determinant, 1e-12) << c.name;
        EXPECT_NEAR(c.m.GetScale(), c.scale, 1e-12) << c.name;
    }
}

// A difference must be smaller than the tolerance, not equal to it, so even a matrix compared with
// itself fails at 0. Below, 1.5 against 1 differs by 0.5, which fails at 0.5 and passes just above
// it.
TEST(KvMatrix, IsEqualIsStrictAndBlindToTheFourthColumn) {
    const KvMatrix a = Translation(1, 0, 0);
    EXPECT_FALSE(a.IsEqual(a, 0.0));
    EXPECT_TRUE(a.IsEqual(a, 1e-300));
    KvMatrix b = a;
    b.At(0, 3) = 7;
    b.At(3, 3) = 9;
    EXPECT_TRUE(a.IsEqual(b, 1e-12));
    b.At(3, 0) = 1.5; // the translation is compared, strictly
    EXPECT_FALSE(a.IsEqual(b, 0.5));
    EXPECT_TRUE(a.IsEqual(b, 0.5000001));
}

TEST(KvMatrix, InverseLeavesASingularMatrixAlone) {
    KvMatrix m = FromRows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 4, 8, 1});
    ASSERT_TRUE(m.Invert());
    ExpectRow(m, 0, 0.5, 0, 0);
    // The inverse has to undo the translation in scaled units: -2 / 2, -4 / 4 and -8 / 8 each give
    // -1.
    ExpectRow(m, 3, -1, -1, -1);

    // Row 1 is twice row 0, so there is no inverse.
    const KvMatrix singular = FromRows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    KvMatrix target = Translation(3, 2, 1);
    const KvMatrix before = target;
    EXPECT_FALSE(target.SetInverseOf(singular));
    EXPECT_TRUE(target.IsEqual(before, 1e-300));
    KvMatrix copy = singular;
    EXPECT_FALSE(copy.Invert());
    EXPECT_TRUE(copy.IsEqual(singular, 1e-300));
}

TEST(KvMatrix, AxesFromDirection) {
    KvMatrix m = Translation(1, 2, 3);
    ASSERT_TRUE(m.SetAxesFromDirection(KvgVector3d{0, 0, 5}));
    // x and y tie as the smallest component and x is taken: Z x (1, 0, 0) gives (0, 1, 0) as the
    // first axis. The translation row is left alone.
    ExpectRow(m, 0, 0, 1, 0);
    ExpectRow(m, 1, -1, 0, 0);
    ExpectRow(m, 2, 0, 0, 1);
    ExpectRow(m, 3, 1, 2, 3);

    // The smallest component is y: e = Y, X = Z x Y.
    ASSERT_TRUE(m.SetAxesFromDirection(KvgVector3d{3, 0.5, -4}));
    // The length of (3, 0.5, -4) is 5 * sqrt(1.01), hence 0.6, 0.1 and -0.8 over that root.
    const double z[3] = {0.6 / std::sqrt(1.01), 0.1 / std::sqrt(1.01), -0.8 / std::sqrt(1.01)};
    ExpectRow(m, 2, z[0], z[1], z[2]);
    EXPECT_NEAR(m.At(0, 1), 0.0, 1e-15);
    EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);

    const KvMatrix before = m;
    EXPECT_FALSE(m.SetAxesFromDirection(KvgVector3d{0, 0, 0}));
    // A direction this short counts as null, just like the exact zero above.
    EXPECT_FALSE(m.SetAxesFromDirection(KvgVector3d{1e-13, 0, 0}));
    EXPECT_TRUE(m.IsEqual(before, 1e-300));
}

// Each scale is the length of its row and each direction is the row divided by it: (0, 2, 0) gives
// 2 and (0, 1, 0).
TEST(KvMatrix, ToPlacementSplitsScales) {
    // Rows 2 X', 3 Y', 4 Z' of a frame turned 90 degrees about z, translated by (1, 2, 3).
    const KvMatrix m = FromRows({0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
    KvgAxis2Placement p;
    double s[3] = {};
    ASSERT_TRUE(m.ToPlacement(p, s));
    EXPECT_EQ(p.GetOrigin(), (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(p.GetXDirection(), (KvgVector3d{0, 1, 0}));
    EXPECT_EQ(p.GetYDirection(), (KvgVector3d{-1, 0, 0}));
    EXPECT_EQ(p.GetZDirection(), (KvgVector3d{0, 0, 1}));
    EXPECT_EQ(s[0], 2);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(s[2], 4);

    // Rows 0 and 1 are parallel, so they span no frame. The scales argument may be omitted.
    const KvMatrix flat = FromRows({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_FALSE(flat.ToPlacement(p));
}

TEST(KvDrawingState, Stacks) {
    KvDrawingState state;
    EXPECT_THROW(state.GetCurrentMatrix(), KvStrongAssertFailed);
    EXPECT_THROW(state.GetCurrentColor(), KvStrongAssertFailed);
    EXPECT_THROW(state.PopMatrix(), KvStrongAssertFailed);

    state.GetMatrixStack().Append(Translation(10, 0, 0));
    state.GetColorStack().Append(KvRgbBytes{1, 2, 3});
    state.PopMatrix(); // the only matrix stays
    ASSERT_EQ(state.GetMatrixStack().GetCount(), 1u);

    // The new top starts as a copy of the current matrix, so the scale below joins the
    // translation: 1 * 2 + 10 = 12 in x. Popping brings back the plain translation and 11.
    state.PushMatrix();
    state.ApplyMatrix(Scale(2)); // applied before the translation
    EXPECT_EQ(state.TransformPoint(1, 1, 1), (KvgVector3d{12, 2, 2}));
    EXPECT_EQ(state.GetPoint(), (KvgVector3d{12, 2, 2}));
    // Element 12 is row 3, column 0, the x translation, which the scale leaves alone.
    EXPECT_EQ(state.GetCurrentMatrix()[12], 10.0);
    state.PopMatrix();
    EXPECT_EQ(state.TransformPoint(1, 1, 1), (KvgVector3d{11, 1, 1}));

    // A colour appended straight to the stack does not count as explicit; one set through
    // SetCurrentColor does, and becomes the current colour too.
    EXPECT_FALSE(state.HasExplicitColor());
    state.SetCurrentColor(KvRgbBytes{9, 8, 7});
    EXPECT_EQ(state.GetCurrentColor().g, 8);
    EXPECT_TRUE(state.HasExplicitColor());
    EXPECT_EQ(state.GetExplicitColor().b, 7);
}

} // namespace
