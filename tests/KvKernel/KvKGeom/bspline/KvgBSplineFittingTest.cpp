// Exact interpolation: the banded solve, cubic curves through points and quintic Hermite curves and surfaces.
#include "KvKernel/KvKGeom/bspline/KvgBSplineFitting.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgHermiteInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

KvgArrayOfVector3d Points(std::initializer_list<KvgVector3d> list) {
    KvgArrayOfVector3d out;
    for (const KvgVector3d& p : list)
        out.Append(p);
    return out;
}

// The order must be 0, 1 or 2, because d has three slots and the result is read from d[order]. A
// failed evaluation is recorded by EXPECT_EQ without stopping the test, so the caller then
// compares whatever d holds.
KvgVector3d At(const KvgCurve& c, double t, int order = 0) {
    KvgVector3d d[3];
    EXPECT_EQ(c.EvaluateDerivatives(t, order, 1e-12, false, d, false, 0), kKvOk);
    return d[order];
}

double Gap(const KvgVector3d& a, const KvgVector3d& b) {
    return (a - b).Length();
}

TEST(BSplineFitting, TheBasisTakesTheRightSpanAtAnInteriorKnotAndTheLastAtTheEnd) {
    KvgArrayOfDouble flat, t;
    // Nine flat knots less degree + 1 = 4 leave five poles and two spans. Counted from one, [0, 1)
    // uses poles 1 to 4 and [1, 2] uses poles 2 to 5.
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0, 2.0})
        flat.Append(k);
    t.Append(1.0);
    t.Append(2.0);
    KvgBasisTable table;
    ASSERT_EQ(EvaluateBasisDerivatives(0, 3, t, flat, table), kKvOk);
    // Parameter 1 belongs to the span on its right, whose first pole is number 2. Parameter 2 has
    // no span on its right and takes the last one, so both entries agree.
    EXPECT_EQ(table.firstPole[0], 2);
    EXPECT_EQ(table.firstPole[1], 2);
    // The indices are derivative order, parameter and local function. At the clamped end the last
    // of the four cubic functions is 1 and the other three are 0.
    EXPECT_DOUBLE_EQ(table.At(0, 1, 3), 1.0);
}

TEST(BSplineFitting, CubicCurvesThroughPointsCases) {
    const KvgArrayOfVector3d four = Points({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    {
        // Four points: one Bezier segment through all four at the chord-length parameters.
        KvgBSplineCurve* made = nullptr;
        // The chords are sqrt(5), sqrt(5) and sqrt(6), about 6.92 in all, which puts the two
        // middle points at about 0.323 and 0.646.
        const double d1 = Gap(four[0], four[1]), d2 = Gap(four[1], four[2]), d3 = Gap(four[2], four[3]);
        const double total = d1 + d2 + d3;
        KvgArrayOfDouble chord;
        for (double v : {0.0, d1 / total, (d1 + d2) / total, 1.0})
            chord.Append(v);
        ASSERT_EQ(FitBSplineCurve(3, four, nullptr, &made), kKvOk);
        std::unique_ptr<KvgBSplineCurve> c(made);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        ASSERT_EQ(c->GetKnots(knots), kKvOk);
        ASSERT_EQ(c->GetMultiplicities(mults), kKvOk);
        ASSERT_EQ(knots.GetCount(), 2u);
        EXPECT_EQ(knots[0], 0.0);
        EXPECT_EQ(knots[1], 1.0);
        EXPECT_EQ(mults[0], 4u);
        EXPECT_EQ(c->GetDegree(), 3u);
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(Gap(At(*c, chord[i]), four[i]), 1e-12 * 5.0) << i;
    }
    {
        // Three points: one quadratic over [0, d1 + d2] through the middle at d1 / (d1 + d2).
        const KvgArrayOfVector3d three = Points({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}});
        KvgBSplineCurve* made = nullptr;
        ASSERT_EQ(FitBSplineCurve(3, three, nullptr, &made), kKvOk);
        std::unique_ptr<KvgBSplineCurve> c(made);
        const double d1 = std::sqrt(2.0), d2 = std::sqrt(5.0);
        KvgInterval range;
        ASSERT_EQ(c->GetRange(range), kKvOk);
        // With three points the range keeps the raw chord lengths, sqrt(2) + sqrt(5), about 3.65,
        // while four points give [0, 1]. The middle point is therefore looked up at d1 itself, not
        // at a fraction.
        EXPECT_DOUBLE_EQ(range.max, d1 + d2);
        EXPECT_EQ(c->GetDegree(), 2u);
        EXPECT_LT(Gap(At(*c, d1), three[1]), 1e-12);
    }
    {
        // Two points: a segment over [0, distance].
        KvgBSplineCurve* made = nullptr;
        // The distance is sqrt(0 + 9 + 16) = 5, which becomes the end of the range.
        ASSERT_EQ(FitBSplineCurve(3, Points({{1, 0, 0}, {1, 3, 4}}), nullptr, &made), kKvOk);
        std::unique_ptr<KvgBSplineCurve> c(made);
        KvgInterval range;
        ASSERT_EQ(c->GetRange(range), kKvOk);
        EXPECT_DOUBLE_EQ(range.min, 0.0);
        EXPECT_DOUBLE_EQ(range.max, 5.0);
    }
    {
        // Five points with five tangents: ten poles, doubled interior knots, values and tangents matched.
        const KvgArrayOfVector3d five = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}, {4, 0, 2}});
        const KvgArrayOfVector3d tangents = Points({{1, 1, 0}, {2, 0, 0}, {1, -1, 1}, {1, 0, 0}, {0, 2, 1}});
        KvgArrayOfDouble params;
        for (double v : {0.0, 0.2, 0.5, 0.7, 1.0})
            params.Append(v);
        KvgBSplineCurve* made = nullptr;
        ASSERT_EQ(FitBSplineCurve(3, five, &tangents, &made, &params), kKvOk);
        std::unique_ptr<KvgBSplineCurve> c(made);
        KvgArrayOfVector3d poles;
        KvgArrayOfUInt mults;
        ASSERT_EQ(c->GetPoles(poles), kKvOk);
        ASSERT_EQ(c->GetMultiplicities(mults), kKvOk);
        // Five positions and five tangents make ten conditions, one per pole. The knots agree:
        // multiplicities 4 + 2 + 2 + 2 + 4 = 14, less 4 for a cubic, is 10.
        EXPECT_EQ(poles.GetCount(), 10u);
        EXPECT_EQ(mults[2], 2u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_LT(Gap(At(*c, params[i]), five[i]), 1e-12 * 10.0) << i;
            // Tangents are matched in length as well as direction, because the parameters are
            // given and fix the speed. The tolerance is wider than for the positions.
            EXPECT_LT(Gap(At(*c, params[i], 1), tangents[i]), 1e-10) << i;
        }
    }
    KvgBSplineCurve* made = nullptr;
    const KvgArrayOfVector3d five = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}, {4, 0, 2}});
    const KvgArrayOfVector3d three = Points({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    // Three tangents cannot be paired with five points. The call fails with the status for
    // mismatched counts and leaves the output pointer null.
    EXPECT_EQ(FitBSplineCurve(3, five, &three, &made), kKvSevere);
    EXPECT_EQ(made, nullptr);
}

TEST(BSplineFitting, DegenerateInputGivesInvalidInputNeverNonFinitePoles) {
    KvgBSplineCurve* made = nullptr;
    // The second and third points coincide, so their chord is 0 and both would get the parameter 1
    // / (1 + sqrt(2)), about 0.414. Two equal rows make the interpolation system singular.
    const KvgArrayOfVector3d repeated = Points({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    EXPECT_EQ(FitBSplineCurve(3, repeated, nullptr, &made), kKvInvalidInput);
    EXPECT_EQ(FitBSplineCurve(3, Points({{0, 0, 0}}), nullptr, &made), kKvInvalidInput);
    EXPECT_EQ(FitBSplineCurve(3, Points({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}), nullptr, &made), kKvInvalidInput);
    // Two equal points would give the segment a range of length 0.
    EXPECT_EQ(FitBSplineCurve(3, Points({{2, 0, 0}, {2, 0, 0}}), nullptr, &made), kKvInvalidInput);
    EXPECT_EQ(made, nullptr);
    // A zero pivot: a row of zeros is singular.
    KvgArrayOfVector3d rhs = Points({{1, 0, 0}, {1, 0, 0}});
    // Read as rows, the system is (0, 1) and (1, 1). It has an inverse, but its first pivot is 0,
    // and that alone is enough for the solver to refuse it.
    EXPECT_EQ(SolveBandedSystem(2, 2, {0, 0}, {0.0, 1.0, 1.0, 1.0}, rhs), kKvInvalidInput);
    // A diagonal system has no profile to factor.
    EXPECT_EQ(SolveBandedSystem(2, 1, {0, 1}, {2.0, 2.0}, rhs), kKvSevere);
}

// The quintic q(t) = (t^5 - 2 t^3 + t, 3 t^4 - t, t^2 + 1) and its derivatives.
KvgVector3d Quintic(double t, int order) {
    // Any order other than 0 or 1 returns the second derivative, so callers must stay within 0 to
    // 2.
    switch (order) {
    case 0:
        return {std::pow(t, 5) - 2 * t * t * t + t, 3 * std::pow(t, 4) - t, t * t + 1};
    case 1:
        return {5 * std::pow(t, 4) - 6 * t * t + 1, 12 * t * t * t - 1, 2 * t};
    default:
        return {20 * t * t * t - 12 * t, 36 * t * t, 2.0};
    }
}

TEST(HermiteInterpolation, CurveCases) {
    // This appends to the four arrays in step, so index i means the same parameter in all of them.
    // The arrays must be empty on entry.
    const auto data = [](std::initializer_list<double> ts, KvgArrayOfDouble& t, KvgArrayOfVector3d& p,
                         KvgArrayOfVector3d& d1, KvgArrayOfVector3d& d2) {
        for (double v : ts) {
            t.Append(v);
            p.Append(Quintic(v, 0));
            d1.Append(Quintic(v, 1));
            d2.Append(Quintic(v, 2));
        }
    };
    {
        // Two parameters reproduce the quintic exactly with six poles.
        KvgArrayOfDouble t;
        KvgArrayOfVector3d p, d1, d2;
        data({-0.5, 1.5}, t, p, d1, d2);
        KvgBSplineCurve* made = nullptr;
        ASSERT_EQ(InterpolateBSplineCurve(3, t, nullptr, p, d1, d2, -0.5, 1.5, &made), kKvOk);
        std::unique_ptr<KvgBSplineCurve> c(made);
        KvgArrayOfVector3d poles;
        ASSERT_EQ(c->GetPoles(poles), kKvOk);
        // Value, first and second derivative at two parameters are six conditions, as many as a
        // quintic segment has poles.
        EXPECT_EQ(poles.GetCount(), 6u);
        // The step 0.125 is exact in binary, so the loop reaches 1.5 itself and takes 17 samples,
        // most of them away from the data.
        for (double s = -0.5; s <= 1.5; s += 0.125)
            EXPECT_LT(Gap(At(*c, s), Quintic(s, 0)), 1e-12 * 10.0) << s;
    }
    {
        // An interval inside the data keeps one parameter outside each end; knots of multiplicity 3, C2.
        KvgArrayOfDouble t;
        KvgArrayOfVector3d p, d1, d2;
        data({0.0, 0.5, 1.0, 1.5, 2.0, 2.5}, t, p, d1, d2);
        KvgBSplineCurve* made = nullptr;
        // The interval [0.7, 1.2] contains the parameter 1.0 and keeps its outer neighbours 0.5
        // and 1.5. The curve therefore runs over [0.5, 1.5], wider than was asked.
        ASSERT_EQ(InterpolateBSplineCurve(3, t, nullptr, p, d1, d2, 0.7, 1.2, &made), kKvOk);
        std::unique_ptr<KvgBSplineCurve> c(made);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        ASSERT_EQ(c->GetKnots(knots), kKvOk);
        ASSERT_EQ(c->GetMultiplicities(mults), kKvOk);
        ASSERT_EQ(knots.GetCount(), 3u);
        EXPECT_EQ(knots[0], 0.5);
        EXPECT_EQ(knots[2], 1.5);
        EXPECT_EQ(mults[1], 3u);
        // The samples lie 2e-9 apart. The third derivative at 1 is (48, 72, 0), about 86.5 long,
        // so a continuous second derivative changes by about 1.7e-7 between them, below the limit;
        // a jump would exceed it.
        for (int d = 0; d <= 2; ++d)
            EXPECT_LT(Gap(At(*c, 1.0 - 1e-9, d), At(*c, 1.0 + 1e-9, d)), 1e-6) << d;
        EXPECT_LT(Gap(At(*c, 1.0), Quintic(1.0, 0)), 1e-12 * 10.0);
    }
    // Errors: arrays of different counts; an interval that meets one data parameter.
    KvgArrayOfDouble t;
    KvgArrayOfVector3d p, d1, d2;
    data({0.0, 1.0, 2.0, 3.0}, t, p, d1, d2);
    KvgBSplineCurve* made = nullptr;
    KvgArrayOfVector3d shorter = d2;
    shorter.RemoveAt(0);
    EXPECT_EQ(InterpolateBSplineCurve(3, t, nullptr, p, d1, shorter, 0.0, 3.0, &made), kKvSevere);
    // The interval ends before the first parameter, 0, so at most that one neighbours it, and a
    // single parameter spans no curve.
    EXPECT_EQ(InterpolateBSplineCurve(3, t, nullptr, p, d1, d2, -5.0, -1.0, &made), kKvInvalidInput);
    EXPECT_EQ(made, nullptr);
}

TEST(HermiteInterpolation, SurfaceQuinticInVIsReproducedOverTheBox) {
    // S(u, v) = (u, v, q(u) . (1, v^5, v^2)) for u parameters 0, 1, 2 and the box [0, 2] x [-1, 1].
    const auto s = [](double u, double v, int du) {
        const KvgVector3d q = Quintic(u, du);
        const double z = q.x + q.y * std::pow(v, 5) + q.z * v * v;
        return KvgVector3d{du == 0 ? u : (du == 1 ? 1.0 : 0.0), du == 0 ? v : 0.0, z};
    };
    KvgArrayOfDouble us;
    for (double u : {0.0, 1.0, 2.0})
        us.Append(u);
    const KvgBox2d box(0.0, -1.0, 2.0, 1.0);
    KvgArrayOfVector3d rhs;
    for (int i = 0; i < 3; ++i) {
        for (int r = 0; r < 3; ++r) {
            // The derivative rows run 0, 1, 2 at the first two parameters but 2, 1, 0 at the last.
            // At a clamped end the value depends on the last pole alone, so this order puts its
            // equation last. The fit expects the rows in this order.
            const int d = i == 2 ? 2 - r : r;
            for (int j = 0; j <= 5; ++j)
                rhs.Append(s(us[i], -1.0 + j * 0.4, d));
        }
    }
    KvgBSplineSurface* made = nullptr;
    // The right-hand side holds 3 parameters x 3 derivatives x 6 samples = 54 points. Six samples
    // from -1 to 1 in steps of 0.4 determine a quintic in v, so v^5 is reproduced without error
    // beyond rounding.
    ASSERT_EQ(FitBSplineSurface(rhs, us, box, &made), kKvOk);
    std::unique_ptr<KvgBSplineSurface> surface(made);
    KvgBox2d domain;
    ASSERT_EQ(surface->GetDomain(domain), kKvOk);
    EXPECT_EQ(domain.uMin, 0.0);
    EXPECT_EQ(domain.vMax, 1.0);
    for (double u : {0.0, 1.0, 2.0}) {
        for (double v = -1.0; v <= 1.0; v += 0.25) {
            KvgVector3d p;
            ASSERT_EQ(surface->Evaluate(KvgVector2d{u, v}, p), kKvOk);
            EXPECT_LT(Gap(p, s(u, v, 0)), 1e-10) << u << ", " << v;
        }
    }
    KvgArrayOfVector3d few = rhs;
    // Eighteen points are 1 x 3 x 6, the right count for one u parameter, so the first call fails
    // for having a single parameter. With three parameters 54 points are needed, and the second
    // call fails on the count.
    few.Resize(18);
    KvgArrayOfDouble one;
    one.Append(0.0);
    EXPECT_EQ(FitBSplineSurface(few, one, box, &made), kKvInvalidInput);
    EXPECT_EQ(FitBSplineSurface(few, us, box, &made), kKvSevere);
}

} // namespace
