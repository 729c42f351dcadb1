// The ruled surface against Open CASCADE's ruled surface between the same curves; its mixed derivatives, its normal
// where the curves meet, its rulings, its conversion and its caches.
#include "KvKernel/KvKGeom/KvgRuledSurface.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <gtest/gtest.h>

#include <GeomFill.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Checks a surface ruled between two curves, first against Open CASCADE and then against small
// cases solved by hand. Cubic and Wrap produce the same curve for the library and for the kernel,
// Segment gives straight ones, and Rule joins two curves into a surface with u across and v along
// them. The surface shares its curves through handles and keeps approximations built from them.
// The later tests therefore build an approximation first, then change the surface and look at
// which caches are dropped and whether the shared curves stayed as they were.
KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// A single cubic span over [0, 1]. The end multiplicities of 4 clamp it, so it starts at the first
// pole and ends at the last.
Handle(Geom_BSplineCurve) Cubic(const gp_Pnt (&p)[4]) {
    // Open CASCADE arrays are given their own bounds, here 1 to 4, hence the shift by one when the
    // poles are copied.
    TColgp_Array1OfPnt poles(1, 4);
    for (int i = 0; i < 4; ++i)
        poles(i + 1) = p[i];
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0;
    knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    // The multiplicities must add up to poles + degree + 1: 4 + 4 = 4 + 3 + 1. The library's
    // constructor rejects other sums.
    mults(1) = 4;
    mults(2) = 4;
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}

KvHandleT<KvgCurve> Wrap(const Handle(Geom_BSplineCurve) & library) {
    KvgBSplineCurve* curve = nullptr;
    EXPECT_EQ(KvgBSplineCurve::CreateFromLibraryCurve(library, 3, &curve), 0u);
    return KvHandleT<KvgCurve>(curve);
}

KvHandleT<KvgCurve> Segment(const KvgVector3d& a, const KvgVector3d& b) {
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::CreateThroughPoints(a, b, 3, &line), 0u);
    return KvHandleT<KvgCurve>(line);
}

// Own (u, v) = user (u, v): u the ruling over [0, 1], v the curves' range.
std::unique_ptr<KvgRuledSurface> Rule(const KvHandleT<KvgCurve>& first, const KvHandleT<KvgCurve>& second) {
    auto s = std::make_unique<KvgRuledSurface>();
    s->firstCurve.object = first;
    s->secondCurve.object = second;
    // The v range is read from the first curve alone, so a caller has to pass a second curve that
    // runs over the same range.
    KvgInterval range;
    EXPECT_EQ(first->GetRange(range), 0u);
    EXPECT_EQ(s->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0), KvgParam1d(range, 1.0, 0.0)), 0u);
    return s;
}

TEST(RuledSurface, PointsAndDerivativesAreTheLibraryRuledSurfaces) {
    const Handle(Geom_BSplineCurve) c1 = Cubic({gp_Pnt(0, 0, 0), gp_Pnt(1, 2, 0), gp_Pnt(2, -1, 1), gp_Pnt(3, 0, 0)});
    const Handle(Geom_BSplineCurve) c2 = Cubic({gp_Pnt(0, 1, 3), gp_Pnt(1, 1, 4), gp_Pnt(2, 3, 2), gp_Pnt(4, 1, 3)});
    const auto s = Rule(Wrap(c1), Wrap(c2));
    // The library's surface runs along the curves in its u and across them in its v.
    const Handle(Geom_Surface) oracle = GeomFill::Surface(c1, c2);
    // A fixed seed gives the same hundred parameter pairs on each run, so a failure can be
    // repeated.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const double u = unit(rng);
        const double v = unit(rng);
        // Orders up to 3 in both directions need 4 * 4 entries. The derivative of order i in u and
        // j in v is at 4 * i + j.
        KvgVector3d d[16];
        ASSERT_EQ(s->EvaluateLocalDerivatives({u, v}, 3, 3, KvgLocalEvaluation(), 0.0, d), 0u);
        gp_Pnt p;
        gp_Vec d1a, d1b, d2a, d2b, d2ab, d3a, d3b, d3aab, d3abb;
        // The parameters go in swapped, so the library's first direction, the suffix a, is v here
        // and its second, b, is u.
        oracle->D3(v, u, p, d1a, d1b, d2a, d2b, d2ab, d3a, d3b, d3aab, d3abb);
        // Index 6 is 4 * 1 + 2, once by u and twice by v, which the library calls d3aab. Entries
        // such as 7 or 10 have a total order above three, which D3 does not deliver, so they are
        // left out.
        const struct {
            int index;
            gp_XYZ want;
        } rows[] = {{0, p.XYZ()},    {4, d1b.XYZ()},   {1, d1a.XYZ()}, {2, d2a.XYZ()},   {3, d3a.XYZ()},
                    {5, d2ab.XYZ()}, {6, d3aab.XYZ()}, {8, d2b.XYZ()}, {9, d3abb.XYZ()}, {12, d3b.XYZ()}};
        for (const auto& row : rows)
            EXPECT_LT((d[row.index] - V(row.want)).Length(), 1e-10) << row.index;
        KvgVector3d n;
        ASSERT_EQ(s->EvaluateLocalNormal({u, v}, KvgLocalEvaluation(), 0.0, n), 0u);
        // The expected normal is Su x Sv. In the library's terms that is d1b x d1a; the other
        // order would flip the sign.
        const gp_Vec want = d1b.Crossed(d1a).Normalized();
        EXPECT_LT((n - V(want.XYZ())).Length(), 1e-10);
    }
}

TEST(RuledSurface, TheMixedDerivativeIsTheDifferenceOfTheCurveSpeeds) {
    const struct {
        KvgVector3d end2;
        KvgVector3d mixed;
    } rows[] = {
        {{1.0, 0.0, 1.0}, {0.0, 0.0, 0.0}}, // equal speed: a plane strip
        {{3.0, 0.0, 1.0}, {2.0, 0.0, 0.0}},
    };
    for (const auto& row : rows) {
        // The surface is (1 - u) C1(v) + u C2(v), so its mixed derivative is C2' - C1'. In the
        // second row the speeds are (3, 0, 0) and (1, 0, 0), which leaves (2, 0, 0).
        const auto s = Rule(Segment({0, 0, 0}, {1, 0, 0}), Segment({0, 0, 1}, row.end2));
        // With order 1 in both directions the layout is 2 by 2, so the mixed derivative is at 2 *
        // 1 + 1 = 3.
        KvgVector3d d[4];
        ASSERT_EQ(s->EvaluateLocalDerivatives({0.3, 0.6}, 1, 1, KvgLocalEvaluation(), 0.0, d), 0u);
        EXPECT_LT((d[3] - row.mixed).Length(), 1e-14);
    }
}

TEST(RuledSurface, WhereTheCurvesMeetTheNormalComesFromTheirTangents) {
    // C1(v) = (v, 0, 0) and C2(v) = (0, v, 0) meet at v = 0.
    const auto s = Rule(Segment({0, 0, 0}, {1, 0, 0}), Segment({0, 0, 0}, {0, 1, 0}));
    // Here S = ((1 - u) v, u v, 0), so Su = (-v, v, 0) vanishes at v = 0 and the plain cross
    // product has no direction there. For v > 0 the product is (0, 0, -v), so the normal at the
    // meeting point must be its limit (0, 0, -1) for each u.
    for (double u : {0.0, 0.4, 1.0}) {
        KvgVector3d atMeeting, nearby;
        ASSERT_EQ(s->EvaluateLocalNormal({u, 0.0}, KvgLocalEvaluation(), 0.0, atMeeting), 0u);
        ASSERT_EQ(s->EvaluateLocalNormal({u, 1e-6}, KvgLocalEvaluation(), 0.0, nearby), 0u);
        EXPECT_LT((atMeeting - KvgVector3d{0, 0, -1}).Length(), 1e-12);
        EXPECT_LT((atMeeting - nearby).Length(), 1e-9);
    }
    // The ruling there is a point.
    KvgCurve* ruling = nullptr;
    // False fixes v and lets u run, which gives a ruling. At v = 0 both of its ends are the
    // origin, and the result is expected as a degenerate B-spline that still has the range [0, 1].
    ASSERT_EQ(s->GetLocalIsoCurve(false, 0.0, 1e-9, &ruling), 0u);
    ASSERT_NE(ruling, nullptr);
    const KvHandleT<KvgCurve> held(ruling);
    EXPECT_TRUE(ruling->IsKindOf(KvgBSplineCurve::kClassId));
    KvgInterval range;
    ASSERT_EQ(ruling->GetRange(range), 0u);
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 1.0);
    EXPECT_TRUE(ruling->IsDegenerate());
    // Elsewhere the ruling is the segment from C1 to C2 over [0, 1].
    KvgCurve* line = nullptr;
    // At v = 0.5 the curves are at (0.5, 0, 0) and (0, 0.5, 0), so the order of the end points
    // also shows that u = 0 lies on the first curve.
    ASSERT_EQ(s->GetLocalIsoCurve(false, 0.5, 1e-9, &line), 0u);
    const KvHandleT<KvgCurve> heldLine(line);
    KvgVector3d a, b;
    ASSERT_EQ(line->GetEndPoints(a, b), 0u);
    EXPECT_LT((a - KvgVector3d{0.5, 0, 0}).Length(), 1e-14);
    EXPECT_LT((b - KvgVector3d{0, 0.5, 0}).Length(), 1e-14);
}

TEST(RuledSurface, ConversionOverPartOfTheRulingMovesThePolesIn) {
    // The curves lie at z = 0 and z = 1, so the height of a point equals its u and can be read
    // straight from the poles.
    const auto s = Rule(Segment({0, 0, 0}, {1, 0, 0}), Segment({0, 0, 1}, {1, 0, 1}));
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-6;
    KvgBSplineSurface* made = nullptr;
    double deviation = -1.0;
    ASSERT_EQ(s->ConvertLocalToBSpline(KvgBox2d(0.25, 0.0, 0.75, 1.0), options, &made, deviation), 0u);
    ASSERT_NE(made, nullptr);
    const std::unique_ptr<KvgBSplineSurface> owned(made);
    KvgArrayOfDouble knots;
    // True asks for the knots in u. Two distinct knots at 0.25 and 0.75 mean a single span that
    // keeps the surface's own parameters instead of being moved to [0, 1].
    ASSERT_EQ(made->GetKnots(true, knots, nullptr), 0u);
    ASSERT_EQ(knots.GetCount(), 2u);
    EXPECT_EQ(knots[0], 0.25);
    EXPECT_EQ(knots[1], 0.75);
    KvgArrayOfVector3d poles;
    ASSERT_EQ(made->GetPoles(poles), 0u);
    // The ruling is linear, so there are two rows of poles across it: the first n belong to u =
    // 0.25 and the next n to u = 0.75.
    const std::uint32_t n = poles.GetCount() / 2;
    for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(poles[int(i)].z, 0.25, 1e-15);
        EXPECT_NEAR(poles[int(n + i)].z, 0.75, 1e-15);
    }
}

TEST(RuledSurface, ARationalCurveIsFittedSoTheApproximationHasNoWeights) {
    KvgAxis2Placement frame;
    const double radius = 1.5;
    KvgCircle* circle = nullptr;
    ASSERT_EQ(KvgCircle::CreateInRadians(frame, &radius, &circle), 0u);
    const KvHandleT<KvgCurve> arc(circle);
    // The arc covers 0 to 2 radians. The segment above it is brought to the same range, since both
    // curves are evaluated at the same v.
    ASSERT_EQ(arc->RestrictRange(KvgInterval(0.0, 2.0)), 0u);
    const KvHandleT<KvgCurve> top = Segment({0, 0, 2}, {2, 0, 2});
    ASSERT_EQ(top->Reparameterize(KvgInterval(0.0, 2.0)), 0u);
    const auto s = Rule(arc, top);
    ASSERT_EQ(s->BuildApproximation(nullptr, 1e-6), 0u);
    ASSERT_TRUE(s->approximation);
    const auto& approximation = static_cast<const KvgBSplineSurface&>(*s->approximation);
    KvgArrayOfDouble weights;
    // An exact B-spline form of a circular arc needs weights, so an empty list shows that the arc
    // was approximated by a polynomial curve.
    ASSERT_EQ(approximation.GetWeights(weights), 0u);
    EXPECT_TRUE(weights.IsEmpty());
    for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.7, 1.3, 2.0}) {
            // The surface itself is the reference. The bound of 1e-5 leaves a factor of ten over
            // the tolerance that was asked for.
            KvgVector3d exact, fitted;
            ASSERT_EQ(s->EvaluateLocal({u, v}, 0.0, false, exact), 0u);
            ASSERT_EQ(approximation.Evaluate({u, v}, fitted), 0u);
            EXPECT_LT((exact - fitted).Length(), 1e-5);
        }

    // Extending within the range drops the caches and keeps the curves.
    const KvgGeometry* first = s->firstCurve.object.Get();
    bool extended = false;
    // The box asks for v from 0.5 to 1.5, inside the curves' range of 0 to 2, so no curve has to
    // be extended. The pointer comparison below shows that the first curve is still the same
    // object.
    ASSERT_EQ(s->CanExtendDomain(KvgBox2d(0.0, 0.5, 1.0, 1.5), extended), 0u);
    EXPECT_TRUE(extended);
    EXPECT_FALSE(s->approximation);
    EXPECT_FALSE(s->firstCurveBSpline);
    EXPECT_EQ(s->firstCurve.object.Get(), first);
}

TEST(RuledSurface, ScalingWorksOnCopiesOfTheSharedCurves) {
    // B-spline segments keep their parameters when scaled.
    KvgBSplineCurve* a = nullptr;
    KvgBSplineCurve* b = nullptr;
    ASSERT_EQ(CreateBSplineSegment({0, 0, 0}, {1, 0, 0}, 3, &a), 0u);
    ASSERT_EQ(CreateBSplineSegment({0, 1, 1}, {1, 1, 1}, 3, &b), 0u);
    // These handles keep the curves reachable beside the surface's own handles, which is what
    // makes them shared when the surface is scaled.
    const KvHandleT<KvgCurve> first(a);
    const KvHandleT<KvgCurve> second(b);
    const auto s = Rule(first, second);
    // Builds the cache beforehand, so that finding it empty after ScaleSize means something.
    ASSERT_EQ(s->BuildApproximation(nullptr, 1e-3), 0u);
    ASSERT_EQ(s->ScaleSize(2.0), 0u);
    EXPECT_FALSE(s->approximation);
    EXPECT_NE(s->firstCurve.object.Get(), first.Get());
    KvgVector3d p, q;
    // The unscaled point is midway between (0.5, 0, 0) and (0.5, 1, 1), that is (0.5, 0.5, 0.5).
    // Scaling by 2 gives (1, 1, 1).
    ASSERT_EQ(s->EvaluateLocal({0.5, 0.5}, 0.0, false, p), 0u);
    EXPECT_LT((p - KvgVector3d{1.0, 1.0, 1.0}).Length(), 1e-14);
    // The curves the surface shared are as they were.
    ASSERT_EQ(first->Evaluate(0.5, 0.0, false, q), 0u);
    EXPECT_LT((q - KvgVector3d{0.5, 0.0, 0.0}).Length(), 1e-14);
}

} // namespace
