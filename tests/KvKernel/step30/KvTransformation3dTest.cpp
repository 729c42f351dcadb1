/*
 * Checks the cartesian and general 3D transformations in two ways: against Open CASCADE on
 * pseudo-random maps, and against small cases worked out by hand. MakeSamples builds each map
 * twice, once through placement, scales and behaviour bits and once as a gp_GTrsf, and the oracle
 * tests compare matrices, points, inverses and products of the two. KvMatrix holds row-vector
 * matrices while gp_GTrsf works on column vectors, so MatrixOf transposes before anything is
 * compared. The later tests fix the meaning of the behaviour bits, the tolerances, the cached
 * inverse and what composition does with a singular map. Point transformation and composition
 * change their arguments in place, which is why the tests keep copying probes and operands.
 */
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"

#include <gtest/gtest.h>

#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Owned = std::unique_ptr<KvTransformation3d>;

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// A cartesian transformation and the same map built independently through Open CASCADE: p -> t + R (D p), with R a
// rotation about an axis, D = diag(sx, sy, m sz).
struct Sample {
    std::string name;
    KvCartesianTransformation3d cartesian;
    // Built without any KvKernel matrix code, so an error there cannot cancel out in the
    // comparison.
    gp_GTrsf oracle;
    // Set for kinds 3 and 4; the product test uses it to leave out compositions that could produce
    // shear.
    bool nonUniform = false;
};

// A new gp_GTrsf is the identity, so replacing the vectorial part leaves the translation at zero.
gp_GTrsf Diagonal(double a, double b, double c) {
    gp_GTrsf g;
    g.SetVectorialPart(gp_Mat(a, 0, 0, 0, b, 0, 0, 0, c));
    return g;
}

// Kind 0 falls to the default case: rotation and translation only. Every kind but 3 rotates and
// every kind but 2 translates. A new kind needs a case here, an entry in kinds and a higher bound
// in MakeSamples.
Sample MakeSample(std::mt19937& rng, int kind, int index) {
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    std::uniform_real_distribution<double> factor(0.5, 3.0);
    Sample s;
    std::uint8_t behaviour = 0;
    gp_Trsf rotation;
    gp_XYZ t(0, 0, 0);
    double sx = 1, sy = 1, sz = 1, m = 1;
    const bool rotate = kind != 3;
    if (rotate) {
        // The 1.5 keeps the z component at 0.5 or more, so the axis can never be the zero vector,
        // which gp_Dir rejects with an exception.
        rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(unit(rng), unit(rng), unit(rng) + 1.5)), angle(rng));
        behaviour |= KvCartesianTransformation3d::kRotate;
    }
    if (kind != 2) {
        t = gp_XYZ(coord(rng), coord(rng), coord(rng));
        behaviour |= KvCartesianTransformation3d::kTranslate;
    }
    switch (kind) {
    case 1:
        // Factors lie between 0.5 and 3, so no sample is singular and the inverse checks can
        // demand success.
        sx = sy = sz = factor(rng);
        behaviour |= KvCartesianTransformation3d::kUniformScale;
        break;
    case 2:
        // The sign goes only into the oracle's z factor. The cartesian side keeps positive scales
        // and expresses the reflection through kMirror.
        m = -1;
        behaviour |= KvCartesianTransformation3d::kMirror;
        break;
    case 3:
    case 4:
        sx = factor(rng), sy = factor(rng), sz = factor(rng);
        behaviour |= KvCartesianTransformation3d::kNonUniformScale;
        s.nonUniform = true;
        break;
    case 5:
        sx = sy = sz = factor(rng);
        m = -1;
        behaviour |= KvCartesianTransformation3d::kUniformScale | KvCartesianTransformation3d::kMirror;
        break;
    default:
        break;
    }
    // Indexed by kind, so the order has to follow the switch above.
    static const char* const kinds[] = {"rigid", "uniform", "mirror", "axis scales", "turned scales", "mirror+scale"};
    s.name = std::string(kinds[kind]) + " " + std::to_string(index);

    // The placement is given the images of the x and y axes under the rotation. For kind 3 the
    // rotation is still the identity and these are the plain axes.
    const gp_XYZ x = gp_XYZ(1, 0, 0).Multiplied(rotation.VectorialPart());
    const gp_XYZ y = gp_XYZ(0, 1, 0).Multiplied(rotation.VectorialPart());
    // gp_XYZ::Multiplied(matrix) is matrix x vector.
    KvgAxis2Placement placement;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a Sample.
    EXPECT_EQ(placement.SetFromAxes(V(t), V(x), V(y), false), kKvOk);
    s.cartesian.SetPlacement(placement);
    s.cartesian.SetScales(KvgVector3d{sx, sy, sz});
    s.cartesian.SetBehaviour(behaviour);

    gp_Trsf translation;
    translation.SetTranslation(gp_Vec(t));
    // The rightmost factor acts first: scale and mirror along the original axes, then rotate, then
    // translate. Another order would describe a different map as soon as a rotation meets unequal
    // scales or a translation.
    s.oracle = gp_GTrsf(translation) * gp_GTrsf(rotation) * Diagonal(sx, sy, sz * m);
    return s;
}

// The fixed seed gives both oracle tests the same list. It has 8 rounds of 6 kinds, 48 samples,
// and sample n is of kind n % 6.
std::vector<Sample> MakeSamples() {
    std::mt19937 rng(7013);
    std::vector<Sample> samples;
    for (int i = 0; i < 8; ++i)
        for (int kind = 0; kind < 6; ++kind)
            samples.push_back(MakeSample(rng, kind, i));
    return samples;
}

// The row-vector matrix of an Open CASCADE map: rows are the images of the axes, row 3 the translation.
KvMatrix MatrixOf(const gp_GTrsf& g) {
    KvMatrix m;
    // Value counts from 1 and takes row, then column, so swapping r and c does the transposition;
    // its column 4 is the translation. The fourth column of m is not written and keeps what a new
    // KvMatrix holds, yet ExpectMatrixNear compares it too.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m.At(r, c) = g.Value(c + 1, r + 1);
        m.At(3, r) = g.Value(r + 1, 4);
    }
    return m;
}

void ExpectMatrixNear(const KvMatrix& a, const KvMatrix& b, double tol, const std::string& what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.GetData()[i], b.GetData()[i], tol) << what << " element " << i;
}

KvgVector3d Apply(const gp_GTrsf& g, const KvgVector3d& p) {
    // Transforms overwrites its argument, so it works on a copy and the caller's probe stays
    // usable.
    gp_XYZ q(p.x, p.y, p.z);
    g.Transforms(q);
    return V(q);
}

void ExpectPointNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(KvTransformation3dOracle, MatrixPointAndInverseAgreeWithOpenCascade) {
    const std::vector<Sample> samples = MakeSamples();
    const KvgVector3d probe{1.25, -2.5, 0.75};
    for (const Sample& s : samples) {
        KvMatrix m;
        ASSERT_EQ(s.cartesian.GetMatrix(m), 0);
        ExpectMatrixNear(m, MatrixOf(s.oracle), 1e-12, s.name);

        KvgVector3d p = probe;
        ASSERT_EQ(s.cartesian.TransformPoint(p, true), 0);
        ExpectPointNear(p, Apply(s.oracle, probe), 1e-12, s.name + " point");
        TransformPointByMatrix(m, probe, p, true);
        ExpectPointNear(p, Apply(s.oracle, probe), 1e-12, s.name + " row vector");
        // The call with false must ignore the translation. The point is reset first because p
        // still holds the previous result.
        p = probe;
        s.cartesian.TransformPoint(p, false);
        gp_GTrsf linear = s.oracle;
        // With its translation removed, the oracle maps the probe as a direction.
        linear.SetTranslationPart(gp_XYZ(0, 0, 0));
        ExpectPointNear(p, Apply(linear, probe), 1e-12, s.name + " direction");

        KvMatrix inverse = m;
        ASSERT_TRUE(inverse.Invert()) << s.name;
        ExpectMatrixNear(inverse, MatrixOf(s.oracle.Inverted()), 1e-12, s.name + " inverse");
        // The rotation has determinant 1 and the scale factors are positive, so the sign of the
        // determinant is the sign of m. Transposing does not change a determinant, so the
        // row-vector matrix must give the same answer.
        EXPECT_EQ(s.cartesian.IsMirror(), s.oracle.VectorialPart().Determinant() < 0) << s.name;
        EXPECT_EQ(m.Determinant() < 0, s.cartesian.IsMirror()) << s.name;
    }
}

TEST(KvTransformation3dOracle, ProductsAgreeWithOpenCascade) {
    const std::vector<Sample> samples = MakeSamples();
    const KvgVector3d probe{-0.5, 3.0, 2.0};
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& a = samples[i];
        // 7 and 48 have no common factor, so each sample is the inner map exactly once. Modulo 6
        // the step is 1, so the inner kind is the outer kind plus 3: sample 0 (rigid) follows
        // sample 3 (axis scales), sample 1 (uniform) follows sample 10 (turned scales).
        const Sample& b = samples[(i * 7 + 3) % samples.size()];
        const std::string what = a.name + " after " + b.name;
        const gp_GTrsf ab = a.oracle * b.oracle; // b first, then a

        KvMatrix ma, mb;
        a.cartesian.GetMatrix(ma);
        b.cartesian.GetMatrix(mb);
        // Multiply on matrices applies its argument first, like Multiply on transformations,
        // although with row vectors the textbook product for that order is mb times ma.
        ExpectMatrixNear(ma.Multiply(mb), MatrixOf(ab), 1e-12, what + " matrix product");

        // The general product of any two maps.
        KvGeneralTransformation3d general;
        general.SetMatrix(mb);
        // Multiply hands back a new object that the caller must delete, hence the Owned wrapper.
        Owned g(a.cartesian.Multiply(general));
        ASSERT_TRUE(g && g->IsKindOf(KvGeneralTransformation3d::kClassId)) << what;
        KvMatrix mg;
        g->GetMatrix(mg);
        ExpectMatrixNear(mg, MatrixOf(ab), 1e-12, what + " general");
        KvgVector3d p = probe;
        g->TransformPoint(p, true);
        ExpectPointNear(p, Apply(ab, probe), 1e-12, what + " general point");

        // The cartesian composition stays exact while no shear arises: a non-uniform outer map may only follow
        // a map without rotation.
        if (a.nonUniform && (b.cartesian.GetBehaviour() & KvCartesianTransformation3d::kRotate))
            continue;
        KvCartesianTransformation3d composed = a.cartesian;
        // ComposeWith also stores a cached inverse in its argument, so it gets a copy instead of
        // the const sample.
        KvCartesianTransformation3d inner = b.cartesian;
        ASSERT_EQ(composed.ComposeWith(inner), 0) << what;
        KvMatrix mc;
        composed.GetMatrix(mc);
        ExpectMatrixNear(mc, MatrixOf(ab), 1e-12, what + " composed");
        ASSERT_NE(composed.GetCachedInverse(), nullptr);
        ExpectMatrixNear(*composed.GetCachedInverse(), MatrixOf(ab.Inverted()), 1e-12, what + " cached inverse");
        EXPECT_EQ(composed.IsMirror(), ab.VectorialPart().Determinant() < 0) << what;

        // For two cartesian maps that can be composed, Multiply must give the same result as
        // ComposeWith and stay cartesian, while leaving both operands as they were.
        Owned product(a.cartesian.Multiply(b.cartesian));
        ASSERT_TRUE(product && product->IsKindOf(KvCartesianTransformation3d::kClassId)) << what;
        EXPECT_TRUE(product->IsEqual(composed, 1e-12)) << what;
    }
}

// As the cases below use them, the bits are 0x01 translate, 0x02 rotate, 0x04 mirror, 0x08 uniform
// scale and 0x10 non-uniform scale. Origin and scales are stored whatever the bits say, which lets
// a test set scales that no bit activates.
KvCartesianTransformation3d Cartesian(std::uint8_t behaviour, KvgVector3d origin = {}, KvgVector3d scales = {1, 1, 1}) {
    KvCartesianTransformation3d c;
    c.SetBehaviour(behaviour);
    (void)c.GetPlacement().Translate(origin); // translating cannot fail
    c.SetScales(scales);
    return c;
}

TEST(KvCartesianTransformation3d, NewOneIsTheIdentity) {
    const KvCartesianTransformation3d c;
    EXPECT_EQ(c.GetClassId(), 1000061u);
    EXPECT_EQ(c.GetPRCType(), 202u);
    // 1000040 is the id of the common base class and 1000575 that of the general transformation,
    // which is a sibling and not a base.
    EXPECT_TRUE(c.IsKindOf(1000040));
    EXPECT_FALSE(c.IsKindOf(1000575));
    EXPECT_TRUE(c.IsTrivial());
    const double zero = 0.0, huge = 1e300;
    EXPECT_TRUE(c.IsIdentity(zero, zero, zero));
    EXPECT_TRUE(c.IsIdentity(huge, huge, huge));
    KvMatrix m;
    // A stale value is planted so that the test fails if GetMatrix leaves old elements in place.
    m.At(1, 2) = 5;
    ASSERT_EQ(c.GetMatrix(m), 0);
    EXPECT_TRUE(m.IsExactIdentity());
    EXPECT_EQ(c.GetScale(), 1.0);
}

TEST(KvCartesianTransformation3d, BehaviourDrivenQueries) {
    // The second tolerance of IsIdentity is an angle in degrees; the first and third are plain
    // numbers here.
    const double tol = 1e-6, angle = 0.01;
    struct Case {
        const char* name;
        KvCartesianTransformation3d c;
        // GetScale returns the largest factor when the non-uniform bit is set, 5 for {2, 5, 3},
        // and otherwise the first one, even if no scale bit is set.
        double scale;
        bool mirror;
        bool identity;
    };
    KvCartesianTransformation3d turned = Cartesian(0x02);
    // Turned by 0.02 degrees about z: outside an angle tolerance of 0.01 degrees.
    const double a = 0.02 * 3.14159265358979323846 / 180;
    // Orthonormal axes.
    (void)turned.GetPlacement().SetFromAxes({}, {std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, false);
    KvCartesianTransformation3d slightlyTurned = turned;
    const double b = 0.005 * 3.14159265358979323846 / 180;
    // Orthonormal axes.
    (void)slightlyTurned.GetPlacement().SetFromAxes({}, {std::cos(b), std::sin(b), 0}, {-std::sin(b), std::cos(b), 0},
                                                    false);
    const Case cases[] = {
        {"mirror alone", Cartesian(0x04), 1.0, true, false},
        {"non-uniform", Cartesian(0x10, {}, {2, 5, 3}), 5.0, false, false},
        {"uniform", Cartesian(0x08, {}, {2, 2, 2}), 2.0, false, false},
        // The first scale without the non-uniform bit, also when the scales differ.
        {"uniform bit, unequal scales", Cartesian(0x08, {}, {3, 7, 1}), 3.0, false, false},
        // Scales are only looked at with a scale bit.
        {"scales without a bit", Cartesian(0x01, {}, {2, 5, 3}), 2.0, false, true},
        {"negative unit scales", Cartesian(0x08, {}, {-1, -1, -1}), -1.0, false, true},
        {"unit scale within tolerance", Cartesian(0x08, {}, {1 + 1e-7, 1, 1}), 1 + 1e-7, false, true},
        {"small translation", Cartesian(0x01, {1e-7, 0, 0}), 1.0, false, true},
        {"translation", Cartesian(0x01, {1e-5, 0, 0}), 1.0, false, false},
        {"turned beyond the angle tolerance", turned, 1.0, false, false},
        {"turned within the angle tolerance", slightlyTurned, 1.0, false, true},
        {"unknown bit only", Cartesian(0x80), 1.0, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.GetScale(), c.scale) << c.name;
        EXPECT_EQ(c.c.IsMirror(), c.mirror) << c.name;
        EXPECT_EQ(c.c.IsIdentity(tol, angle, tol), c.identity) << c.name;
    }
    KvMatrix m;
    // The mirror negates the z axis, so row 2, the image of that axis, becomes (0, 0, -1).
    Cartesian(0x04).GetMatrix(m);
    EXPECT_EQ(m.At(2, 0), 0.0);
    EXPECT_EQ(m.At(2, 1), 0.0);
    EXPECT_EQ(m.At(2, 2), -1.0);
    // The base test through the determinant agrees with the mirror bit.
    EXPECT_TRUE(Cartesian(0x04).KvTransformation3d::IsMirror());
}

// Composition derives the bits from the resulting map instead of merging those of the operands.
// Scales {2, 1, 1} and {1, 2, 2} multiply to {2, 2, 2}, so two non-uniform maps end as 0x08, and
// opposite translations end as 0x00.
TEST(KvCartesianTransformation3d, CompositionRebuildsTheBehaviour) {
    struct Case {
        const char* name;
        KvCartesianTransformation3d outer, inner;
        std::uint8_t behaviour;
        // Expected origin of the result, with the outer map applied to the inner origin: the
        // quarter turn takes (1, 0, 0) to (0, 1, 0), and the mirror takes (0, 0, 1) to (0, 0, -1).
        KvgVector3d origin;
    };
    KvCartesianTransformation3d quarter = Cartesian(0x02);
    (void)quarter.GetPlacement().SetFromAxes({}, {0, 1, 0}, {-1, 0, 0}, false); // orthonormal axes
    KvCartesianTransformation3d minusQuarter = Cartesian(0x02);
    (void)minusQuarter.GetPlacement().SetFromAxes({}, {0, -1, 0}, {1, 0, 0}, false); // orthonormal axes
    const Case cases[] = {
        {"two translations", Cartesian(0x01, {0, 2, 0}), Cartesian(0x01, {1, 0, 0}), 0x01, {1, 2, 0}},
        {"translation and its opposite", Cartesian(0x01, {0, 2, 0}), Cartesian(0x01, {0, -2, 0}), 0x00, {}},
        {"two mirrors cancel", Cartesian(0x04), Cartesian(0x04), 0x00, {}},
        {"mirror after translation", Cartesian(0x04), Cartesian(0x01, {0, 0, 1}), 0x05, {0, 0, -1}},
        {"scales that cancel", Cartesian(0x08, {}, {2, 2, 2}), Cartesian(0x08, {}, {0.5, 0.5, 0.5}), 0x00, {}},
        {"uniform scale", Cartesian(0x08, {}, {2, 2, 2}), Cartesian(0x08, {}, {3, 3, 3}), 0x08, {}},
        {"uniform after non-uniform", Cartesian(0x08, {}, {2, 2, 2}), Cartesian(0x10, {}, {1, 2, 1}), 0x10, {}},
        {"non-uniform that becomes uniform", Cartesian(0x10, {}, {2, 1, 1}), Cartesian(0x10, {}, {1, 2, 2}), 0x08, {}},
        {"quarter turns cancel", quarter, minusQuarter, 0x00, {}},
        {"quarter turn of a translation", quarter, Cartesian(0x01, {1, 0, 0}), 0x03, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        KvCartesianTransformation3d t = c.outer;
        KvCartesianTransformation3d inner = c.inner;
        ASSERT_EQ(t.ComposeWith(inner), 0) << c.name;
        EXPECT_EQ(t.GetBehaviour(), c.behaviour) << c.name;
        const KvgVector3d o = t.GetPlacement().GetOrigin();
        EXPECT_NEAR(o.x, c.origin.x, 1e-12) << c.name;
        EXPECT_NEAR(o.y, c.origin.y, 1e-12) << c.name;
        EXPECT_NEAR(o.z, c.origin.z, 1e-12) << c.name;
        // The argument gains a cached inverse as well, not only the composed map.
        EXPECT_NE(inner.GetCachedInverse(), nullptr) << c.name;
    }
}

TEST(KvCartesianTransformation3d, SingularCompositionLeavesItUnchanged) {
    // The zero y factor flattens space onto a plane, so this map has no inverse and composition
    // must fail whether it is the inner or the outer operand.
    KvCartesianTransformation3d flat = Cartesian(0x11, {1, 2, 3}, {1, 0, 1});
    KvCartesianTransformation3d t = Cartesian(0x01, {5, 0, 0});
    const KvCartesianTransformation3d before = t;
    EXPECT_NE(t.ComposeWith(flat), 0);
    // Zero tolerance: a failed composition may not leave even a partly updated origin or scale
    // behind.
    EXPECT_TRUE(t.IsEqual(before, 0.0));
    EXPECT_EQ(t.GetBehaviour(), 0x01);
    KvCartesianTransformation3d flatCopy = flat;
    EXPECT_NE(flatCopy.ComposeWith(t), 0);
    EXPECT_TRUE(flatCopy.IsEqual(flat, 0.0));

    // The product then falls back to the general form of the plain product.
    Owned product(t.Multiply(flat));
    ASSERT_TRUE(product && product->IsKindOf(KvGeneralTransformation3d::kClassId));
    KvMatrix m, mt, mf;
    product->GetMatrix(m);
    t.GetMatrix(mt);
    flat.GetMatrix(mf);
    EXPECT_TRUE(m.IsEqual(mt.Multiply(mf), 1e-15));
    KvgVector3d p{1, 1, 1};
    product->TransformPoint(p, true);
    // flat takes (1, 1, 1) to (1, 0, 1) and shifts it to (2, 2, 4); t then adds 5 in x, giving (7,
    // 2, 4).
    EXPECT_EQ(p, (KvgVector3d{7, 2, 4}));
}

TEST(KvCartesianTransformation3d, EqualityAndClone) {
    KvCartesianTransformation3d a = Cartesian(0x09, {1, 2, 3}, {2, 2, 2});
    KvCartesianTransformation3d inner = Cartesian(0x01, {1, 0, 0});
    // The inner shift is scaled by 2 before the outer origin is added, so the origin becomes (1 +
    // 2 * 1, 2, 3) = (3, 2, 3), the value expected below.
    a.ComposeWith(inner);
    Owned clone(a.Clone());
    ASSERT_TRUE(clone && clone->IsKindOf(KvCartesianTransformation3d::kClassId));
    EXPECT_TRUE(clone->IsEqual(a, 0.0));
    const KvMatrix* cache = static_cast<KvTransformation3d&>(*clone).GetCachedInverse();
    ASSERT_NE(cache, nullptr);
    // The clone must own a separate copy of the cached inverse, with equal contents at a different
    // address.
    EXPECT_NE(cache, a.GetCachedInverse());
    EXPECT_TRUE(cache->IsEqual(*a.GetCachedInverse(), 1e-300));

    EXPECT_TRUE(a.IsEqual(Cartesian(0x09, {3, 2, 3}, {2, 2, 2}), 1e-12));
    EXPECT_FALSE(a.IsEqual(Cartesian(0x09, {3, 2, 3.1}, {2, 2, 2}), 0.05));
    // The small extra absorbs the rounding in 3.1 - 3, which need not be exactly 0.1.
    EXPECT_TRUE(a.IsEqual(Cartesian(0x09, {3, 2, 3.1}, {2, 2, 2}), 0.1 + 1e-12));
    // Origin and scales agree here, so only the added mirror bit 0x04 can make the two differ.
    EXPECT_FALSE(a.IsEqual(Cartesian(0x0D, {3, 2, 3}, {2, 2, 2}), 1.0));
    EXPECT_FALSE(a.IsEqual(Cartesian(0x09, {3, 2, 3}, {2, 2, 2.5}), 0.4));

    // Against a general transformation, the matrices are compared.
    KvGeneralTransformation3d g;
    KvMatrix m;
    a.GetMatrix(m);
    g.SetMatrix(m);
    EXPECT_TRUE(a.IsEqual(g, 1e-12));
    EXPECT_TRUE(g.IsEqual(a, 1e-12));
    // Row 3 is the translation, so this moves the map by 0.1 in z, twice the tolerance used next.
    m.At(3, 2) += 0.1;
    g.SetMatrix(m);
    EXPECT_FALSE(a.IsEqual(g, 0.05));
    // The base class supplies no matrix to compare with, so the answer is false however wide the
    // tolerance.
    EXPECT_FALSE(g.IsEqual(KvTransformation3d(), 1.0));
}

TEST(KvGeneralTransformation3d, Queries) {
    const KvGeneralTransformation3d identity;
    EXPECT_EQ(identity.GetClassId(), 1000575u);
    EXPECT_EQ(identity.GetPRCType(), 207u);
    EXPECT_TRUE(identity.IsKindOf(1000040));
    const double zero = 0.0, tol = 1e-6, angle = 0.0;
    EXPECT_TRUE(identity.IsIdentity(zero, zero, zero));

    struct Case {
        const char* name;
        // Index into the 16 matrix elements, row times 4 plus column: 12 is the x translation, 6
        // the z component of the y axis image, and 3 lies in the fourth column, which IsIdentity
        // does not look at.
        int element;
        double added;
        bool identity;
    };
    const Case cases[] = {
        {"translation 1e-9", 12, 1e-9, true}, {"translation 1e-3", 12, 1e-3, false}, {"axis 1e-9", 6, 1e-9, true},
        {"scale 1e-3", 0, 1e-3, false},       {"fourth column", 3, 0.5, true},
    };
    for (const Case& c : cases) {
        // A new general transformation is the identity, so each case disturbs exactly one element.
        KvGeneralTransformation3d g;
        g.GetMatrixRef().GetData()[c.element] += c.added;
        EXPECT_EQ(g.IsIdentity(tol, angle, tol), c.identity) << c.name;
    }

    KvGeneralTransformation3d mirror;
    // One negative factor makes the determinant -8, hence a mirror, while GetScale reports the
    // size 2 without the sign.
    const double s[3] = {-2, 2, 2};
    mirror.GetMatrixRef().ScaleAxes(s);
    EXPECT_TRUE(mirror.IsMirror());
    EXPECT_DOUBLE_EQ(mirror.GetScale(), 2.0);
    Owned clone(mirror.Clone());
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->IsEqual(mirror, 1e-300));

    // The base answers nothing.
    const KvTransformation3d base;
    KvgVector3d p{1, 2, 3};
    KvMatrix m;
    // On failure the point must stay as it was, which the next check confirms.
    EXPECT_EQ(base.TransformPoint(p, true), -1);
    EXPECT_EQ(p, (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(base.GetMatrix(m), -1);
    EXPECT_EQ(base.GetScale(), 0.0);
    EXPECT_FALSE(base.IsIdentity(tol, tol, tol));
    EXPECT_EQ(base.Clone(), nullptr);
    EXPECT_EQ(base.GetClassId(), 1000040u);
    EXPECT_EQ(base.GetPRCType(), 0u);
}

TEST(KvGeneralTransformation3d, MultiplyUsesTheGeneralMatrix) {
    KvGeneralTransformation3d g;
    const double s[3] = {1, 2, 3};
    g.GetMatrixRef().ScaleAxes(s);
    const KvCartesianTransformation3d t = Cartesian(0x01, {1, 1, 1});
    // Scale first, then translate.
    Owned p(t.Multiply(g));
    ASSERT_TRUE(p && p->IsKindOf(KvGeneralTransformation3d::kClassId));
    KvgVector3d q{1, 1, 1};
    p->TransformPoint(q, true);
    EXPECT_EQ(q, (KvgVector3d{2, 3, 4}));
    // Translate first, then scale.
    Owned r(g.Multiply(t));
    q = {1, 1, 1};
    r->TransformPoint(q, true);
    EXPECT_EQ(q, (KvgVector3d{2, 4, 6}));
}

} // namespace
