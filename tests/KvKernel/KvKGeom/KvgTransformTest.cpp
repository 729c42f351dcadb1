/*
 * Checks axis placements and scaled transforms, largely by comparing them with the same maps built
 * from Open CASCADE types. A table of seeded random frames and scale factors feeds two tests: one
 * checks points, vectors, matrices and inverses row by row, the other composes pairs of rows and
 * compares the result with a product of oracle maps. The map under test scales in local axes
 * first, then turns into the frame, then adds the origin. Hand-worked cases cover degenerate axes,
 * boxes, rotation and identities, checking both the returned status and what the object holds
 * after a failure.
 */
#include "KvKernel/KvKGeom/KvgTransform.h"

#include <gtest/gtest.h>

#include <gp_Ax3.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <math_Matrix.hxx>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// The tolerance grows with the expected value b: with a largest coordinate of 99 and tol 1e-12,
// the allowed error is 1e-10. The added 1 keeps it from vanishing near zero. A tol of 0 demands
// equal values.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    const double scale = 1.0 + std::max({std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
    EXPECT_NEAR(a.x, b.x, tol * scale) << what;
    EXPECT_NEAR(a.y, b.y, tol * scale) << what;
    EXPECT_NEAR(a.z, b.z, tol * scale) << what;
}

// The oracle: local to model through Open CASCADE, columns sx X, sy Y, sz Z, translation the origin.
gp_GTrsf OracleOf(const gp_Ax2& frame, const KvgVector3d& s) {
    // The factors multiply the directions before these become matrix columns, so they act on local
    // coordinates ahead of the rotation. The result needs a gp_GTrsf, because a gp_Trsf holds just
    // one factor for the three axes.
    const gp_XYZ x = frame.XDirection().XYZ() * s.x;
    const gp_XYZ y = frame.YDirection().XYZ() * s.y;
    const gp_XYZ z = frame.Direction().XYZ() * s.z;
    gp_GTrsf g;
    g.SetVectorialPart(gp_Mat(x, y, z));
    g.SetTranslationPart(frame.Location().XYZ());
    return g;
}

// Transforms overwrites its argument, hence the local copy.
KvgVector3d Apply(const gp_GTrsf& g, const KvgVector3d& p) {
    gp_XYZ q(p.x, p.y, p.z);
    g.Transforms(q);
    return V(q);
}

// One test case: a frame, its per-axis factors and a name that goes into failure messages.
struct Row {
    gp_Ax2 frame;
    KvgVector3d scale;
    bool similarity; // a uniform factor: gp_Trsf can stand for it
    std::string name;
};

// Twelve frames with five kinds of scale each give 60 rows. The fixed seed repeats the same rows
// from run to run, so a failing name can be looked up again.
std::vector<Row> MakeTable() {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    // The magnitudes stay at 0.1 or above, which keeps the transforms invertible for the round
    // trip.
    std::uniform_real_distribution<double> mag(0.1, 8.0);
    std::vector<Row> rows;
    for (int i = 0; i < 12; ++i) {
        const gp_Pnt o(coord(rng), coord(rng), coord(rng));
        const gp_Dir n(coord(rng), coord(rng), coord(rng) + 0.5);
        const gp_Dir vx(coord(rng) + 0.5, coord(rng), coord(rng));
        // The vector vx need not be at right angles to n: gp_Ax2 keeps n as the main direction and
        // takes the part of vx perpendicular to it as X.
        gp_Ax2 frame(o, n, vx);
        if (i % 3 == 1) {
            // Also frames that come through gp_Ax3 (a right-handed one turned back into gp_Ax2).
            gp_Ax3 ax3(o, n, vx);
            // The rotation axis passes through o, so the origin stays and only the directions
            // turn.
            ax3.Rotate(gp_Ax1(o, gp_Dir(1, 2, 3)), 0.7);
            frame = ax3.Ax2();
        }
        const double s = mag(rng);
        const double a = mag(rng), b = mag(rng), c = mag(rng);
        const std::string tag = "frame " + std::to_string(i);
        rows.push_back({frame, {1, 1, 1}, true, tag + " rigid"});
        rows.push_back({frame, {s, s, s}, true, tag + " uniform"});
        // Three equal negative factors still count as a similarity, since gp_Trsf accepts a
        // negative scale. The mirror row below has equal magnitudes but mixed signs, which a
        // single factor cannot express.
        rows.push_back({frame, {-s, -s, -s}, true, tag + " negative uniform"});
        rows.push_back({frame, {s, s, -s}, false, tag + " mirror"});
        rows.push_back({frame, {a, -b, c}, false, tag + " general"});
    }
    return rows;
}

// Only the origin, X and Y are handed over, so comparing Z with the frame tests the axis that the
// constructor derives.
KvgTransform MakeTransform(const Row& r) {
    return KvgTransform(V(r.frame.Location().XYZ()), V(r.frame.XDirection().XYZ()), V(r.frame.YDirection().XYZ()),
                        &r.scale);
}

TEST(KvgTransform, AgainstOpenCascade) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-5.0, 5.0);
    const std::vector<Row> rows = MakeTable();
    for (const Row& r : rows) {
        const KvgTransform t = MakeTransform(r);
        ExpectNear(t.GetXDirection(), V(r.frame.XDirection().XYZ()), 1e-14, r.name + " X");
        ExpectNear(t.GetZDirection(), V(r.frame.Direction().XYZ()), 1e-14, r.name + " Z");

        const gp_GTrsf oracle = OracleOf(r.frame, r.scale);
        gp_Trsf similarity;
        if (r.similarity) {
            gp_Trsf toFrame;
            toFrame.SetTransformation(gp_Ax3(r.frame));
            gp_Trsf scale;
            scale.SetScale(gp_Pnt(0, 0, 0), r.scale.x);
            // SetTransformation gives the map from model to frame coordinates, so its inverse
            // leads from local to model. The right-hand factor of a product acts first, which puts
            // the scale before the frame.
            similarity = toFrame.Inverted().Multiplied(scale);
        }
        for (int k = 0; k < 4; ++k) {
            const KvgVector3d p{coord(rng), coord(rng), coord(rng)};
            KvgVector3d q, v, back;
            t.TransformPoint(p, q);
            ExpectNear(q, Apply(oracle, p), 1e-12, r.name + " point");
            if (r.similarity) {
                gp_Pnt g(p.x, p.y, p.z);
                g.Transform(similarity);
                ExpectNear(q, V(g.XYZ()), 1e-12, r.name + " point by gp_Trsf");
            }
            t.TransformVector(p, v);
            // A vector ignores the origin, so the expected value is the image of the point less
            // the frame's location. The scale factors still apply.
            ExpectNear(v, Apply(oracle, p) - V(r.frame.Location().XYZ()), 1e-12, r.name + " vector");
            // Starts from the transformed q, so both the frame and the factors have to be undone
            // to arrive at p.
            t.InverseTransformPoint(q, back);
            ExpectNear(back, p, 1e-12, r.name + " round trip");
        }

        math_Matrix m(1, 4, 1, 4);
        ASSERT_EQ(t.GetMatrix(m), kKvOk);
        // GetMatrix returns the placement without the scale, so the reference is built with unit
        // factors even for scaled rows.
        const gp_GTrsf rigid = OracleOf(r.frame, {1, 1, 1});
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j)
                EXPECT_NEAR(m(i, j), rigid.Value(i, j), 1e-15) << r.name;
        EXPECT_EQ(m(4, 1), 0.0);
        EXPECT_EQ(m(4, 4), 1.0);

        double h[16];
        ASSERT_EQ(t.GetMatrix3D(h), kKvOk);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(h[4 * i + j], m(j + 1, i + 1)) << r.name; // the transpose: row vectors
        // In this row-vector layout the translation sits in h[12] to h[14], and the fourth column,
        // not covered by the loop above, ends in 1.
        EXPECT_EQ(h[15], 1.0);
        EXPECT_EQ(h[3], 0.0);

        // The inverse is that of the rigid placement alone, without the factors, so it can be held
        // as a placement again.
        KvgAxis2Placement inv;
        ASSERT_EQ(t.GetInverse(inv), kKvOk);
        math_Matrix mi(0, 3, 0, 3);
        ASSERT_EQ(inv.GetMatrix(mi), kKvOk);
        // The product takes its row bounds from mi and its column bounds from m, so rows count
        // from 0 and columns from 1. That is why the check reads (i, j + 1).
        const math_Matrix product = mi.Multiplied(m);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(product(i, j + 1), i == j ? 1.0 : 0.0, 1e-12) << r.name;
        gp_Trsf toFrame;
        toFrame.SetTransformation(gp_Ax3(r.frame));
        // The origin of the inverse is where the model origin lands in frame coordinates, which is
        // the translation part of the model-to-frame map.
        ExpectNear(inv.GetOrigin(), V(toFrame.TranslationPart()), 1e-12, r.name + " inverse origin");
    }
}

TEST(KvgTransform, ComposeAgainstOpenCascade) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coord(-5.0, 5.0);
    const std::vector<Row> rows = MakeTable();
    // A scale triple of equal magnitudes keeps the product a frame with per-axis factors, of any signs.
    const KvgVector3d triples[] = {{1, 1, 1}, {2.5, 2.5, 2.5}, {0.5, 0.5, -0.5}, {-3, 3, 3}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& inner = rows[i];
        // Since 7 and 60 share no factor, each row serves as outer exactly once, and no row meets
        // itself: row 0 is paired with row 3, row 1 with row 10.
        const Row& outer = rows[(i * 7 + 3) % rows.size()];
        for (int withScale = 0; withScale < 2; ++withScale) {
            const KvgVector3d& s = triples[(i + withScale) % 4];
            KvgTransform t = MakeTransform(inner);
            const KvgTransform o = MakeTransform(outer);
            // Compose changes t in place: the new map applies the old t first, then the optional
            // scale, then o.
            ASSERT_EQ(t.Compose(o, withScale ? &s : nullptr), kKvOk) << inner.name;
            const KvgVector3d unit{1, 1, 1};
            // The outer row enters with unit factors, because Compose takes only the placement of
            // o. Its own scale plays no part; the scale between the two maps comes from the second
            // argument.
            const gp_GTrsf oracle = OracleOf(outer.frame, unit)
                                        .Multiplied(OracleOf(gp_Ax2(), withScale ? s : unit))
                                        .Multiplied(OracleOf(inner.frame, inner.scale));
            for (int k = 0; k < 4; ++k) {
                const KvgVector3d p{coord(rng), coord(rng), coord(rng)};
                KvgVector3d q;
                t.TransformPoint(p, q);
                ExpectNear(q, Apply(oracle, p), 1e-12, inner.name + " composed with " + outer.name);
            }
        }
    }
}

TEST(KvgTransform, ComposeWithIdentityLeavesPointsInPlace) {
    const KvgVector3d scales[] = {{2, 1, 1}, {1, 1, -1}, {3, 3, -3}, {-1, -1, -1}, {-2, 1, 1}};
    const KvgVector3d points[] = {{1, 2, 3}, {-4, 0.5, 7}, {0, -1, 0}};
    for (const KvgVector3d& s : scales) {
        // X points along y and Y along negative x, a quarter turn about z. With factors (2, 1, 1)
        // the point (1, 2, 3) becomes local (2, 2, 3), turns into (-2, 2, 3) and ends at (-1, 4,
        // 6).
        KvgTransform t({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, &s);
        const KvgTransform before = t;
        ASSERT_EQ(t.Compose(KvgTransform()), kKvOk);
        for (const KvgVector3d& p : points) {
            KvgVector3d a, b;
            before.TransformPoint(p, a);
            t.TransformPoint(p, b);
            // Comparing images and not axes or factors leaves open whether a sign is kept in the
            // frame or in the scale.
            ExpectNear(b, a, 1e-14, "scale " + std::to_string(s.x) + "," + std::to_string(s.z));
        }
    }
    // The stretch stays on x.
    KvgTransform t({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    t.SetScale({2, 1, 1});
    math_Matrix m(0, 3, 0, 3);
    // Unlike GetMatrix, this one includes the factors, so the stretch by 2 appears in the first
    // diagonal entry.
    ASSERT_EQ(t.GetScaledMatrix(m), kKvOk);
    EXPECT_EQ(m(0, 0), 2.0);
    EXPECT_EQ(m(1, 1), 1.0);
    ASSERT_EQ(t.Compose(KvgTransform()), kKvOk);
    EXPECT_EQ(t.GetScale(), (KvgVector3d{2, 1, 1}));
}

TEST(KvgTransform, ComposeDegenerateGivesMinusOne) {
    KvgTransform t;
    // With a zero factor the x column of the product vanishes and no X direction can be taken from
    // it.
    t.SetScale({0, 1, 1});
    EXPECT_EQ(t.Compose(KvgTransform()), kKvSevere);
    EXPECT_EQ(t.GetScale(), (KvgVector3d{0, 1, 1})); // the new factors are already there
    // The identity test looks at the placement alone: it holds although the factors are (0, 1, 1),
    // which also shows that the failed call left the axes and origin as they were.
    EXPECT_TRUE(t.IsIdentity());
}

TEST(KvgAxis2Placement, SetFromAxesBothForms) {
    struct Case {
        KvgVector3d first, second;
        // When false, first is X and second a hint for Y. When true, second is the Z direction and
        // first a hint for X.
        bool secondIsMain;
        KvStatus status;
        KvgVector3d x, y, z;
    };
    const double r = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, false, kKvOk, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // Y not orthogonal: X stays, Z = X x Y normalised, Y = Z x X.
        {{1, 0, 0}, {1, 1, 0}, false, kKvOk, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 2, 0}, {0, 1, 1}, false, kKvOk, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        // Main-direction form: the hint gives X.
        {{1, 1, 0}, {0, 0, 3}, true, kKvOk, {r, r, 0}, {-r, r, 0}, {0, 0, 1}},
        // A hint parallel to Z takes X from (0, 1, 0); with Z along Y, from (0, 0, 1).
        {{0, 0, 1}, {0, 0, 1}, true, kKvOk, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 1}, true, kKvOk, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 5, 0}, {0, 1, 0}, true, kKvOk, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        KvgAxis2Placement p;
        ASSERT_EQ(p.SetFromAxes({1, 2, 3}, c.first, c.second, c.secondIsMain), c.status);
        EXPECT_EQ(p.GetOrigin(), (KvgVector3d{1, 2, 3}));
        ExpectNear(p.GetXDirection(), c.x, 1e-15, "X");
        ExpectNear(p.GetYDirection(), c.y, 1e-15, "Y");
        ExpectNear(p.GetZDirection(), c.z, 1e-15, "Z");
    }

    // Degenerate PRC axes: 301, the origin already set and the old axes kept.
    KvgAxis2Placement p;
    // X and Y are parallel, so their cross product is zero and gives no Z.
    EXPECT_EQ(p.SetFromAxes({4, 5, 6}, {1, 0, 0}, {2, 0, 0}, false), kKvException);
    EXPECT_EQ(p.GetOrigin(), (KvgVector3d{4, 5, 6}));
    EXPECT_EQ(p.GetXDirection(), (KvgVector3d{1, 0, 0}));
    EXPECT_EQ(p.SetFromAxes({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, false), kKvException);

    const KvgVector3d scale{2, 3, 4};
    // The constructor returns no status. With a zero Y the axes stay at their defaults, while the
    // origin and the factors are still stored.
    KvgTransform t({7, 8, 9}, {1, 0, 0}, {0, 0, 0}, &scale);
    EXPECT_EQ(t.GetOrigin(), (KvgVector3d{7, 8, 9}));
    EXPECT_EQ(t.GetZDirection(), (KvgVector3d{0, 0, 1}));
    EXPECT_EQ(t.GetScale(), scale);
}

TEST(KvgAxis2Placement, OriginAndDirection) {
    struct Case {
        KvgVector3d dir, x;
    };
    // X has a zero coordinate where the direction has its smallest component.
    const Case cases[] = {
        {{0, 0, 2}, {0, 1, 0}}, // gp_Ax2's own choice for Z along z
        {{1, 0, 0}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        KvgAxis2Placement p;
        ASSERT_EQ(p.SetOriginAndDirection({1, 1, 1}, c.dir), kKvOk);
        const gp_Ax2 oracle(gp_Pnt(1, 1, 1), gp_Dir(c.dir.x, c.dir.y, c.dir.z));
        ExpectNear(p.GetXDirection(), V(oracle.XDirection().XYZ()), 0, "X");
        // Y must equal Z x X, which makes the frame right-handed.
        ExpectNear(p.GetYDirection(), p.GetZDirection().Cross(p.GetXDirection()), 1e-15, "Y");
    }
    KvgAxis2Placement p;
    EXPECT_EQ(p.Translate({1, 2, 3}), kKvOk);
    // Here a failed call leaves the origin alone, at (1, 2, 3). SetFromAxes differs: it has
    // already stored the new origin when it fails.
    EXPECT_EQ(p.SetOriginAndDirection({5, 5, 5}, {0, 0, 0}), kKvException);
    EXPECT_EQ(p.GetOrigin(), (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(p.GetZDirection(), (KvgVector3d{0, 0, 1}));
}

TEST(KvgAxis2Placement, MatrixChecksAndIdentity) {
    KvgAxis2Placement p;
    EXPECT_TRUE(p.IsIdentity());
    // The identity check is exact and has no tolerance, so even this tiny shift counts.
    EXPECT_EQ(p.Translate({1e-300, 0, 0}), kKvOk);
    EXPECT_FALSE(p.IsIdentity());

    // A matrix of 3 rows by 4 columns is refused, and the fill value of -5 shows that nothing was
    // written before the size check.
    math_Matrix small(1, 3, 1, 4, -5.0);
    EXPECT_EQ(p.GetMatrix(small), kKvInvalidInput);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(small(i, j), -5.0);

    // Any lower bounds.
    math_Matrix shifted(-2, 1, 5, 8);
    ASSERT_EQ(p.GetMatrix(shifted), kKvOk);
    // Rows run from -2 to 1 and columns from 5 to 8, so (-2, 8) is the x translation and (1, 8)
    // the bottom-right corner.
    EXPECT_EQ(shifted(-2, 8), 1e-300);
    EXPECT_EQ(shifted(1, 8), 1.0);
}

TEST(KvgAxis2Placement, RotateAndTranslate) {
    const double pi = std::acos(-1.0);
    KvgAxis2Placement p;
    // Only the direction of the axis counts, not its length of 5. Seen from (1, 0, 0) the origin
    // is at (-1, 0, 0); a quarter turn takes it to (0, -1, 0), hence (1, -1, 0).
    ASSERT_EQ(p.Rotate({1, 0, 0}, {0, 0, 5}, pi / 2), kKvOk);
    ExpectNear(p.GetOrigin(), {1, -1, 0}, 1e-15, "origin");
    ExpectNear(p.GetXDirection(), {0, 1, 0}, 1e-15, "X");
    ExpectNear(p.GetZDirection(), {0, 0, 1}, 1e-15, "Z");
    EXPECT_EQ(p.Rotate({0, 0, 0}, {0, 0, 0}, 1.0), kKvException);
    ASSERT_EQ(p.Translate({1, 1, 1}), kKvOk);
    // The step is taken along the model axes: (1, -1, 0) + (1, 1, 1) = (2, 0, 1). Along the turned
    // frame axes it would end at (0, 0, 1).
    ExpectNear(p.GetOrigin(), {2, 0, 1}, 1e-15, "translated");
}

TEST(KvgTransform, TransformBox) {
    KvgOrientedBox local;
    local.intervals[0] = {0, 1};
    local.intervals[1] = {0, 1};
    local.intervals[2] = {0, 1};

    // Local axes: moved by the origin and stretched per axis.
    const KvgVector3d stretch{2, 3, 4};
    const KvgTransform t({10, 20, 30}, {1, 0, 0}, {0, 1, 0}, &stretch);
    KvgOrientedBox out;
    // Either output may be null; this call asks for the oriented box only.
    ASSERT_EQ(t.TransformBox(local, nullptr, &out), kKvOk);
    EXPECT_EQ(out.intervals[0].min, 10.0);
    EXPECT_EQ(out.intervals[0].max, 12.0);
    EXPECT_EQ(out.intervals[1].min, 20.0);
    EXPECT_EQ(out.intervals[1].max, 23.0);
    EXPECT_EQ(out.intervals[2].min, 30.0);
    EXPECT_EQ(out.intervals[2].max, 34.0);

    // A mirrored transform keeps a non-empty box: z in [0, 1] maps to [-1, 0].
    const KvgVector3d mirror{1, 1, -1};
    const KvgTransform m({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &mirror);
    // The negative factor turns the ends of the interval round, so they must be put back in order
    // or the box would look empty.
    ASSERT_EQ(m.TransformBox(local, nullptr, &out), kKvOk);
    EXPECT_FALSE(out.intervals[2].IsEmpty());
    EXPECT_EQ(out.intervals[2].min, -1.0);
    EXPECT_EQ(out.intervals[2].max, 0.0);

    // An empty local interval stays empty.
    KvgOrientedBox flat = local;
    flat.intervals[1].SetEmpty();
    ASSERT_EQ(m.TransformBox(flat, nullptr, &out), kKvOk);
    EXPECT_TRUE(out.intervals[1].IsEmpty());

    // The axis-aligned box of the mirrored, turned and moved unit cube.
    const KvgTransform turned({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, &mirror);
    KvBoundingBox aabb;
    ASSERT_EQ(turned.TransformBox(local, &aabb, nullptr), kKvOk);
    // A local point (x, y, z) goes to (1 - y, 2 + x, 3 - z), so the unit cube fills [0, 1], [2, 3]
    // and [2, 3].
    ExpectNear(aabb.min, {0, 2, 2}, 1e-15, "min");
    ExpectNear(aabb.max, {1, 3, 3}, 1e-15, "max");
    // One empty interval is enough to make the whole axis-aligned box invalid.
    ASSERT_EQ(turned.TransformBox(flat, &aabb, nullptr), kKvOk);
    EXPECT_FALSE(aabb.IsValid());

    // A zero axis has no direction to transform, so the call reports an error.
    KvgOrientedBox nullAxis = local;
    nullAxis.axes[1] = {0, 0, 0};
    EXPECT_EQ(t.TransformBox(nullAxis, nullptr, &out), kKvSevere);
}

TEST(KvgTransform, CloneAndSharedIdentities) {
    const KvgVector3d s{1, 2, 3};
    const KvgTransform t({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &s);
    KvgTransform* copy = nullptr;
    // Clone hands over a new object that the caller has to delete.
    ASSERT_EQ(t.Clone(&copy), kKvOk);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScale(), s);
    EXPECT_EQ(copy->GetXDirection(), (KvgVector3d{0, 1, 0}));
    delete copy;

    EXPECT_TRUE(KvgTransform::CurveIdentity().IsIdentity());
    EXPECT_TRUE(KvgTransform::SurfaceIdentity().IsIdentity());
    // Curves and surfaces each have their own shared identity, and repeated calls return the same
    // object.
    EXPECT_NE(&KvgTransform::CurveIdentity(), &KvgTransform::SurfaceIdentity());
    EXPECT_EQ(&KvgTransform::CurveIdentity(), &KvgTransform::CurveIdentity());
    EXPECT_EQ(KvgTransform::CurveIdentity().GetScale(), (KvgVector3d{1, 1, 1}));
}

} // namespace
