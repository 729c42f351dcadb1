// The B-spline curve's editing operations, its arc and conic factories and its recognition as lines and circles.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include "support/BSplineTestSupport.h"

#include <Geom_BSplineCurve.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

// Returns a value, so it checks with EXPECT, since ASSERT needs a void function. A failed build is
// therefore reported but the curve is still handed back. The weights go in by address even when
// the definition holds none.
std::unique_ptr<KvgBSplineCurve> Build(const BSplineCurveDefinition& d, unsigned int dimension = 3) {
    auto curve = std::make_unique<KvgBSplineCurve>();
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(curve->Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults), d.degree,
                           dimension, nullptr),
              kKvOk);
    return curve;
}

// Passes false as the third argument. ExtendRangeByKind calls Evaluate directly with true where it
// needs a point outside the curve's range.
KvgVector3d At(const KvgCurve& c, double t) {
    KvgVector3d p;
    EXPECT_EQ(c.Evaluate(t, 1e-12, false, p), kKvOk);
    return p;
}

KvgInterval RangeOf(const KvgCurve& c) {
    KvgInterval r;
    EXPECT_EQ(c.GetRange(r), kKvOk);
    return r;
}

// Takes the largest absolute pole coordinate as the curve's size, so that tolerances can be
// relative to it.
double Scale(const KvgBSplineCurve& c) {
    KvgArrayOfVector3d poles;
    EXPECT_EQ(c.GetPoles(poles), kKvOk);
    // Starting at 1 keeps the tolerance from shrinking for small curves: poles within 0.01 still
    // give 1, and so a bound of 1e-10, while a pole at 500 gives 5e-8.
    double m = 1.0;
    for (const KvgVector3d& p : poles)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return m;
}

// The edited curve at 200 parameters against the original at the mapped ones.
void ExpectSameShape(const KvgCurve& original, const KvgCurve& edited, const std::function<double(double)>& map,
                     const std::function<KvgVector3d(const KvgVector3d&)>& move, double scale, const char* what) {
    const KvgInterval r = RangeOf(original);
    for (int i = 0; i < 200; ++i) {
        // Dividing by 199 makes the 200 samples include both ends, where clamped knots and joins
        // are most easily upset.
        const double t = r.min + (r.max - r.min) * i / 199.0;
        const KvgVector3d expected = move(At(original, t));
        const KvgVector3d got = At(edited, map(t));
        // The assertion leaves only this helper. The calling test goes on with its next block, so
        // one broken operation doesn't hide the others.
        ASSERT_LE((expected - got).Length(), 1e-10 * scale) << what << " at t = " << t;
    }
}

// The projection caches are created before and destroyed after each test of this fixture. The
// first test needs them, because it expects a projected curve to hold a cache index.
class CurveEditing : public ::testing::Test {
protected:
    void SetUp() override { CreateProjectionCaches(); }
    void TearDown() override { DestroyProjectionCaches(); }
};

TEST_F(CurveEditing, OperationsKeepTheShapeOfRandomAndCorpusCurves) {
    // The fixed seed repeats the engine's sequence on every run. The MakeCompatible block draws
    // from the same engine inside the loop, so another draw added there changes the partner curves
    // that follow.
    std::mt19937 random(36);
    std::vector<BSplineCurveDefinition> curves = LoadCorpusCurves("asy_curves_exact.curves");
    // The two cycles combine to six different pairs: 2, 3, 4, 2, 3, 4 for the second argument
    // against a flag that alternates false and true.
    for (int i = 0; i < 6; ++i)
        curves.push_back(MakeRandomCurve(random, 2 + i % 3, i % 2 == 1, {1, 2}, true, true));
    const auto same = [](double t) { return t; };
    const auto fixed = [](const KvgVector3d& p) { return p; };
    for (std::size_t k = 0; k < curves.size(); ++k) {
        SCOPED_TRACE("curve " + std::to_string(k));
        // The reference stays unedited for the whole iteration. Blocks that edit in place build
        // their own copy, so no edit carries over into the next block.
        const auto original = Build(curves[k]);
        const double scale = Scale(*original);
        const KvgInterval r = RangeOf(*original);
        const double w = r.max - r.min;

        {
            const auto c = Build(curves[k]);
            KvgArrayOfCurveProjection found;
            // Projecting first gives the curve a cache index to lose. Without this step the check
            // for -1 after Transform could pass on a curve that had never been cached.
            ASSERT_EQ(c->ProjectPointAll(nullptr, KvgVector3d{1, 2, 3}, true, nullptr, 1e-8, false, found), kKvOk);
            ASSERT_GE(c->GetProjectionCacheIndex(), 0);
            // The frame has its x axis along world y and its y axis along world -x. The factors
            // apply in the frame's own axes before the placement: (1, 2, 3) scales to (2, 1, 9)
            // and lands on (0, 0, 12).
            const KvgTransform frame(KvgVector3d{1, -2, 3}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0});
            const KvgVector3d factors{2, 0.5, 3};
            ASSERT_EQ(c->Transform(frame, &factors), kKvOk);
            EXPECT_EQ(c->GetProjectionCacheIndex(), -1);
            // SetTransformation yields the map from world into frame coordinates, so it has to be
            // inverted to place points. gp_Ax3 takes the normal and then the x direction, and
            // derives y as (-1, 0, 0), which matches the frame above.
            gp_Trsf placement;
            placement.SetTransformation(gp_Ax3(gp_Pnt(1, -2, 3), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0)));
            placement.Invert();
            Handle(Geom_BSplineCurve) oracle = MakeLibraryCurve(curves[k]);
            // Library poles count from 1. An affine map applied to the poles moves the whole
            // curve, rational or not, as long as the weights stay as they are.
            for (int i = 1; i <= oracle->NbPoles(); ++i) {
                const gp_Pnt p = oracle->Pole(i);
                oracle->SetPole(i, gp_Pnt(p.X() * 2, p.Y() * 0.5, p.Z() * 3).Transformed(placement));
            }
            // One interior point is enough here, because the lambda below covers the whole range.
            // This point ties that hand-written formula to an independent implementation.
            const gp_Pnt p = oracle->Value(r.min + 0.37 * w);
            ExpectSameShape(
                *original, *c, same,
                [](const KvgVector3d& q) {
                    return KvgVector3d{1 - q.y * 0.5, -2 + q.x * 2, 3 + q.z * 3};
                },
                3 * scale, "Transform");
            EXPECT_LE((At(*c, r.min + 0.37 * w) - ToVector(p)).Length(), 1e-10 * 3 * scale) << "against gp_Trsf";
        }
        {
            const auto c = Build(curves[k]);
            // Reversal keeps the range and mirrors the parameter inside it: over [2, 5] the point
            // once at 3 is found at 4.
            ASSERT_EQ(c->Reverse(), kKvOk);
            ExpectSameShape(
                *original, *c, [&](double t) { return r.min + r.max - t; }, fixed, scale, "Reverse");
        }
        {
            const auto c = Build(curves[k]);
            const KvgInterval part(r.min + 0.2 * w, r.min + 0.7 * w);
            ASSERT_EQ(c->RestrictRange(part), kKvOk);
            const KvgInterval got = RangeOf(*c);
            EXPECT_DOUBLE_EQ(got.min, part.min);
            EXPECT_DOUBLE_EQ(got.max, part.max);
            // Samples only the kept part, since ExpectSameShape would walk the original's full
            // range. The same t is used on both curves because a restriction keeps the
            // parameterisation.
            for (int i = 0; i < 200; ++i) {
                const double t = part.min + (part.max - part.min) * i / 199.0;
                ASSERT_LE((At(*c, t) - At(*original, t)).Length(), 1e-10 * scale) << "RestrictRange";
            }
        }
        {
            const auto c = Build(curves[k]);
            ASSERT_EQ(c->Reparameterize(KvgInterval(-3, 5)), kKvOk);
            // The 8 is the length of the target interval [-3, 5], so r.min maps to -3 and r.max to
            // 5.
            ExpectSameShape(
                *original, *c, [&](double t) { return -3 + (t - r.min) * 8 / w; }, fixed, scale, "Reparameterize");
        }
        {
            const auto c = Build(curves[k]);
            const std::uint16_t kind = 2;
            // Far enough out, a rational curve's continued weights turn negative and the build refuses them.
            const double by = c->IsRational() ? 0.02 * w : 0.3 * w;
            ASSERT_EQ(c->ExtendRange(KvgInterval(r.min - by, r.max + by), &kind), kKvOk);
            // Compares over the original range only: growing the curve must leave the old part and
            // its parameters untouched.
            ExpectSameShape(*original, *c, same, fixed, scale, "ExtendRange");
        }
        {
            const auto c = Build(curves[k]);
            auto second = Build(curves[k]);
            // Moves the copy so that its start falls on the first curve's end. AppendCurve refuses
            // operands whose ends are too far apart.
            const KvgVector3d shift = At(*original, r.max) - At(*original, r.min);
            KvgTransform moved(shift, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
            ASSERT_EQ(second->Transform(moved, nullptr), kKvOk);
            ASSERT_EQ(c->AppendCurve(*second, nullptr), kKvOk);
            const KvgInterval got = RangeOf(*c);
            // The appended curve keeps its parameter length and follows on from r.max, so a point
            // at t on the second curve is found at t + w. Two curves over [0, 2] give [0, 4].
            EXPECT_NEAR(got.max, r.max + w, 1e-12 * (std::fabs(r.max) + w));
            ExpectSameShape(*original, *c, same, fixed, scale, "AppendCurve, first");
            ExpectSameShape(
                *original, *c, [&](double t) { return t + w; }, [&](const KvgVector3d& q) { return q + shift; }, scale,
                "AppendCurve, second");
        }
        {
            const auto c = Build(curves[k]);
            // Raising the degree by two first leaves room for a double interior knot, even in a
            // curve that began as linear.
            ASSERT_EQ(c->IncreaseDegree(c->GetDegree() + 2), kKvOk);
            const double at = r.min + 0.4 * w;
            ASSERT_EQ(c->InsertKnot(&at, 2), kKvOk);
            // A multiplicity of zero is refused. The shape check comes after this call, so it also
            // shows that the refusal left the curve unchanged.
            EXPECT_EQ(c->InsertKnot(&at, 0), kKvInvalidInput);
            ExpectSameShape(*original, *c, same, fixed, scale, "IncreaseDegree and InsertKnot");
        }
        {
            const auto c = Build(curves[k]);
            BSplineCurveDefinition other = MakeRandomCurve(random, 3, false, {1}, true, true);
            const auto d = Build(other);
            // MakeCompatible edits its argument as well as the curve it is called on, so the
            // partner needs its own unedited reference.
            const auto dOriginal = Build(other);
            ASSERT_EQ(c->MakeCompatible(*d), kKvOk);
            EXPECT_EQ(c->GetDegree(), d->GetDegree());
            KvgArrayOfDouble k1, k2;
            KvgArrayOfUInt m1, m2;
            EXPECT_EQ(c->GetKnots(k1), kKvOk);
            EXPECT_EQ(d->GetKnots(k2), kKvOk);
            EXPECT_EQ(c->GetMultiplicities(m1), kKvOk);
            EXPECT_EQ(d->GetMultiplicities(m2), kKvOk);
            // The counts must agree before the loop indexes both arrays with one counter.
            ASSERT_EQ(k1.GetCount(), k2.GetCount());
            for (std::uint32_t i = 0; i < k1.GetCount(); ++i) {
                EXPECT_NEAR(k1[int(i)], k2[int(i)], 1e-9);
                EXPECT_EQ(m1[int(i)], m2[int(i)]);
            }
            // Both curves now share this range, so each reference is mapped onto it linearly from
            // its own old range.
            const KvgInterval rc = RangeOf(*c);
            const KvgInterval ro = RangeOf(*dOriginal);
            ExpectSameShape(
                *original, *c, [&](double t) { return rc.min + (t - r.min) * (rc.max - rc.min) / w; }, fixed, scale,
                "MakeCompatible, this");
            ExpectSameShape(
                *dOriginal, *d, [&](double t) { return rc.min + (t - ro.min) * (rc.max - rc.min) / (ro.max - ro.min); },
                fixed, Scale(*dOriginal), "MakeCompatible, other");
        }
        {
            KvgBSplineCurve* made = nullptr;
            const KvgVector3d n{1, 2, -2};
            // Unlike the in-place edits, this leaves the source alone and hands back a new curve
            // that the caller must delete.
            ASSERT_EQ(original->ProjectOntoPlane(KvgVector3d{0, 0, 5}, n, &made), kKvOk);
            const std::unique_ptr<KvgBSplineCurve> flat(made);
            ExpectSameShape(
                *original, *flat, same,
                [&](const KvgVector3d& q) {
                    // The normal (1, 2, -2) isn't of unit length, so the dot product is divided by
                    // its squared length, 1 + 4 + 4 = 9. The origin gives -10 / 9 and lands on
                    // (-10/9, -20/9, 20/9).
                    return q + ((KvgVector3d{0, 0, 5} - q).Dot(n) / 9.0) * n;
                },
                scale, "ProjectOntoPlane");
        }
    }
}

TEST_F(CurveEditing, PeriodicRestrictionCrossesTheSeam) {
    // A closed smooth curve over [0, 10]: the full circle of four arcs reparameterised.
    KvgBSplineCurve* made = nullptr;
    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 2.0, 0.0, 2 * M_PI, 3, &made), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> circle(made);
    ASSERT_EQ(circle->Reparameterize(KvgInterval(0, 10)), kKvOk);
    ASSERT_TRUE(circle->IsPeriodic(nullptr));
    // The requested interval is a to b. The range expected afterwards is lo to hi, which differs
    // when the request lies a full period away.
    struct Case {
        double a, b;
        KvStatus status;
        double lo, hi;
    };
    // With a period of 10, [8, 12] crosses the seam and keeps its parameters, while [12, 15] lies
    // wholly in the second turn and comes back as [2, 5]. A full period may start anywhere, and
    // 1e-13 too much passes as rounding. [0, 11] is longer than one period and is refused.
    const Case cases[] = {
        {8, 12, kKvOk, 8, 12},    {12, 15, kKvOk, 2, 5}, {3, 13, kKvOk, 3, 13}, {3, 13 + 1e-13, kKvOk, 3, 13 + 1e-13},
        {0, 11, kKvSevere, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + std::to_string(c.a) + ", " + std::to_string(c.b) + "]");
        KvgCurve* copy = nullptr;
        // Each case cuts a fresh clone, so the circle stays whole as the reference for the next
        // one.
        ASSERT_EQ(circle->Clone(&copy), kKvOk);
        const std::unique_ptr<KvgCurve> cut(copy);
        ASSERT_EQ(cut->RestrictRange(KvgInterval(c.a, c.b)), c.status);
        if (c.status != kKvOk)
            continue;
        const KvgInterval r = RangeOf(*cut);
        EXPECT_NEAR(r.min, c.lo, 1e-12);
        EXPECT_NEAR(r.max, c.hi, 1e-12);
        for (int i = 0; i <= 50; ++i) {
            const double f = i / 50.0;
            const double own = c.a + f * (c.b - c.a);
            const double t = r.min + f * (r.max - r.min);
            // Wraps the requested parameter into [0, 10) before asking the circle. For [8, 12]
            // halfway, own is 10 and wraps to 0, the seam itself; for [12, 15] halfway, 13.5 wraps
            // to 3.5, which is also the cut curve's parameter.
            EXPECT_LE((At(*cut, t) - At(*circle, own - 10 * std::floor(own / 10))).Length(), 1e-10) << "f " << f;
        }
    }
}

TEST_F(CurveEditing, RestrictionSnapsToKnotsAndShrinksToAPoint) {
    BSplineCurveDefinition d;
    d.degree = 2;
    d.poles = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 0}};
    d.knots = {0, 0.3, 1};
    d.mults = {3, 1, 3};
    {
        const auto c = Build(d);
        // The start lies 1e-11 past the knot at 0.3 and must snap onto it, which is why the check
        // asks for exact equality. Otherwise the new end would sit a hair away from an old knot.
        ASSERT_EQ(c->RestrictRange(KvgInterval(0.3 + 1e-11, 0.7)), kKvOk);
        EXPECT_EQ(RangeOf(*c).min, 0.3);
    }
    {
        const auto original = Build(d);
        // Built with dimension 2 from the same poles, so the result is compared with the spatial
        // point after its z is dropped.
        const auto c = Build(d, 2);
        // An interval only 1e-13 wide collapses to a curve that stays at one point. It takes the
        // range [0, 1] instead of the tiny interval asked for, so callers can't go on using the
        // old parameters.
        ASSERT_EQ(c->RestrictRange(KvgInterval(0.5, 0.5 + 1e-13)), kKvOk);
        EXPECT_EQ(RangeOf(*c).min, 0.0);
        EXPECT_EQ(RangeOf(*c).max, 1.0);
        EXPECT_EQ(c->GetDimension(), 2u);
        EXPECT_TRUE(c->IsDegenerate());
        const KvgVector3d p = At(*original, 0.5);
        EXPECT_LE((At(*c, 0.7) - KvgVector3d{p.x, p.y, 0}).Length(), 1e-12);
    }
    const auto c = Build(d);
    // Zero width and reversed ends are errors, unlike the tiny but increasing interval above.
    EXPECT_EQ(c->RestrictRange(KvgInterval(0.5, 0.5)), kKvSevere);
    EXPECT_EQ(c->RestrictRange(KvgInterval(0.7, 0.2)), kKvSevere);
}

TEST_F(CurveEditing, ReparameterizeMapsTheKnots) {
    BSplineCurveDefinition d;
    d.degree = 1;
    d.poles = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    d.knots = {0, 0.25, 1};
    d.mults = {2, 1, 2};
    const auto c = Build(d);
    // Maps [0, 1] to [2, 4], so the inner knot 0.25 becomes 2 + 0.25 * 2 = 2.5. The ends must be
    // hit exactly, while the inner knot may differ by rounding.
    ASSERT_EQ(c->Reparameterize(KvgInterval(2, 4)), kKvOk);
    KvgArrayOfDouble knots;
    EXPECT_EQ(c->GetKnots(knots), kKvOk);
    ASSERT_EQ(knots.GetCount(), 3u);
    EXPECT_EQ(knots[0], 2.0);
    EXPECT_DOUBLE_EQ(knots[1], 2.5);
    EXPECT_EQ(knots[2], 4.0);
    // An empty target would put all the knots on one value.
    EXPECT_EQ(c->Reparameterize(KvgInterval(3, 3)), kKvInvalidInput);
}

TEST_F(CurveEditing, ExtendRangeByKind) {
    // A straight cubic over [0, 2] with an interior knot at 1.
    BSplineCurveDefinition d;
    d.degree = 3;
    d.poles = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    d.knots = {0, 1, 2};
    d.mults = {4, 1, 4};
    {
        const auto c = Build(d);
        const std::uint16_t kind = 2;
        // Only the upper end grows, because the lower bound equals the present one.
        ASSERT_EQ(c->ExtendRange(KvgInterval(0, 2.5), &kind), kKvOk);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        EXPECT_EQ(c->GetKnots(knots), kKvOk);
        EXPECT_EQ(c->GetMultiplicities(mults), kKvOk);
        ASSERT_EQ(knots.GetCount(), 4u);
        EXPECT_EQ(knots[3], 2.5);
        EXPECT_EQ(mults[3], 4u);
        // The old end knot stays as an interior knot, its multiplicity down from 4 to 3. For a
        // cubic that still guarantees a joined curve but not a smooth one.
        EXPECT_EQ(mults[2], 3u);
        const KvgVector3d end = At(*c, 2.5);
        EXPECT_NEAR(end.x, end.y, 1e-12);
        EXPECT_NEAR(end.y, end.z, 1e-12);
        // The extension has to run on past the last pole at 4, still on the line x = y = z.
        EXPECT_GT(end.x, 4.0);
    }
    {
        const auto original = Build(d);
        const auto c = Build(d);
        const std::uint16_t kind = 4;
        ASSERT_EQ(c->ExtendRange(KvgInterval(-1, 2), &kind), kKvOk);
        EXPECT_EQ(RangeOf(*c).min, -1.0);
        EXPECT_EQ(RangeOf(*c).max, 2.0);
        KvgVector3d continued;
        // Kind 4 must continue the end span's own polynomial, so the extended curve at -1 has to
        // agree with the original evaluated beyond its range.
        ASSERT_EQ(original->Evaluate(-1, 1e-12, true, continued), kKvOk);
        EXPECT_LE((At(*c, -1) - continued).Length(), 1e-12);
        EXPECT_LE((At(*c, 1.3) - At(*original, 1.3)).Length(), 1e-12);
    }
    // These kinds return kKvOk and leave the range at [0, 2], so the status alone doesn't tell a
    // caller that the curve has grown.
    for (const std::uint16_t kind : {std::uint16_t(0), std::uint16_t(8)}) {
        const auto c = Build(d);
        ASSERT_EQ(c->ExtendRange(KvgInterval(-1, 3), &kind), kKvOk);
        EXPECT_EQ(RangeOf(*c).min, 0.0);
        EXPECT_EQ(RangeOf(*c).max, 2.0);
    }
}

TEST_F(CurveEditing, AppendCurveJoinsWithinTheGap) {
    struct Case {
        KvgVector3d at;
        double gap;
        KvStatus status;
    };
    // Near 1e5 neighbouring doubles are about 1.5e-11 apart, so the last gap amounts to a single
    // step there. At (1, 1, 1) a gap of 1e-9 is far above rounding and is refused.
    const Case cases[] = {
        {{1, 1, 1}, 1e-13, kKvOk},
        {{1, 1, 1}, 1e-9, kKvSevere},
        // Far out on the negative side the tolerance stays relative.
        {{-1e5, -1e5, -1e5}, 1e-11, kKvOk},
    };
    for (const Case& c : cases) {
        KvgBSplineCurve* a = nullptr;
        KvgBSplineCurve* b = nullptr;
        // The first segment runs along x up to the joint and the second leaves it along y, offset
        // by the gap. The join is a corner, so only position has to match.
        ASSERT_EQ(CreateBSplineSegment(c.at - KvgVector3d{1, 0, 0}, c.at, 3, &a), kKvOk);
        ASSERT_EQ(CreateBSplineSegment(c.at + KvgVector3d{0, c.gap, 0}, c.at + KvgVector3d{0, 1, 0}, 3, &b), kKvOk);
        const std::unique_ptr<KvgBSplineCurve> first(a), second(b);
        EXPECT_EQ(first->AppendCurve(*second, nullptr), c.status) << "gap " << c.gap;
        if (c.status == kKvOk) {
            EXPECT_EQ(RangeOf(*first).max, 2.0);
        }
    }
}

TEST_F(CurveEditing, MakeCompatibleOfAQuadraticAndACubic) {
    BSplineCurveDefinition q;
    q.degree = 2;
    q.poles = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    q.knots = {0, 0.5, 1};
    q.mults = {3, 1, 3};
    BSplineCurveDefinition c;
    c.degree = 3;
    c.poles = {{0, 0, 1}, {1, 2, 1}, {2, -1, 1}, {3, 0, 1}, {4, 1, 1}};
    c.knots = {0, 1, 2};
    c.mults = {4, 1, 4};
    const auto a = Build(q);
    const auto b = Build(c);
    // The callee keeps its range [0, 1] and the argument's [0, 2] is mapped onto it, which brings
    // the cubic's knot at 1 to 0.5, where the quadratic already has one.
    ASSERT_EQ(a->MakeCompatible(*b), kKvOk);
    for (const KvgBSplineCurve* curve : {a.get(), b.get()}) {
        EXPECT_EQ(curve->GetDegree(), 3u);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        EXPECT_EQ(curve->GetKnots(knots), kKvOk);
        EXPECT_EQ(curve->GetMultiplicities(mults), kKvOk);
        ASSERT_EQ(knots.GetCount(), 3u);
        EXPECT_EQ(knots[0], 0.0);
        EXPECT_DOUBLE_EQ(knots[1], 0.5);
        EXPECT_EQ(knots[2], 1.0);
        // Raising the quadratic to degree 3 lifts its inner knot from multiplicity 1 to 2 to keep
        // the same smoothness, and the cubic then gains one more knot there to match.
        EXPECT_EQ(mults[1], 2u);
    }
}

TEST(BSplineArc, CreateArcSegmentsAndPoles) {
    const double r = 3.0;
    const KvgAxis2Placement frame(KvgVector3d{1, 2, 3}, KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0});
    struct Case {
        double a0, a1;
        unsigned int poles;
        bool periodic;
    };
    // Each segment spans at most a quarter turn until four are in use, and n segments take 2n + 1
    // poles. A quarter plus 1e-9 already needs two, so 5 poles. A sweep of 3 pi stays at four
    // segments and 9 poles, and isn't periodic because it ends opposite its start.
    const Case cases[] = {
        {0, M_PI / 2, 3, false}, {0, 2 * M_PI, 9, true}, {0, M_PI / 2 + 1e-9, 5, false},
        {0, 3 * M_PI, 9, false}, {1, 2.7, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sweep " + std::to_string(c.a1 - c.a0));
        KvgBSplineCurve* made = nullptr;
        ASSERT_EQ(KvgBSplineCurve::CreateArc(frame, r, c.a0, c.a1, 3, &made), kKvOk);
        const std::unique_ptr<KvgBSplineCurve> arc(made);
        KvgArrayOfVector3d poles;
        EXPECT_EQ(arc->GetPoles(poles), kKvOk);
        EXPECT_EQ(poles.GetCount(), c.poles);
        EXPECT_EQ(arc->IsPeriodic(nullptr), c.periodic);
        EXPECT_EQ(RangeOf(*arc).max, 1.0);
        for (int i = 0; i <= 40; ++i) {
            const KvgVector3d p = At(*arc, i / 40.0) - KvgVector3d{1, 2, 3};
            // A constant distance from the centre at all samples shows that the rational form
            // follows the circle itself and not an approximation.
            EXPECT_NEAR(p.Length(), r, 1e-12 * r);
            EXPECT_NEAR(p.z, 0.0, 1e-12 * r);
        }
        // The radius check can't tell how far or which way the arc runs, so the end point is
        // compared with the end angle.
        const KvgVector3d end = At(*arc, 1.0) - KvgVector3d{1, 2, 3};
        EXPECT_NEAR(end.x, r * std::cos(c.a1), 1e-12 * r);
        EXPECT_NEAR(end.y, r * std::sin(c.a1), 1e-12 * r);
    }
    KvgBSplineCurve* made = nullptr;
    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 1.0, 0, M_PI / 2, 3, &made), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> quarter(made);
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights;
    EXPECT_EQ(quarter->GetPoles(poles), kKvOk);
    EXPECT_EQ(quarter->GetWeights(weights), kKvOk);
    // The middle pole sits where the end tangents x = 1 and y = 1 meet, and its weight is the
    // cosine of half the sweep, cos(pi / 4).
    EXPECT_LE((poles[1] - KvgVector3d{1, 1, 0}).Length(), 1e-15);
    EXPECT_DOUBLE_EQ(weights[1], 0.7071067811865476);
    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 1.0, 0, 2 * M_PI, 3, &made), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> full(made);
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    EXPECT_EQ(full->GetKnots(knots), kKvOk);
    EXPECT_EQ(full->GetMultiplicities(mults), kKvOk);
    // Four segments give knots 0, 0.25, 0.5, 0.75 and 1 with multiplicities 3, 2, 2, 2, 3. Their
    // sum of 12 is the 9 poles plus degree 2 plus 1.
    ASSERT_EQ(knots.GetCount(), 5u);
    EXPECT_EQ(knots[1], 0.25);
    EXPECT_EQ(mults[0], 3u);
    EXPECT_EQ(mults[2], 2u);
    // The sweep must run forwards; a negative one is turned down, not swapped.
    EXPECT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 1.0, 0, -M_PI, 3, &made), kKvNoSolution);
}

TEST(BSplineArc, CreateConicThroughTheShoulder) {
    KvgBSplineCurve* made = nullptr;
    // The end tangents meet at (0, -1) and the chord's midpoint is (0, 1). The shoulder (0, 0)
    // lies halfway between them, which gives the middle weight 1 and so the parabola y = x * x.
    ASSERT_EQ(KvgBSplineCurve::CreateConic({-1, 1, 0}, {1, -2, 0}, {1, 1, 0}, {1, 2, 0}, {0, 0, 0}, &made), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> parabola(made);
    // Unit weights are passed; the library then holds the curve as polynomial.
    KvgArrayOfDouble weights;
    EXPECT_EQ(parabola->GetWeights(weights), kKvOk);
    for (double w : weights)
        EXPECT_NEAR(w, 1.0, 1e-12);
    EXPECT_LE(At(*parabola, 0.5).Length(), 1e-12);
    for (int i = 0; i <= 10; ++i) {
        const KvgVector3d p = At(*parabola, i / 10.0);
        EXPECT_NEAR(p.y, p.x * p.x, 1e-12);
    }
    // A shoulder beyond the chord from the apex: no positive weight, the plain quadratic.
    ASSERT_EQ(KvgBSplineCurve::CreateConic({-1, 1, 0}, {1, -2, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, &made), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> plain(made);
    // Reaching (0, 2) would need (1 - w) / (1 + w) = 2, so w = -1/3. The call still succeeds but
    // returns a curve without weights, which doesn't pass through the shoulder.
    EXPECT_FALSE(plain->IsRational());

    ASSERT_EQ(CreateBSplinePoint({1, 2, 3}, 2, &made), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> point(made);
    EXPECT_EQ(point->GetDimension(), 2u);
    KvgArrayOfVector3d poles;
    EXPECT_EQ(point->GetPoles(poles), kKvOk);
    // With dimension 2 the given z of 3 is dropped, so the pole reads back with z at 0.
    EXPECT_EQ(poles[0].z, 0.0);
}

} // namespace
