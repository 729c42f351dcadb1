// The B-spline curve's own queries: control-polygon boxes, degeneracy, periodicity, conversion to Bezier pieces,
// and point projection on the rational arc of a corpus file.
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"

#include "support/BSplineTestSupport.h"

#include <Geom_BSplineCurve.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// A failed build is recorded as a test failure but the curve is still returned, so callers never
// get a null pointer. Empty weights are passed as an empty array, not as null; a null periodic
// flag gives no explicit choice of mapping.
std::unique_ptr<KvgBSplineCurve> Build(const BSplineCurveDefinition& d, const bool* periodic = nullptr) {
    auto curve = std::make_unique<KvgBSplineCurve>();
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(curve->Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults), d.degree,
                           3, periodic),
              kKvOk);
    return curve;
}

// One span on [0, 1] with both end knots repeated degree + 1 times, so the curve starts at the
// first pole and ends at the last. Three poles give degree 2 and multiplicities {3, 3}. The pole
// list must not be empty, because size() - 1 would wrap around.
BSplineCurveDefinition Bezier(std::vector<KvgVector3d> poles, std::vector<double> weights = {}) {
    BSplineCurveDefinition d;
    d.degree = static_cast<unsigned int>(poles.size() - 1);
    d.poles = std::move(poles);
    d.weights = std::move(weights);
    d.knots = {0.0, 1.0};
    d.mults = {d.degree + 1, d.degree + 1};
    return d;
}

void ExpectPoint(const KvgVector3d& a, const KvgVector3d& b, double tolerance, const char* what) {
    EXPECT_LE((a - b).Length(), tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(BSplineCurveBoxes, ControlPolygonOfTheRestrictedCurve) {
    // With cos 45° = sqrt(0.5) as the middle weight, this quadratic is the exact unit quarter
    // circle from (1, 0, 0) to (0, 1, 0).
    const BSplineCurveDefinition quarter = Bezier({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1.0, std::sqrt(0.5), 1.0});
    const auto arc = Build(quarter);
    // Expected boxes for the ranges that collapse to a single point: min and max must both be that
    // point of the curve.
    KvgVector3d at03, end;
    ASSERT_EQ(arc->Evaluate(0.3, 1e-12, false, at03), kKvOk);
    ASSERT_EQ(arc->Evaluate(1.0, 1e-12, false, end), kKvOk);
    // The first half's polygon, segmented by the library.
    const Handle(Geom_BSplineCurve) segmented = MakeLibraryCurve(quarter);
    // Segment changes the library curve in place, which is harmless to arc because this one is
    // made separately. The half has poles (1, 0), (1, 0.4142) and (0.7071, 0.7071), so its box
    // runs from (0.7071, 0, 0) to (1, 0.7071, 0).
    segmented->Segment(0.0, 0.5);
    KvBoundingBox half;
    // Library poles are numbered from 1, and the flag is false for the first pole only.
    for (int i = 1; i <= segmented->NbPoles(); ++i)
        half.AddPoint(ToVector(segmented->Pole(i)), i > 1);
    struct Case {
        const char* what;
        KvgInterval range;
        KvgVector3d min, max;
    };
    // Ranges are cut to the curve's own [0, 1] before the box is taken: [-1, 0.5] counts as [0,
    // 0.5], and [2, 3] shrinks to the end point at 1.
    const Case cases[] = {
        // The middle pole enlarges the box beyond the arc.
        {"whole range", {0.0, 1.0}, {0, 0, 0}, {1, 1, 0}},
        {"shorter than 1e-12", {0.3, 0.3 + 1e-13}, at03, at03},
        {"starting before the range", {-1.0, 0.5}, half.min, half.max},
        {"entirely after the range", {2.0, 3.0}, end, end},
    };
    for (const Case& c : cases) {
        KvBoundingBox box;
        ASSERT_EQ(arc->GetBoundingBox(&c.range, box), kKvOk) << c.what;
        ExpectPoint(box.min, c.min, 1e-15, c.what);
        ExpectPoint(box.max, c.max, 1e-15, c.what);
    }
    // A reversed range makes the library raise: the query answers 301 and throws nothing.
    KvBoundingBox box;
    const KvgInterval reversed(0.8, 0.2);
    EXPECT_EQ(arc->GetBoundingBox(&reversed, box), kKvException);
}

TEST(BSplineCurveBoxes, OrientedBoxAlongTheChord) {
    // The poles lie unevenly spaced on one line through the origin, so all the extent must fall on
    // the first axis and none on the other two.
    const auto straight = Build(Bezier({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}));
    KvgOrientedBox box;
    ASSERT_EQ(straight->GetOrientedBox(nullptr, box), kKvOk);
    const double s = 1.0 / std::sqrt(3.0);
    ExpectPoint(box.axes[0], KvgVector3d{s, s, s}, 1e-15, "X along the chord");
    EXPECT_NEAR(box.intervals[0].min, 0.0, 1e-15);
    // The last pole projected on the chord direction: 3s + 3s + 3s = 9 / sqrt(3) = 3 sqrt(3),
    // about 5.196.
    EXPECT_NEAR(box.intervals[0].max, 3.0 * std::sqrt(3.0), 1e-14);
    // The directions across a straight chord are not unique, so only unit length, a right angle to
    // the chord and a vanishing extent are required of them.
    for (int k = 1; k < 3; ++k) {
        EXPECT_NEAR(box.axes[k].Length(), 1.0, 1e-15);
        EXPECT_NEAR(box.axes[k].Dot(box.axes[0]), 0.0, 1e-15);
        EXPECT_LE(box.intervals[k].max - box.intervals[k].min, 1e-14) << "axis " << k;
    }
    // A closed polygon has no chord: the unit axes.
    const auto closed = Build(Bezier({{0, 0, 0}, {2, 1, 0}, {-1, 3, 1}, {0, 0, 0}}));
    // The box still holds the straight curve's result, so the axes and intervals checked below
    // must have been overwritten.
    ASSERT_EQ(closed->GetOrientedBox(nullptr, box), kKvOk);
    ExpectPoint(box.axes[0], KvgVector3d{1, 0, 0}, 0.0, "X");
    ExpectPoint(box.axes[1], KvgVector3d{0, 1, 0}, 0.0, "Y");
    // With unit axes the intervals are the plain coordinate extents of the poles, here x from -1
    // to 2 and z up to 1. They are copied pole coordinates, hence the exact comparison.
    EXPECT_EQ(box.intervals[0].min, -1.0);
    EXPECT_EQ(box.intervals[0].max, 2.0);
    EXPECT_EQ(box.intervals[2].max, 1.0);
}

TEST(BSplineCurveQueries, DegeneracyAndPeriodicity) {
    const KvgVector3d p{0.25, -0.5, 0.125};
    // The two gaps lie on either side of the 1e-12 limit. The coordinates of p are small enough
    // for even 1e-13 to survive the addition.
    for (double gap : {1e-13, 1e-11}) {
        const auto curve = Build(Bezier({p, p + KvgVector3d{gap, 0, 0}, p + KvgVector3d{0, gap, 0}}));
        EXPECT_EQ(curve->IsDegenerate(), gap < 1e-12) << gap;
    }
    // A smoothly closed loop with a plain mapping: periodic only through the closure test with a real tolerance.
    BSplineCurveDefinition loop;
    // First and last pole coincide, and both end legs are (0, 1, 0) over knot spans of length 1,
    // so both end tangents are 2 * (0, 1, 0) = (0, 2, 0).
    loop.poles = {{1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    loop.knots = {0.0, 1.0, 2.0, 3.0, 4.0};
    loop.mults = {3, 1, 1, 1, 3};
    loop.degree = 2;
    const bool plain = false;
    const auto curve = Build(loop, &plain);
    // The ends meet exactly, yet 1e-12 answers false and 1e-6 true: the size of the tolerance
    // itself decides here, not a gap between the ends.
    const double fine = 1e-12, coarse = 1e-6;
    EXPECT_FALSE(curve->IsPeriodic(nullptr));
    EXPECT_FALSE(curve->IsPeriodic(&fine));
    EXPECT_TRUE(curve->IsPeriodic(&coarse));
    const bool periodic = true;
    EXPECT_TRUE(Build(loop, &periodic)->IsPeriodic(nullptr));
    KvgInterval range;
    ASSERT_EQ(curve->GetRange(range), kKvOk);
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 4.0);
}

TEST(BSplineCurveConversion, BezierPiecesByApproximationOrNotAtAll) {
    BSplineCurveDefinition cubic;
    cubic.poles = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 0}, {6, 0, 2}};
    cubic.knots = {0.0, 0.5, 1.0};
    // The interior knot has multiplicity 1, below the degree 3, so the two spans do not share a
    // pole on the curve and the definition is not yet made of Bezier pieces.
    cubic.mults = {4, 1, 4};
    cubic.degree = 3;
    const auto curve = Build(cubic);
    ASSERT_FALSE(IsPiecewiseBezier(*curve));
    CreateProjectionCaches();
    KvgBSplineOptions options;
    options.bezierSegments = 1;
    options.tolerance = 1e-3;
    KvgCurve* out = reinterpret_cast<KvgCurve*>(1);
    double error = -1.0;
    ASSERT_EQ(curve->ConvertToBSpline(nullptr, options, nullptr, &out, &error), kKvOk);
    ASSERT_NE(out, nullptr);
    KvHandleT<KvgCurve> made(out);
    ASSERT_TRUE(made->IsKindOf(KvgBSplineCurve::kClassId));
    const auto& approximation = static_cast<const KvgBSplineCurve&>(*made);
    EXPECT_EQ(approximation.GetDegree(), 3u);
    // The reported error is exactly half the requested tolerance of 1e-3; the loop below checks
    // that the real distances keep within it.
    EXPECT_EQ(error, 0.5e-3);
    KvgInterval range;
    ASSERT_EQ(made->GetRange(range), kKvOk);
    // The approximation need not run at the same speed as the source, so points at equal
    // parameters may differ. Each sample is therefore projected back onto the source and its
    // nearest distance is tested.
    for (int i = 0; i <= 50; ++i) {
        KvgVector3d q;
        ASSERT_EQ(made->Evaluate(range.min + (range.max - range.min) * i / 50.0, 1e-12, false, q), kKvOk);
        KvgArrayOfCurveProjection nearest;
        ASSERT_EQ(curve->ProjectPointAll(nullptr, q, true, nullptr, 1e-10, false, nearest), kKvOk);
        ASSERT_FALSE(nearest.IsEmpty());
        EXPECT_LE(nearest[0].distance, 0.5e-3) << i;
    }

    // Approximation forbidden: -1 and nothing made.
    options.failInsteadOfApproximating = 1;
    // The non-null marker shows that a refusal resets the output pointer; likewise error still
    // holds the value of the successful conversion and must return to 0. The marker is never
    // dereferenced.
    out = reinterpret_cast<KvgCurve*>(1);
    EXPECT_EQ(curve->ConvertToBSpline(nullptr, options, nullptr, &out, &error), kKvSevere);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(error, 0.0);

    // A curve of Bezier pieces is copied as it is.
    cubic.mults = {4, 3, 4};
    // Raising the interior multiplicity from 1 to 3 needs two more poles: 4 + 3 + 4 = 11 knots = 7
    // poles + degree 3 + 1. Both new poles are the same point.
    cubic.poles.insert(cubic.poles.begin() + 2, 2, KvgVector3d{2, 2.5, 0.5});
    const auto pieces = Build(cubic);
    ASSERT_TRUE(IsPiecewiseBezier(*pieces));
    // Approximation is still forbidden in the options, so success here shows that none was needed.
    ASSERT_EQ(pieces->ConvertToBSpline(nullptr, options, nullptr, &out, &error), kKvOk);
    KvHandleT<KvgCurve> copy(out);
    EXPECT_EQ(error, 0.0);
    EXPECT_NE(copy.Get(), pieces.get());
    made = nullptr;
    DestroyProjectionCaches();
}

TEST(BSplineCurveConversion, ARangeRestrictsTheCopy) {
    const auto curve = Build(Bezier({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 0}}));
    KvgBSplineOptions options;
    options.tolerance = 1e-6;
    const KvgInterval part(0.25, 0.75);
    KvgCurve* out = nullptr;
    double error = -1.0;
    ASSERT_EQ(curve->ConvertToBSpline(&part, options, nullptr, &out, &error), kKvOk);
    KvHandleT<KvgCurve> made(out);
    KvgInterval range;
    ASSERT_EQ(made->GetRange(range), kKvOk);
    // The copy keeps the source's parameters instead of being mapped to [0, 1], which lets the
    // loop compare both curves at the same t.
    EXPECT_EQ(range.min, 0.25);
    EXPECT_EQ(range.max, 0.75);
    for (int i = 0; i <= 20; ++i) {
        const double t = 0.25 + 0.5 * i / 20.0;
        KvgVector3d p, q;
        ASSERT_EQ(made->Evaluate(t, 1e-12, false, p), kKvOk);
        ASSERT_EQ(curve->Evaluate(t, 1e-12, false, q), kKvOk);
        ExpectPoint(p, q, 1e-12, "restricted copy");
    }
    // The source must keep its full range: the restriction has to act on the copy alone.
    ASSERT_EQ(curve->GetRange(range), kKvOk);
    EXPECT_EQ(range.max, 1.0);
}

// The rational quarter arc of asy_curves_exact.prc (Asymptote, shared corpus), from its B-spline table.
class CorpusQuarterArc : public ::testing::Test {
protected:
    void SetUp() override {
        // The caches come first, so that TearDown has something to destroy even when an assertion
        // below ends SetUp early.
        CreateProjectionCaches();
        const std::vector<BSplineCurveDefinition> curves = LoadCorpusCurves("asy_curves_exact.curves");
        ASSERT_EQ(curves.size(), 4u);
        ASSERT_EQ(curves[3].degree, 2u);
        definition = curves[3];
        arc = Build(definition);
    }
    // A curve carries an index into the projection caches, so the arc is released while they still
    // exist. Left to the fixture's destructor, it would outlive them.
    void TearDown() override {
        arc.reset();
        DestroyProjectionCaches();
    }

    // The arc lies in a plane of constant z and runs from centre + (r, 0, 0) to centre + (0, r,
    // 0).
    const KvgVector3d centre{67.41169313243094, 8.090471133527778, 20.31603003174034};
    const double r = 51.35055379593655;
    BSplineCurveDefinition definition;
    std::unique_ptr<KvgBSplineCurve> arc;
};

TEST_F(CorpusQuarterArc, NearestPointsAtRadialDistanceAndHeight) {
    std::mt19937 random(9);
    // Angles stay 0.01 inside both ends so that the nearest point is interior to the arc, and
    // radii start at 0.1 r to keep off the axis, where all arc points are equally near.
    std::uniform_real_distribution<double> angle(0.01, M_PI / 2 - 0.01), rho(0.1 * r, 2.5 * r), h(-30.0, 30.0);
    for (int i = 0; i < 60; ++i) {
        const double a = angle(random), at = rho(random), up = h(random);
        const KvgVector3d p = centre + KvgVector3d{at * std::cos(a), at * std::sin(a), up};
        KvgArrayOfCurveProjection found;
        ASSERT_EQ(arc->ProjectPointAll(nullptr, p, true, nullptr, 1e-8, false, found), kKvOk);
        ASSERT_FALSE(found.IsEmpty());
        // Radial offset and height are the legs of a right triangle: a point 3 outside the circle
        // and 4 above its plane is 5 away.
        const double expected = std::sqrt((at - r) * (at - r) + up * up);
        EXPECT_NEAR(found[0].distance, expected, 1e-9 * expected) << "rho " << at << ", h " << up;
    }
}

TEST_F(CorpusQuarterArc, TheCentreSeesFootPointsEverywhere) {
    for (bool nearestOnly : {false, true}) {
        KvgArrayOfCurveProjection found;
        ASSERT_EQ(arc->ProjectPointAll(nullptr, centre, nearestOnly, nullptr, 1e-8, false, found), kKvOk);
        // All points of the arc tie at distance r, so asking for the nearest only must not reduce
        // the answer to one point.
        EXPECT_GT(found.GetCount(), 16u);
        for (const KvgCurveProjection& f : found)
            EXPECT_NEAR(f.distance, r, 1e-9 * r);
    }
}

TEST_F(CorpusQuarterArc, EndsExtendAlongTheirTangents) {
    KvgVector3d end[2];
    ASSERT_EQ(arc->EvaluateDerivatives(1.0, 1, 1e-12, false, end, true, 0), kKvOk);
    // The extension is the straight line end + (t - 1) * tangent, so this point lies on it at t =
    // 1.2, off the arc itself.
    const KvgVector3d p = end[0] + 0.2 * end[1];
    KvgArrayOfCurveProjection found;
    ASSERT_EQ(arc->ProjectPointAll(nullptr, p, true, nullptr, 1e-8, true, found), kKvOk);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_GT(found[0].parameter, 1.0);
    EXPECT_EQ(found[0].kind, 0u);
    EXPECT_NEAR(found[0].distance, 0.0, 1e-9 * r);
    // Without the extension the end itself answers.
    ASSERT_EQ(arc->ProjectPointAll(nullptr, p, true, nullptr, 1e-8, false, found), kKvOk);
    // The same array is used again, so a count of 1 also shows that a query replaces earlier
    // results instead of adding to them.
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found[0].parameter, 1.0);
    EXPECT_NEAR(found[0].distance, 0.2 * end[1].Length(), 1e-9 * r);
}

TEST_F(CorpusQuarterArc, ATargetDistanceKeepsOnlyPointsAtIt) {
    // A point of the arc with target distance 0: only the point itself, found on the arc or, with the end
    // extension, not doubled by a tangent foot farther than the tolerance.
    KvgVector3d on;
    ASSERT_EQ(arc->Evaluate(0.37, 1e-12, false, on), kKvOk);
    const double zero = 0.0, within = 1e-7;
    for (bool extend : {false, true}) {
        KvgArrayOfCurveProjection found;
        ASSERT_EQ(arc->ProjectPointAll(nullptr, on, true, &zero, 1e-8, extend, found, &within), kKvOk);
        ASSERT_EQ(found.GetCount(), 1u) << extend;
        EXPECT_NEAR(found[0].parameter, 0.37, 1e-9);
        EXPECT_LE(found[0].distance, within);
    }
    // A target of r - 1 from the centre admits no point of the arc.
    KvgArrayOfCurveProjection none;
    const double inside = r - 1.0;
    // Every arc point is r from the centre, off the target by 1 against an allowance of 1e-7.
    // Finding nothing is not an error: the status stays kKvOk and the list is empty.
    ASSERT_EQ(arc->ProjectPointAll(nullptr, centre, false, &inside, 1e-8, false, none, &within), kKvOk);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(CorpusQuarterArc, BoxOfTheThreePoles) {
    KvBoundingBox box;
    const KvgInterval whole(0.0, 1.0);
    ASSERT_EQ(arc->GetBoundingBox(&whole, box), kKvOk);
    // The poles are centre + (r, 0, 0), (r, r, 0) and (0, r, 0), so the lower corner is the centre
    // itself although the arc never passes through it. The upper corner is centre + (r, r, 0), for
    // x 67.4117 + 51.3506 = 118.7622.
    ExpectPoint(box.min, KvgVector3d{67.41169313243094, 8.090471133527778, 20.31603003174034}, 1e-12, "min");
    ExpectPoint(box.max, KvgVector3d{118.76224692836749, 59.44102492946434, 20.31603003174034}, 1e-12, "max");
}

} // namespace
