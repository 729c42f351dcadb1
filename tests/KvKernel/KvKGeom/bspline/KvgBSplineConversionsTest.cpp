// Degree-9 arcs, swept profiles and the bicubic grid approximation of analytic surfaces.
#include "KvKernel/KvKGeom/bspline/KvgBSplineConversions.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"

#include "support/GridApproximationChecks.h"

#include <gtest/gtest.h>

#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
// The arc and revolution converters take angles and parameters in degrees, the circle, ellipse and
// grid tests work in radians, and this factor converts between them.
constexpr double kDeg = kPi / 180.0;

// The arc converters return degree 9 whatever the preferred degree of 3 says, and they can do so
// because maxDegree allows it. With a limit of 8 they refuse, as a later test shows.
KvgBSplineOptions PolynomialOptions(double tolerance) {
    KvgBSplineOptions o;
    o.failInsteadOfApproximating = 1;
    o.degree = 3;
    o.maxDegree = 9;
    o.tolerance = tolerance;
    return o;
}

// A failed evaluation is recorded but does not stop the test, so the caller goes on with whatever
// point was left.
KvgVector3d At(const KvgCurve& c, double t) {
    KvgVector3d p;
    EXPECT_EQ(c.Evaluate(t, 1e-12, false, p), kKvOk);
    return p;
}

// The largest distance of the arc from its circle about z on 10,000 samples of its range.
double ArcDeviation(const KvgBSplineCurve& arc, double r) {
    KvgInterval range;
    EXPECT_EQ(arc.GetRange(range), kKvOk);
    double worst = 0.0;
    for (int i = 0; i <= 10000; ++i) {
        const KvgVector3d p = At(arc, range.min + (range.max - range.min) * i / 10000.0);
        // Adds the radial error and the height off the plane z = 0, so an arc that leaves its
        // plane is caught too. It says nothing of how the parameter runs along the arc.
        worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - std::fabs(r)) + std::fabs(p.z));
    }
    return worst;
}

TEST(ArcConversion, PolynomialArcCases) {
    // Angles are in degrees. The expected range is listed apart from the input, because an end
    // angle can be pulled onto a segment's end.
    struct Case {
        double r, a0, a1;
        double lo, hi; // the range
        unsigned poles;
        std::vector<double> knots; // the segments' knots (0, 180[, 360]) as the restriction cuts them
        std::vector<unsigned> mults;
    };
    const std::vector<double> one = {0.0, 180.0}, two = {0.0, 180.0, 360.0};
    const std::vector<unsigned> oneM = {10, 10}, twoM = {10, 9, 10};
    // A segment covers up to 180 degrees and has 10 poles; two share their joint, which gives 10 +
    // 10 - 1 = 19 and multiplicity 9 at the inner knot. An end of 180.0001 counts as 180 and so
    // opens no second segment, while 270 keeps the joint at 180 and is cut at 270.
    const Case cases[] = {
        {1.0, 0.0, 90.0, 0.0, 90.0, 10, {0.0, 90.0}, oneM},
        {1.0, 0.0, 180.0001, 0.0, 180.0, 10, one, oneM},
        {1.0, 0.0, 270.0, 0.0, 270.0, 19, {0.0, 180.0, 270.0}, twoM},
        {3.0, 30.0, 120.0, 30.0, 120.0, 10, {30.0, 120.0}, oneM},
        {1.0, 0.0, 360.0, 0.0, 360.0, 19, two, twoM},
        {0.6, 0.0, 360.0, 0.0, 360.0, 19, two, twoM},
    };
    for (const Case& c : cases) {
        KvgBSplineCurve* made = nullptr;
        double error = 0.0;
        ASSERT_EQ(CreateArcBSplinePolynomial(c.r, c.a0, c.a1, PolynomialOptions(1e-3), &error, &made), kKvOk);
        std::unique_ptr<KvgBSplineCurve> arc(made);
        KvgInterval range;
        ASSERT_EQ(arc->GetRange(range), kKvOk);
        EXPECT_NEAR(range.min, c.lo, 1e-12) << c.a1;
        EXPECT_NEAR(range.max, c.hi, 1e-12) << c.a1;
        KvgArrayOfVector3d poles;
        ASSERT_EQ(arc->GetPoles(poles), kKvOk);
        EXPECT_EQ(poles.GetCount(), c.poles) << c.a1;
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        ASSERT_EQ(arc->GetKnots(knots), kKvOk);
        ASSERT_EQ(arc->GetMultiplicities(mults), kKvOk);
        ASSERT_EQ(knots.GetCount(), c.knots.size()) << c.a1;
        for (std::uint32_t i = 0; i < knots.GetCount(); ++i) {
            EXPECT_NEAR(knots[int(i)], c.knots[i], 1e-12) << c.a1;
            EXPECT_EQ(mults[int(i)], c.mults[i]) << c.a1;
        }
        EXPECT_EQ(arc->GetDegree(), 9u);
        EXPECT_FALSE(arc->IsRational());
        // The reported error is the fixed bound 1e-7 * r, not a measured value. The next check
        // measures the arc and confirms that it stays below.
        EXPECT_DOUBLE_EQ(error, c.r * 1e-7);
        EXPECT_LT(ArcDeviation(*arc, c.r), 1e-7 * c.r) << c.a1;
        // The parameter follows the angle.
        const double mid = 0.5 * (c.lo + c.hi);
        // Being close to the circle does not show that the parameter runs evenly, so the middle of
        // the range is compared with the point at that angle. The bound is ten times wider, since
        // this error also counts drift along the circle.
        const KvgVector3d p = At(*arc, mid);
        EXPECT_LT((p - KvgVector3d{c.r * std::cos(mid * kDeg), c.r * std::sin(mid * kDeg), 0.0}).Length(), 1e-6 * c.r);
        if (c.a0 == 0.0 && c.a1 == 90.0) {
            EXPECT_LT((At(*arc, 45.0) - KvgVector3d{std::cos(45.0 * kDeg), std::sin(45.0 * kDeg), 0.0}).Length(), 1e-7);
        }
        const KvgVector3d start = At(*arc, c.lo);
        // The start has to be much more exact than the inside of the arc, so that neighbouring
        // curves join there.
        EXPECT_LT((start - KvgVector3d{c.r * std::cos(c.lo * kDeg), c.r * std::sin(c.lo * kDeg), 0.0}).Length(),
                  1e-12 * c.r);
    }
}

TEST(ArcConversion, EqualAnglesZeroRadiusAndTheOptionsChecks) {
    KvgBSplineCurve* made = nullptr;
    // A marker value: with equal angles the call succeeds without writing the error, so the 5 must
    // still be there.
    double error = 5.0;
    ASSERT_EQ(CreateArcBSplinePolynomial(2.0, 90.0, 90.0, PolynomialOptions(1e-3), &error, &made), kKvOk);
    std::unique_ptr<KvgBSplineCurve> point(made);
    EXPECT_EQ(error, 5.0);
    KvgInterval range;
    ASSERT_EQ(point->GetRange(range), kKvOk);
    EXPECT_EQ(range.min, 90.0);
    // A range needs some length to have two distinct end knots, so the point curve gets 1e-12 of a
    // degree.
    EXPECT_EQ(range.max, 90.0 + 1e-12);
    EXPECT_LT((At(*point, 90.0) - KvgVector3d{0.0, 2.0, 0.0}).Length(), 1e-15);

    // Radius 0 does not take a short cut to a simpler curve: the full turn keeps its 19 poles, all
    // at the centre, so that it still matches a partner circle of real radius pole by pole.
    ASSERT_EQ(CreateArcBSplinePolynomial(0.0, 0.0, 360.0, PolynomialOptions(1e-3), &error, &made), kKvOk);
    std::unique_ptr<KvgBSplineCurve> centre(made);
    EXPECT_EQ(error, 0.0);
    KvgArrayOfVector3d poles;
    ASSERT_EQ(centre->GetPoles(poles), kKvOk);
    EXPECT_EQ(poles.GetCount(), 19u);
    for (const KvgVector3d& p : poles)
        EXPECT_EQ(p, (KvgVector3d{0.0, 0.0, 0.0}));

    KvgBSplineOptions other;
    other.bezierSegments = 1;
    other.degree = 3;
    // Options that ask for Bezier segments are turned down with kKvSevere, a degree limit below 9
    // with kKvInvalidInput, so a caller can tell the two refusals apart.
    EXPECT_EQ(CreateArcBSplinePolynomial(1.0, 0.0, 90.0, other, &error, &made), kKvSevere);
    KvgBSplineOptions low = PolynomialOptions(1e-3);
    low.maxDegree = 8;
    EXPECT_EQ(CreateArcBSplinePolynomial(1.0, 0.0, 90.0, low, &error, &made), kKvInvalidInput);
    // The pointer still held the curve owned by centre before the refused calls, so null here
    // means that a failing call clears the output. A caller must not keep its sole pointer to a
    // curve in that variable.
    EXPECT_EQ(made, nullptr);
}

TEST(ArcConversion, CirclesConvertToPolynomialArcsWhenAsked) {
    // The circles of the ruled disks: radius 1 (asy_cylinder_disk.prc), 0.6 (prclib_analytic_surfaces.prc)
    // and their radius-0 partners, over [0, 2 pi].
    for (const double r : {1.0, 0.6, 0.0}) {
        // Radius 0 is accepted as a circle, which the third pass depends on.
        KvgCircle* circle = nullptr;
        ASSERT_EQ(KvgCircle::CreateInRadians(KvgAxis2Placement(), &r, &circle), kKvOk);
        std::unique_ptr<KvgCircle> held(circle);
        KvgCurve* out = nullptr;
        double deviation = 0.0;
        const KvgInterval whole(0.0, 2.0 * kPi);
        ASSERT_EQ(circle->ConvertToBSpline(&whole, PolynomialOptions(1e-3), nullptr, &out, &deviation), kKvOk) << r;
        std::unique_ptr<KvgCurve> curve(out);
        // The cast below is unchecked, so the class is tested first and a wrong type ends the
        // test.
        ASSERT_TRUE(curve->IsKindOf(KvgBSplineCurve::kClassId));
        const auto& arc = static_cast<const KvgBSplineCurve&>(*curve);
        EXPECT_EQ(arc.GetDegree(), 9u);
        // Within 1e-7 r of the circle, and within the deviation reported (0 for the point circle).
        EXPECT_LE(ArcDeviation(arc, r), 1e-7 * r) << r;
        // The reported deviation has to cover the measured one. For r = 0 both sides are 0, so the
        // comparison must allow equality.
        EXPECT_LE(ArcDeviation(arc, r), deviation) << r;
        EXPECT_LE(deviation, 2e-7 * r);
        // The parameter is still the angle in radians, although the arc itself is made in degrees.
        // The 1e-300 keeps the strict comparison true for r = 0, where both the distance and the
        // rest of the bound are 0.
        for (double t : {0.0, 1.0, 2.5, 6.0})
            EXPECT_LT((At(arc, t) - KvgVector3d{r * std::cos(t), r * std::sin(t), 0.0}).Length(), 1e-6 * r + 1e-300);
    }
}

TEST(ArcConversion, AnEllipseArcIsTheUnitArcTurnedAndStretched) {
    // a = 3, b = 1 over [0.5, 4]: the unit arc turned to 0.5, scaled by (3, 1, 1), mapped onto the interval.
    const double a = 3.0, b = 1.0;
    KvgEllipse* ellipse = nullptr;
    ASSERT_EQ(KvgEllipse::CreateInRadians(KvgAxis2Placement(), &a, &b, &ellipse), kKvOk);
    std::unique_ptr<KvgEllipse> held(ellipse);
    const KvgInterval part(0.5, 4.0);
    KvgCurve* out = nullptr;
    double deviation = 0.0;
    ASSERT_EQ(ellipse->ConvertToBSpline(&part, PolynomialOptions(1e-3), nullptr, &out, &deviation), kKvOk);
    std::unique_ptr<KvgCurve> curve(out);
    ASSERT_TRUE(curve->IsKindOf(KvgBSplineCurve::kClassId));
    KvgInterval range;
    ASSERT_EQ(curve->GetRange(range), kKvOk);
    // The arc is built from its own angles and then mapped onto the requested interval, so both
    // ends must come back as given.
    EXPECT_NEAR(range.min, 0.5, 1e-12);
    EXPECT_NEAR(range.max, 4.0, 1e-12);
    EXPECT_GT(deviation, 0.0);
    for (int i = 0; i <= 1000; ++i) {
        const double t = 0.5 + 3.5 * i / 1000.0;
        const KvgVector3d p = At(*curve, t);
        // This compares points at the same parameter and so includes drift along the curve,
        // stretched by the factor 3; hence the wider bound of 1e-5.
        EXPECT_LT((p - KvgVector3d{a * std::cos(t), b * std::sin(t), 0.0}).Length(), 1e-5) << t;
        // Dividing by the half axes turns the ellipse back into the unit circle, so this looks at
        // the shape alone, which keeps the 1e-7 of the unit arc.
        EXPECT_LT(std::fabs(std::hypot(p.x / a, p.y / b) - 1.0), 1e-7) << t;
    }
}

// Builds a single-span curve over [0, 1]. Both end knots have multiplicity degree + 1, so the
// caller must pass exactly degree + 1 points, such as 4 for a cubic. Null weights make it
// polynomial.
std::unique_ptr<KvgBSplineCurve> Profile(std::initializer_list<KvgVector3d> points, const KvgArrayOfDouble* weights,
                                         unsigned degree) {
    KvgArrayOfVector3d poles;
    for (const KvgVector3d& p : points)
        poles.Append(p);
    KvgArrayOfDouble knots;
    knots.Append(0.0);
    knots.Append(1.0);
    KvgArrayOfUInt mults;
    mults.Append(degree + 1);
    mults.Append(degree + 1);
    KvgBSplineCurve* made = nullptr;
    EXPECT_EQ(CreateBSplineCurve(poles, weights, knots, mults, degree, 3, nullptr, &made), kKvOk);
    return std::unique_ptr<KvgBSplineCurve>(made);
}

TEST(RevolutionConversion, TheSweptNetFollowsTheTurnedProfile) {
    // A cubic profile with its first pole on the axis (0, 0, 1) through (0, 0, 0).
    const auto profile = Profile({{0, 0, 0}, {1, 0, 0.5}, {2, 1, 1}, {1.5, 0, 2}}, nullptr, 3);
    for (const double sweep : {360.0, 90.0}) {
        KvgBSplineSurface* made = nullptr;
        double error = 0.0;
        ASSERT_EQ(
            ConvertRevolutionToBSpline(*profile, {0, 0, 0}, {0, 0, 1}, sweep, PolynomialOptions(1e-3), &made, &error),
            kKvOk);
        std::unique_ptr<KvgBSplineSurface> s(made);
        EXPECT_GT(error, 0.0);
        // A full turn closes on itself and is marked periodic in u; the quarter turn is not.
        EXPECT_EQ(s->IsPeriodic(true), sweep == 360.0);
        EXPECT_FALSE(s->IsRational());
        KvgBox2d d;
        ASSERT_EQ(s->GetDomain(d), kKvOk);
        // The u parameter is the turning angle in degrees, starting at 0.
        EXPECT_NEAR(d.uMax, sweep, 1e-9);
        // The axis pole's arc keeps all its poles at the foot.
        KvgArrayOfVector3d poles;
        ASSERT_EQ(s->GetPoles(poles), kKvOk);
        // Poles are stored with v running fastest, so row i starts at i * nV, and its first entry
        // belongs to the profile pole on the axis.
        const std::uint32_t nV = s->GetPoleCount(false);
        for (std::uint32_t i = 0; i < s->GetPoleCount(true); ++i)
            EXPECT_LT(poles[int(i * nV)].Length(), 1e-15);
        // An eighth of 360 or 90 is exact in binary, so the loop ends on the sweep itself and
        // covers both edges: nine positions in u by five in v.
        for (double u = 0.0; u <= sweep; u += sweep / 8.0) {
            for (double v = 0.0; v <= 1.0; v += 0.25) {
                KvgVector3d p, q;
                ASSERT_EQ(s->Evaluate(KvgVector2d{u, v}, p), kKvOk);
                ASSERT_EQ(profile->Evaluate(v, 1e-12, false, q), kKvOk);
                gp_Trsf turn;
                // The reference comes from Open CASCADE and not from the kernel under test. Its
                // rotation takes radians, so u is converted.
                turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), u * kDeg);
                const gp_Pnt t = gp_Pnt(q.x, q.y, q.z).Transformed(turn);
                // Within 1e-7 of the radius of that profile point about the axis.
                EXPECT_LE((p - KvgVector3d{t.X(), t.Y(), t.Z()}).Length(), 1e-7 * std::hypot(q.x, q.y) + 1e-15)
                    << u << ", " << v;
            }
        }
    }
    // A rational profile: every row of the net carries the weight of its profile pole.
    KvgArrayOfDouble w;
    for (double x : {1.0, 2.0, 1.0})
        w.Append(x);
    const auto rational = Profile({{1, 0, 0}, {2, 0, 1}, {1, 0, 2}}, &w, 2);
    KvgBSplineSurface* made = nullptr;
    double error = 0.0;
    ASSERT_EQ(ConvertRevolutionToBSpline(*rational, {0, 0, 0}, {0, 0, 1}, 90.0, PolynomialOptions(1e-3), &made, &error),
              kKvOk);
    std::unique_ptr<KvgBSplineSurface> s(made);
    KvgArrayOfDouble weights;
    ASSERT_EQ(s->GetWeights(weights), kKvOk);
    const std::uint32_t nV = s->GetPoleCount(false);
    ASSERT_EQ(nV, 3u);
    for (std::uint32_t i = 0; i < s->GetPoleCount(true); ++i) {
        // Ratios are compared and not the weights themselves, so a common factor over the net
        // would be accepted. A ratio of 1 along u means that the turning adds no weights, as it is
        // done with polynomial arcs.
        for (std::uint32_t j = 0; j < nV; ++j)
            EXPECT_NEAR(weights[int(i * nV + j)] / weights[int(j)], 1.0, 1e-12);
        // The middle profile pole has weight 2 against 1 at the ends, and this relation must hold
        // in all rows.
        EXPECT_NEAR(weights[int(i * nV + 1)] / weights[int(i * nV)], 2.0, 1e-12);
    }
    // A zero axis direction defines no rotation and is refused as input.
    EXPECT_EQ(ConvertRevolutionToBSpline(*rational, {0, 0, 0}, {0, 0, 0}, 90.0, PolynomialOptions(1e-3), &made, &error),
              kKvInvalidInput);
}

TEST(GridApproximation, TheCorpusAnalyticSurfacesAtTwoTolerances) {
    // prclib_analytic_surfaces.prc: torus (1, 0.3) over [0, 2 pi]^2, cone of radius 0.8 and half-angle
    // -atan(0.8 / 1.5) over v in [0, 1.5]; asy_sphere_analytic.prc: unit sphere; asy_cylinder_disk.prc: unit
    // cylinder over v in [0, 1].
    const KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
    const KvgSphere sphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0);
    const KvgCone cone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.8, -0.4899573262537283, false);
    const KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
    // The domains include closed directions and, on the sphere, v = -pi / 2 and pi / 2, where a
    // whole edge shrinks to one point and the derivative in u vanishes.
    for (const double tol : {1e-3, 1e-4}) {
        ExpectBicubicApproximation(torus, KvgBox2d(0.0, 0.0, 2.0 * kPi, 2.0 * kPi), tol, "torus");
        ExpectBicubicApproximation(sphere, KvgBox2d(0.0, -kPi / 2.0, 2.0 * kPi, kPi / 2.0), tol, "sphere");
        ExpectBicubicApproximation(cone, KvgBox2d(0.0, 0.0, 2.0 * kPi, 1.5), tol, "cone");
        ExpectBicubicApproximation(cylinder, KvgBox2d(0.0, 0.0, 2.0 * kPi, 1.0), tol, "cylinder");
    }
}

TEST(GridApproximation, KnotAndCellCases) {
    // Knot insertion: order kept, values within 1e-8 of a knot ignored.
    KvgArrayOfDouble knots;
    for (double k : {0.0, 1.0})
        knots.Append(k);
    ASSERT_EQ(InsertKnotValue(knots, 0.5), kKvOk);
    ASSERT_EQ(InsertKnotValue(knots, 0.5 + 5e-9), kKvOk);
    ASSERT_EQ(InsertKnotValue(knots, 2.0), kKvOk);
    // Of the three values two go in: 0.5 + 5e-9 is taken as the knot 0.5, and 2.0 is added behind
    // the last knot. The array is then 0, 0.5, 1, 2.
    ASSERT_EQ(knots.GetCount(), 4u);
    EXPECT_EQ(knots[1], 0.5);
    EXPECT_EQ(knots[3], 2.0);
    unsigned i0 = 0, i1 = 0;
    // The start -1 lies below the first knot, so there is no span to begin with and the call
    // fails.
    EXPECT_EQ(FindKnotSpanRange(knots, -1.0, 1.0, i0, i1), kKvSevere);
    // A cell over three knot intervals that prefers u splits at the first inner knot, making none.
    KvgArrayOfDouble u, v;
    for (double k : {0.0, 0.25, 0.5, 0.75})
        u.Append(k);
    v.Append(0.0);
    v.Append(1.0);
    double k = 0.0;
    bool inU = false;
    ASSERT_EQ(ChooseCellSplit(KvgBox2d(0.0, 0.0, 0.75, 1.0), u, v, true, k, inU), kKvOk);
    EXPECT_TRUE(inU);
    // The cell crosses the u knots 0.25 and 0.5. Taking an existing knot, and not the middle
    // 0.375, keeps the grid from filling up with extra knot lines.
    EXPECT_EQ(k, 0.25);
    bool recut = false;
    KvgArrayOfBox2d cut;
    ASSERT_EQ(RecutCellAlongKnots(KvgBox2d(0.0, 0.0, 0.75, 1.0), u, v, recut, cut), kKvOk);
    EXPECT_TRUE(recut);
    // Recutting goes through all inner knots at once: 0 to 0.25, 0.25 to 0.5 and 0.5 to 0.75 in u.
    // In v there is no inner knot, so the cells keep their full height.
    EXPECT_EQ(cut.GetCount(), 3u);

    // The corner poles are the surface's corner points; hints outside the box do not enter the grid.
    const KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 0.5);
    KvgArrayOfVector3d poles;
    const KvgBox2d cell(0.5, 1.0, 1.0, 2.0);
    ASSERT_EQ(ComputeBicubicCellPatch(torus, cell, poles), kKvOk);
    KvgVector3d corner;
    ASSERT_EQ(torus.Evaluate(KvgVector2d{1.0, 1.0}, corner), kKvOk);
    // The patch has 4 by 4 poles with v running fastest, so index 12 is row 3, column 0: the
    // corner at the largest u and the smallest v, here (1, 1).
    EXPECT_LT((poles[12] - corner).Length(), 1e-15);
    KvgArrayOfDouble hints;
    for (double h : {-1.0, 0.7, 5.0})
        hints.Append(h);
    const double tol = 1e-2;
    const unsigned one = 1;
    KvgBSplineSurface* made = nullptr;
    ASSERT_EQ(ApproximateSurfaceByBSpline(torus, cell, &tol, &hints, nullptr, &made, &one), kKvOk);
    std::unique_ptr<KvgBSplineSurface> coarse(made);
    KvgArrayOfDouble uk;
    ASSERT_EQ(coarse->GetKnots(true, uk, nullptr), kKvOk);
    // Of the hints -1, 0.7 and 5 one lies in the cell's u range from 0.5 to 1, and it becomes the
    // first inner knot.
    EXPECT_EQ(uk[1], 0.7);
    // With grid limit 1 only the first pass refines: each initial cell is split at most once.
    KvgArrayOfDouble vk;
    ASSERT_EQ(coarse->GetKnots(false, vk, nullptr), kKvOk);
    // The grid starts with the u knots 0.5, 0.7, 1 and the v knots 1, 2, five in all, so the bound
    // leaves room for one more. Both cells can use that one if they split in v at the same place.
    EXPECT_LE(uk.GetCount() + vk.GetCount(), 6u);
}

// S(u, v) = (u, v, a u^4 + b v^4 + u v); with second derivatives refused when asked.
class QuarticSurface : public KvgSurface {
public:
    QuarticSurface(bool secondOrder, double a = 1.0, double b = 1.0) : m_secondOrder(secondOrder), m_a(a), m_b(b) {}
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double, bool, KvgVector3d* out, bool,
                                 bool) const override {
        // Refuses before anything is written, so that the tests can see how a patch is built when
        // second derivatives cannot be had.
        if (order > 1 && !m_secondOrder)
            return kKvSevere;
        const double u = uv.x, v = uv.y;
        // The output is a square table with n entries a side: index i * n + j holds the derivative
        // taken i times in u and j times in v. The stride depends on the order asked for, so d/du
        // sits at 2 for order 1 and at 3 for order 2.
        const int n = order + 1;
        for (int k = 0; k < n * n; ++k)
            out[k] = KvgVector3d{};
        out[0] = KvgVector3d{u, v, m_a * std::pow(u, 4) + m_b * std::pow(v, 4) + u * v};
        if (order >= 1) {
            out[1] = KvgVector3d{0, 1, 4 * m_b * v * v * v + u}; // d/dv
            out[n] = KvgVector3d{1, 0, 4 * m_a * u * u * u + v}; // d/du
            out[n + 1] = KvgVector3d{0, 0, 1};                   // twist
        }
        if (order >= 2) {
            out[2] = KvgVector3d{0, 0, 12 * m_b * v * v};
            out[2 * n] = KvgVector3d{0, 0, 12 * m_a * u * u};
        }
        return kKvOk;
    }

private:
    bool m_secondOrder;
    double m_a, m_b;
};

// The origin everywhere but at one parameter, (0.125, 0.125): a test position of the unit cell that none of its four
// halves samples, so both splits measure no error at all.
class SampleBump : public KvgSurface {
public:
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double, bool, KvgVector3d* out, bool,
                                 bool) const override {
        const int n = order + 1;
        for (int k = 0; k < n * n; ++k)
            out[k] = KvgVector3d{};
        // All derivatives are zero, so a patch built from corners away from the bump is a single
        // point at the origin. The exact comparison works because 0.125 has an exact binary form
        // and is reached by halving.
        out[0] = KvgVector3d{0, 0, uv.x == 0.125 && uv.y == 0.125 ? 1.0 : 0.0};
        return kKvOk;
    }
};

TEST(GridApproximation, TheSplitGoesAcrossTheDirectionThatBendsAndACornerWithoutSecondDerivativesHasNoTwist) {
    // Bending only in v: the v halves fit better, the cell splits in v at its middle.
    const QuarticSurface alongV(true, 0.0, 1.0);
    const double tol = 1e-9;
    bool accepted = true, preferU = true;
    ASSERT_EQ(TestCellPatch(alongV, KvgBox2d(0, 0, 1, 1), &tol, accepted, preferU), kKvOk);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(preferU);
    KvgArrayOfDouble u, v;
    u.Append(0.0);
    u.Append(1.0);
    v = u;
    KvgArrayOfBox2d queue;
    // Refining adds the middle, 0.5, to the v knots and puts the two halves in the queue for
    // another test.
    ASSERT_EQ(RefineCell(alongV, KvgBox2d(0, 0, 1, 1), u, v, &tol, queue), kKvOk);
    ASSERT_EQ(v.GetCount(), 3u);
    EXPECT_EQ(v[1], 0.5);
    EXPECT_EQ(queue.GetCount(), 2u);
    const QuarticSurface alongU(true, 1.0, 0.0);
    // The same surface with u and v exchanged must turn the preference round, which shows that the
    // choice follows the bending and is not fixed.
    ASSERT_EQ(TestCellPatch(alongU, KvgBox2d(0, 0, 1, 1), &tol, accepted, preferU), kKvOk);
    EXPECT_TRUE(preferU);

    // Equal errors of the two splits: v is taken.
    const SampleBump bump;
    ASSERT_EQ(TestCellPatch(bump, KvgBox2d(0, 0, 1, 1), &tol, accepted, preferU), kKvOk);
    // The full cell samples the bump and misses it by 1, so it is refused even though both kinds
    // of halves report no error.
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(preferU);

    const QuarticSurface symmetric(true);
    const QuarticSurface firstOrder(false);
    KvgArrayOfVector3d with, without;
    ASSERT_EQ(ComputeBicubicCellPatch(symmetric, KvgBox2d(0, 0, 1, 1), with), kKvOk);
    ASSERT_EQ(ComputeBicubicCellPatch(firstOrder, KvgBox2d(0, 0, 1, 1), without), kKvOk);
    // The twist of a bicubic patch at this corner is 9 * (P5 - P4 - P1 + P0), so the equation says
    // that it is zero. Pole 4 is one step in u and pole 1 one step in v.
    EXPECT_EQ(without[5], without[4] + without[1] - without[0]);
    // The surface has twist 1 at the corner, which lifts pole 5 by 1/9 in z when second
    // derivatives are available.
    EXPECT_NE(with[5], without[5]);
    EXPECT_EQ(with[4], without[4]); // the tangents come from the first order
}

TEST(GridApproximation, APlanePatchIsOneCell) {
    KvgArrayOfVector3d poles;
    for (int i = 0; i < 2; ++i) {
        // The height 0.5 * i + 0.25 * j is linear in both indices, so the four poles lie in one
        // plane and a bicubic patch can match the surface without error.
        for (int j = 0; j < 2; ++j)
            poles.Append(KvgVector3d{double(i), double(j), 0.5 * i + 0.25 * j});
    }
    KvgArrayOfDouble k;
    k.Append(0.0);
    k.Append(1.0);
    KvgArrayOfUInt m;
    m.Append(2);
    m.Append(2);
    KvgBSplineSurface* bilinear = nullptr;
    // The same knots and multiplicities serve both directions, since the patch is of degree 1 over
    // [0, 1] in u and in v.
    ASSERT_EQ(KvgBSplineSurface::Create(poles, nullptr, k, k, m, m, 1, 1, nullptr, nullptr, &bilinear), kKvOk);
    std::unique_ptr<KvgBSplineSurface> plane(bilinear);
    const double tol = 1e-6;
    KvgBSplineSurface* made = nullptr;
    ASSERT_EQ(ApproximateSurfaceByBSpline(*plane, KvgBox2d(0, 0, 1, 1), &tol, nullptr, nullptr, &made, nullptr), kKvOk);
    std::unique_ptr<KvgBSplineSurface> s(made);
    KvgArrayOfVector3d out;
    ASSERT_EQ(s->GetPoles(out), kKvOk);
    // One bicubic cell has 4 by 4 = 16 poles; a single split would add more and also a third knot
    // in one direction.
    EXPECT_EQ(out.GetCount(), 16u);
    for (const bool u : {true, false}) {
        KvgArrayOfDouble knots;
        ASSERT_EQ(s->GetKnots(u, knots, nullptr), kKvOk);
        ASSERT_EQ(knots.GetCount(), 2u);
        EXPECT_EQ(knots[0], 0.0);
        EXPECT_EQ(knots[1], 1.0);
    }
    // The box runs from u = 0 to u = 0. A cell without width has no patch, so it is refused as
    // input before any approximation.
    EXPECT_EQ(ApproximateSurfaceByBSpline(*plane, KvgBox2d(0, 0, 0, 1), &tol, nullptr, nullptr, &made, nullptr),
              kKvInvalidInput);
}

} // namespace
