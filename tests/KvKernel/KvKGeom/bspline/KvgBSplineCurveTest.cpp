#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineBuildRules.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineEvaluator.h"
#include "KvKernel/base/KvHandle.h"

#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using CurveHandle = KvHandleT<KvgBSplineCurve>;

CurveHandle Create(const BSplineCurveDefinition& d, KvStatus expected = kKvOk, const bool* periodic = nullptr,
                   unsigned int dimension = 3) {
    KvgBSplineCurve* out = nullptr;
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(CreateBSplineCurve(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults),
                                 d.degree, dimension, periodic, &out),
              expected);
    return CurveHandle(out);
}

double LargestCoordinate(const std::vector<KvgVector3d>& poles) {
    double m = 0.0;
    for (const KvgVector3d& p : poles)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return m;
}

std::vector<KvgVector3d> Derivatives(const KvgBSplineCurve& c, double t, int order, bool noRangeCheck,
                                     KvStatus expected = kKvOk) {
    std::vector<KvgVector3d> out(size_t(order) + 1, KvgVector3d{7.0, 7.0, 7.0});
    EXPECT_EQ(c.EvaluateDerivatives(t, order, 1e-12, noRangeCheck, out.data(), false, 0), expected);
    return out;
}

KvgInterval Range(const KvgBSplineCurve& c) {
    KvgInterval range;
    EXPECT_EQ(c.GetRange(range), kKvOk);
    return range;
}

void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tolerance, const char* what) {
    EXPECT_LE((a - b).Length(), tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// The library's derivative of order k at t, on the span that ends at t when t is an interior knot.
KvgVector3d Oracle(const Handle(Geom_BSplineCurve) & c, double t, int k) {
    const TColStd_Array1OfReal& knots = c->Knots();
    for (int i = knots.Lower() + 1; i < knots.Upper(); ++i) {
        if (knots(i) == t && t > c->FirstParameter() && t < c->LastParameter())
            return k == 0 ? ToVector(c->LocalValue(t, i - 1, i)) : ToVector(c->LocalDN(t, i - 1, i, k));
    }
    return k == 0 ? ToVector(c->Value(t)) : ToVector(c->DN(t, k));
}

struct TableRow {
    unsigned int degree;
    bool rational;
    std::vector<unsigned int> interior;
    bool clampedStart, clampedEnd;
};

// Degrees 1 to 5, rational and not, unclamped ends, interior multiplicities 1 to the degree.
const TableRow kTable[] = {
    {1, false, {1, 1}, true, true},    {1, true, {1}, true, true},    {1, false, {1, 1}, false, true},
    {2, false, {1, 2}, true, true},    {2, true, {2, 1}, true, true}, {2, false, {1}, false, false},
    {2, true, {1, 1}, true, false},    {3, false, {}, true, true},    {3, true, {}, true, true},
    {3, false, {1, 2, 3}, true, true}, {3, true, {3, 1}, true, true}, {3, false, {2}, false, false},
    {3, true, {1, 2}, false, true},    {3, true, {1}, false, false},  {4, false, {1, 4}, true, true},
    {4, true, {2, 3}, true, true},     {4, false, {1}, false, false}, {4, true, {4}, true, false},
    {5, false, {1, 5}, true, true},    {5, true, {3, 1}, true, true}, {5, true, {5, 2}, false, false},
    {5, false, {2, 4}, true, false},   {2, true, {}, true, true},     {1, true, {1, 1, 1}, false, false},
    {4, true, {1, 1, 1}, true, true},  {5, true, {}, true, true},     {3, true, {2, 2}, true, true},
    {2, false, {2, 2}, false, false},  {1, true, {1}, false, true},
};

// Every definition of the table, evaluated at the range ends, at each interior knot and at random parameters,
// orders 0 to 4, against the library (left span at interior knots).
TEST(KvgBSplineCurveEvaluation, MatchesTheLibraryOnASeededTable) {
    std::mt19937 random(31);
    int index = 0;
    for (const TableRow& row : kTable) {
        SCOPED_TRACE(index++);
        const BSplineCurveDefinition d =
            MakeRandomCurve(random, row.degree, row.rational, row.interior, row.clampedStart, row.clampedEnd);
        CurveHandle curve = Create(d);
        ASSERT_TRUE(curve);
        Handle(Geom_BSplineCurve) oracle = MakeLibraryCurve(d);
        const double first = oracle->FirstParameter(), last = oracle->LastParameter();
        EXPECT_EQ(Range(*curve).min, first);
        EXPECT_EQ(Range(*curve).max, last);
        std::vector<double> ts = {first, last};
        for (double k : d.knots)
            if (k > first && k < last)
                ts.push_back(k);
        std::uniform_real_distribution<double> inside(first, last);
        for (int i = 0; i < 8; ++i)
            ts.push_back(inside(random));
        const double tolerance = 1e-9 * LargestCoordinate(d.poles);
        for (double t : ts) {
            const std::vector<KvgVector3d> ours = Derivatives(*curve, t, 4, false);
            for (int k = 0; k <= 4; ++k)
                ExpectNear(ours[size_t(k)], Oracle(oracle, t, k), tolerance * std::pow(10.0, k), "order");
        }
    }
}

// A curve the library holds as periodic, adopted as it is: evaluation follows its wrapped poles and a parameter
// one period on gives the same values.
TEST(KvgBSplineCurveEvaluation, AdoptedLibraryPeriodicCurve) {
    std::mt19937 random(7);
    for (bool rational : {false, true}) {
        BSplineCurveDefinition d;
        d.degree = 3;
        d.knots = {0.0, 0.7, 1.5, 2.0, 3.1, 4.0};
        d.mults = {1, 1, 2, 1, 1, 1};
        std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
        for (int i = 0; i < 6; ++i) {
            d.poles.push_back(KvgVector3d{coordinate(random), coordinate(random), coordinate(random)});
            if (rational)
                d.weights.push_back(0.5 + 0.3 * i);
        }
        Handle(Geom_BSplineCurve) oracle = MakeLibraryCurve(d, true);
        ASSERT_TRUE(oracle->IsPeriodic());
        KvgBSplineCurve* out = nullptr;
        ASSERT_EQ(KvgBSplineCurve::CreateFromLibraryCurve(Handle(Geom_BSplineCurve)::DownCast(oracle->Copy()), 3, &out),
                  kKvOk);
        CurveHandle curve(out);
        EXPECT_TRUE(curve->GetParam1d()->IsKindOf(KvgPeriodicParam1d::kClassId));
        const double tolerance = 1e-9 * LargestCoordinate(d.poles);
        for (double t : {0.0, 0.3, 0.7, 1.5, 1.9, 2.0, 3.5, 3.99}) {
            SCOPED_TRACE(t);
            const std::vector<KvgVector3d> ours = Derivatives(*curve, t, 4, false);
            const std::vector<KvgVector3d> shifted = Derivatives(*curve, t + 4.0, 4, true);
            for (int k = 0; k <= 4; ++k) {
                ExpectNear(ours[size_t(k)], Oracle(oracle, t, k), tolerance * std::pow(10.0, k), "periodic");
                // A knot one period on may wrap a rounding off the knot, onto the other span: there only the
                // point is compared.
                const bool atKnot = t == 0.0 || t == 0.7 || t == 1.5 || t == 2.0;
                if (!atKnot || k == 0)
                    ExpectNear(shifted[size_t(k)], ours[size_t(k)], tolerance * std::pow(10.0, k), "one period on");
            }
        }
    }
}

BSplineCurveDefinition CornerCurve() {
    // Degree 2 with a C0 knot at 1 (multiplicity 2): a corner at pole 2.
    BSplineCurveDefinition d;
    d.degree = 2;
    d.knots = {0.0, 1.0, 2.0};
    d.mults = {3, 2, 3};
    d.poles = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}};
    return d;
}

TEST(KvgBSplineCurveEvaluation, EdgeCases) {
    // A cubic Bezier: the de Casteljau midpoint and the end derivatives 3 (P1 - P0), 3 (P3 - P2).
    BSplineCurveDefinition bezier;
    bezier.degree = 3;
    bezier.knots = {0.0, 1.0};
    bezier.mults = {4, 4};
    bezier.poles = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
    CurveHandle cubic = Create(bezier);
    ExpectNear(Derivatives(*cubic, 0.5, 0, false)[0],
               (bezier.poles[0] + 3.0 * bezier.poles[1] + 3.0 * bezier.poles[2] + bezier.poles[3]) * 0.125, 1e-15,
               "midpoint");
    ExpectNear(Derivatives(*cubic, 0.0, 1, false)[1], 3.0 * (bezier.poles[1] - bezier.poles[0]), 1e-14, "start");
    ExpectNear(Derivatives(*cubic, 1.0, 1, false)[1], 3.0 * (bezier.poles[3] - bezier.poles[2]), 1e-14, "end");

    // At the C0 knot the tangent is the left span's, which the library's D1 (right span) is not.
    CurveHandle corner = Create(CornerCurve());
    const KvgVector3d left = Derivatives(*corner, 1.0, 1, false)[1];
    ExpectNear(left, KvgVector3d{2, 0, 0}, 1e-14, "left tangent");
    gp_Pnt p;
    gp_Vec v;
    MakeLibraryCurve(CornerCurve())->D1(1.0, p, v);
    EXPECT_GT((ToVector(v) - left).Length(), 1.0);

    // Below the first knot without extension: the values at the first knot, not the polynomial continued.
    const std::vector<KvgVector3d> atStart = Derivatives(*cubic, 0.0, 3, false);
    const std::vector<KvgVector3d> below = Derivatives(*cubic, -0.7, 3, false);
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(below[size_t(k)], atStart[size_t(k)]);

    // Beyond the end with extension, on a line-like end with D1 = (2, 0, 0): point end + (1, 0, 0), higher
    // derivatives 0, the fourth written as 0; order 5 refused, nothing written.
    const std::vector<KvgVector3d> beyond = Derivatives(*corner, 2.5, 4, false);
    const std::vector<KvgVector3d> extended = Derivatives(*corner, 2.5, 4, true);
    ExpectNear(beyond[0], KvgVector3d{2, 2, 0}, 1e-14, "clamped");
    BSplineCurveDefinition lineEnd = CornerCurve();
    lineEnd.poles = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    CurveHandle line = Create(lineEnd);
    const std::vector<KvgVector3d> out = Derivatives(*line, 2.5, 4, true);
    ExpectNear(out[0], KvgVector3d{4, 0, 0}, 1e-14, "extension point");
    ExpectNear(out[1], KvgVector3d{2, 0, 0}, 1e-14, "extension tangent");
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(out[size_t(k)], (KvgVector3d{})) << k;
    const std::vector<KvgVector3d> refused = Derivatives(*line, 2.5, 5, true, kKvSevere);
    for (const KvgVector3d& r : refused)
        EXPECT_EQ(r, (KvgVector3d{7, 7, 7}));
    const std::vector<KvgVector3d> start = Derivatives(*line, -0.5, 0, true);
    ExpectNear(start[0], KvgVector3d{0, 1, 0} + (-0.5) * KvgVector3d{0, -2, 0}, 1e-14, "before the start");
    EXPECT_NE(extended[0], beyond[0]);

    // Order 3 on a quadratic is exactly zero.
    EXPECT_EQ(Derivatives(*corner, 0.4, 3, false)[3], (KvgVector3d{}));
}

TEST(KvgBSplineCurveEvaluation, RationalOrdersAboveFourAndOnePole) {
    std::mt19937 random(5);
    const BSplineCurveDefinition d = MakeRandomCurve(random, 3, true, {1}, true, true);
    CurveHandle curve = Create(d);
    Handle(Geom_BSplineCurve) oracle = MakeLibraryCurve(d);
    const double t = 0.5 * (oracle->FirstParameter() + oracle->LastParameter()) + 0.1;
    const std::vector<KvgVector3d> out = Derivatives(*curve, t, 5, false, kKvSevere);
    for (int k = 0; k <= 4; ++k)
        ExpectNear(out[size_t(k)], Oracle(oracle, t, k), 1e-9 * LargestCoordinate(d.poles) * std::pow(10.0, k), "");
    EXPECT_EQ(out[5], (KvgVector3d{7, 7, 7}));

    // One pole: the pole and zero derivatives whatever the weight.
    const double pole[3] = {1.0, 2.0, 3.0};
    const double weight[1] = {5.0};
    const double knots[2] = {0.0, 1.0};
    KvgVector3d values[4];
    ASSERT_EQ(EvaluateBSplineCurve(0.3, 3, 1, pole, weight, knots, 2, 1, values), kKvOk);
    EXPECT_EQ(values[0], (KvgVector3d{1, 2, 3}));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(values[k], (KvgVector3d{}));
}

// The quarter arc of asy_curves_exact.prc and its three Bezier edges, from the file's records.
TEST(KvgBSplineCurveCorpus, CurvesExact) {
    const std::vector<BSplineCurveDefinition> curves = LoadCorpusCurves("asy_curves_exact.curves");
    ASSERT_EQ(curves.size(), 4u);
    KvgVector3d previousEnd;
    for (int i = 0; i < 3; ++i) {
        const BSplineCurveDefinition& d = curves[size_t(i)];
        EXPECT_EQ(d.degree, 3u);
        EXPECT_EQ(d.knots, (std::vector<double>{1.0, 2.0}));
        EXPECT_EQ(d.mults, (std::vector<unsigned int>{4, 4}));
        CurveHandle curve = Create(d);
        ASSERT_TRUE(curve);
        EXPECT_EQ(Range(*curve).min, 1.0);
        EXPECT_EQ(Range(*curve).max, 2.0);
        const KvgVector3d start = Derivatives(*curve, 1.0, 0, false)[0];
        if (i > 0)
            ExpectNear(start, previousEnd, 1e-12, "joined");
        previousEnd = Derivatives(*curve, 2.0, 0, false)[0];
    }
    const BSplineCurveDefinition& arc = curves[3];
    EXPECT_EQ(arc.weights, (std::vector<double>{1.0, 0.7071067811865476, 1.0}));
    CurveHandle curve = Create(arc);
    ASSERT_TRUE(curve);
    const KvgVector3d centre{67.41169313243094, 8.090471133527778, 20.31603003174034};
    const double radius = 51.35055379593655;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        EXPECT_NEAR((Derivatives(*curve, t, 0, false)[0] - centre).Length(), radius, 1e-12 * radius) << t;
    }
    ExpectNear(Derivatives(*curve, 0.5, 0, false)[0],
               KvgVector3d{103.72201793922228, 44.40079594031913, 20.31603003174034}, 1e-12 * radius, "t = 0.5");
    ExpectNear(Derivatives(*curve, 0.0, 1, false)[1], KvgVector3d{0, 72.62064961358271, 0}, 1e-12 * radius, "D1");
}

BSplineCurveDefinition Degree1(std::vector<double> knots, std::vector<unsigned int> mults, int poleCount) {
    BSplineCurveDefinition d;
    d.degree = 1;
    d.knots = std::move(knots);
    d.mults = std::move(mults);
    for (int i = 0; i < poleCount; ++i)
        d.poles.push_back(KvgVector3d{double(i), double(i * i), 1.0});
    return d;
}

std::vector<KvgVector3d> Poles(const KvgBSplineCurve& c) {
    KvgArrayOfVector3d poles;
    EXPECT_EQ(c.GetPoles(poles), kKvOk);
    return std::vector<KvgVector3d>(poles.begin(), poles.end());
}

TEST(KvgBSplineCurveBuild, Weights) {
    BSplineCurveDefinition d;
    d.degree = 1;
    d.knots = {0.0, 1.0};
    d.mults = {2, 2};
    d.poles = {{0, 0, 0}, {10, 5, 1}};

    // (1, 2000): rescaled by 1/sqrt(2000), the same curve at 101 parameters.
    d.weights = {1.0, 2000.0};
    CurveHandle scaled = Create(d);
    KvgArrayOfDouble weights;
    ASSERT_EQ(scaled->GetWeights(weights), kKvOk);
    ASSERT_EQ(weights.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(weights[0], 0.022360679774997897);
    EXPECT_DOUBLE_EQ(weights[1], 44.721359549995796);
    Handle(Geom_BSplineCurve) oracle = MakeLibraryCurve(d);
    for (int i = 0; i <= 100; ++i)
        ExpectNear(Derivatives(*scaled, i / 100.0, 0, false)[0], ToVector(oracle->Value(i / 100.0)), 1e-12 * 10,
                   "rescaled");

    struct Case {
        std::vector<double> weights;
        KvStatus build;
        std::vector<double> kept; // empty: not compared
    };
    const Case cases[] = {
        {{0.5, 0.6}, kKvOk, {0.5, 0.6}}, // inside [0.001, 1000]: unchanged
        {{1.0, 1e6}, kKvOk, {}},         // ratio exactly 1e6: accepted
        {{1.0, 1.000001e6}, kKvInvalidInput, {}},
        {{-1.0, 1.0}, kKvInvalidInput, {}},
        {{0.0, 1.0}, kKvInvalidInput, {}},  // a zero weight: infinite ratio
        {{-0.0, 1.0}, kKvInvalidInput, {}}, // not negative, but a zero weight: infinite ratio
        {{-0.0, -0.0}, kKvInvalidInput, {}},
        {{1.0, 2.0, 3.0}, kKvException, {}}, // a weight count that does not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weights[1]);
        d.weights = c.weights;
        KvgBSplineCurve curve;
        const KvgArrayOfDouble w = ToKernelArray(c.weights);
        EXPECT_EQ(
            curve.Build(ToKernelArray(d.poles), &w, ToKernelArray(d.knots), ToKernelArray(d.mults), 1, 3, nullptr),
            c.build);
        if (!c.kept.empty()) {
            ASSERT_EQ(curve.GetWeights(weights), kKvOk);
            EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()), c.kept);
        }
        if (c.build != kKvOk) {
            EXPECT_EQ(curve.GetLibraryCurve(), nullptr);
            KvgBSplineCurve* out = nullptr;
            EXPECT_EQ(CreateBSplineCurve(ToKernelArray(d.poles), &w, ToKernelArray(d.knots), ToKernelArray(d.mults), 1,
                                         3, nullptr, &out),
                      kKvSevere);
            EXPECT_EQ(out, nullptr);
        }
    }
    // Three weights (0.5, 0.6, 2.0) on a quadratic stay as given.
    BSplineCurveDefinition q = Degree1({0.0, 1.0}, {3, 3}, 3);
    q.degree = 2;
    q.weights = {0.5, 0.6, 2.0};
    CurveHandle quadratic = Create(q);
    ASSERT_EQ(quadratic->GetWeights(weights), kKvOk);
    EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()), q.weights);
}

TEST(KvgBSplineCurveBuild, RepairRangeAndFallbacks) {
    const KvgVector3d P0{0, 0, 1}, P1{1, 1, 1}, P2{2, 4, 1}, P3{3, 9, 1};
    struct Repair {
        std::vector<double> knots;
        std::vector<unsigned int> mults;
        int poles;
        std::vector<KvgVector3d> expected;
    };
    const Repair repairs[] = {
        {{0, 1, 2}, {2, 2, 2}, 4, {(P0 + P1) * 0.5, P2, P3}}, // interior run too long: merged
        {{0, 1}, {2, 3}, 3, {P0, P1}},                        // one copy too many at the end: dropped
        {{0, 1}, {3, 2}, 3, {P0, P2}},                        // one copy too many at the start: dropped
        // Knots one unit in the last place apart (which the library refuses) are one knot to the repair.
        {{0, 1, std::nextafter(1.0, 2.0), 2}, {2, 1, 1, 2}, 4, {(P0 + P1) * 0.5, P2, P3}},
    };
    for (const Repair& r : repairs) {
        CurveHandle curve = Create(Degree1(r.knots, r.mults, r.poles));
        ASSERT_TRUE(curve);
        EXPECT_EQ(Poles(*curve), r.expected);
    }

    // Unclamped knots 0..7, degree 3, 4 poles: the usable range [3, 4], the library curve segmented to it.
    BSplineCurveDefinition unclamped;
    unclamped.degree = 3;
    unclamped.knots = {0, 1, 2, 3, 4, 5, 6, 7};
    unclamped.mults = std::vector<unsigned int>(8, 1);
    unclamped.poles = {P0, P1, P2, P3 + KvgVector3d{0, 0, 2}};
    CurveHandle clamped = Create(unclamped);
    EXPECT_EQ(Range(*clamped).min, 3.0);
    EXPECT_EQ(Range(*clamped).max, 4.0);
    KvgArrayOfDouble knots;
    ASSERT_EQ(clamped->GetKnots(knots), kKvOk);
    EXPECT_EQ(knots[0], 3.0);
    EXPECT_EQ(knots[int(knots.GetCount()) - 1], 4.0);
    Handle(Geom_BSplineCurve) oracle = MakeLibraryCurve(unclamped);
    for (double t : {3.0, 3.25, 3.9, 4.0})
        ExpectNear(Derivatives(*clamped, t, 0, false)[0], ToVector(oracle->Value(t)), 1e-12, "segmented");
    double first = 0, last = 0;
    EXPECT_EQ(FindClampedRange(ToKernelArray(unclamped.mults), ToKernelArray(unclamped.knots), 3.0, first, last),
              kKvOk);
    EXPECT_EQ(first, 3.0);
    EXPECT_EQ(last, 4.0);

    // A point curve builds directly; coincident poles the library refuses become a point curve; differing poles
    // the library refuses give -1; no poles at all give 20.
    BSplineCurveDefinition pointDefinition = Degree1({0, 1}, {2, 2}, 2);
    pointDefinition.poles[1] = pointDefinition.poles[0];
    CurveHandle point = Create(pointDefinition);
    ASSERT_TRUE(point);
    EXPECT_EQ(Range(*point).max, 1.0);
    BSplineCurveDefinition refused = Degree1({0, 1}, {2, 2}, 3);
    CurveHandle none = Create(refused, kKvSevere);
    for (KvgVector3d& p : refused.poles)
        p = P2;
    CurveHandle fallback = Create(refused);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(Poles(*fallback), (std::vector<KvgVector3d>{P2, P2}));
    Create(BSplineCurveDefinition{}, kKvInvalidInput);

    // Definitions the library refuses and the repair cannot mend come back as 301 from Build, with no curve.
    BSplineCurveDefinition highDegree = Degree1({0, 1}, {27, 27}, 27);
    highDegree.degree = 26;
    BSplineCurveDefinition decreasing = Degree1({1, 0}, {2, 2}, 2);
    BSplineCurveDefinition hugeMultiplicity = Degree1({0, 1}, {2, 0x7FFFFFFF}, 2);
    for (const BSplineCurveDefinition* d : {&highDegree, &decreasing, &hugeMultiplicity}) {
        KvgBSplineCurve curve;
        EXPECT_EQ(curve.Build(ToKernelArray(d->poles), nullptr, ToKernelArray(d->knots), ToKernelArray(d->mults),
                              d->degree, 3, nullptr),
                  kKvException);
        EXPECT_EQ(curve.GetLibraryCurve(), nullptr);
    }

    // A dimension-2 point curve keeps (x, y, 0).
    KvgBSplineCurve* flat = nullptr;
    ASSERT_EQ(CreateBSplinePoint(KvgVector3d{1, 2, 3}, 2, &flat), kKvOk);
    CurveHandle flatPoint(flat);
    EXPECT_EQ(flatPoint->GetDimension(), 2u);
    EXPECT_EQ(Poles(*flatPoint), (std::vector<KvgVector3d>{{1, 2, 0}, {1, 2, 0}}));
}

TEST(KvgBSplineCurveBuild, PeriodicityCopiesAndKnotEquality) {
    // A closed curve with equal end tangents: periodic mapping unless the flag says false.
    BSplineCurveDefinition closed;
    closed.degree = 3;
    closed.knots = {0, 1, 2, 3};
    closed.mults = {4, 1, 1, 4};
    closed.poles = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {-2, 1, 0}, {-1, 0, 0}, {0, 0, 0}};
    CurveHandle smooth = Create(closed);
    EXPECT_TRUE(smooth->GetParam1d()->IsKindOf(KvgPeriodicParam1d::kClassId));
    double period = 0;
    EXPECT_EQ(smooth->GetParam1d()->GetPeriod(period), kKvOk);
    EXPECT_EQ(period, 3.0);
    const bool no = false;
    CurveHandle plain = Create(closed, kKvOk, &no);
    EXPECT_FALSE(plain->GetParam1d()->IsPeriodic());
    closed.poles[1] = {1, -1, 0};
    CurveHandle kinked = Create(closed);
    EXPECT_FALSE(kinked->GetParam1d()->IsPeriodic());

    // A copy has no cache entry and its own library curve.
    smooth->SetProjectionCacheIndex(12);
    KvgCurve* copy = nullptr;
    ASSERT_EQ(smooth->Clone(&copy), kKvOk);
    ASSERT_TRUE(copy->IsKindOf(KvgBSplineCurve::kClassId));
    CurveHandle copied(static_cast<KvgBSplineCurve*>(copy));
    EXPECT_EQ(copied->GetProjectionCacheIndex(), -1);
    EXPECT_NE(copied->GetLibraryCurve(), smooth->GetLibraryCurve());
    EXPECT_TRUE(copied->GetParam1d()->IsPeriodic());
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, knots;
    KvgArrayOfUInt mults;
    unsigned int degree = 0, dimension = 0;
    bool periodic = false;
    ASSERT_EQ(copied->GetDefinition(poles, weights, knots, mults, degree, dimension, periodic), kKvOk);
    EXPECT_EQ(degree, 3u);
    EXPECT_EQ(dimension, 3u);
    EXPECT_TRUE(periodic);
    EXPECT_TRUE(weights.IsEmpty());
    EXPECT_EQ(std::vector<unsigned int>(mults.begin(), mults.end()), closed.mults);

    // The repair's knot equality: one unit in the last place, the smallest normal double at 0.
    EXPECT_TRUE(KnotsCoincide(1.0, std::nextafter(1.0, 2.0)));
    EXPECT_FALSE(KnotsCoincide(1.0, std::nextafter(std::nextafter(1.0, 2.0), 2.0)));
    EXPECT_TRUE(KnotsCoincide(0.0, 2.2250738585072014e-308));
    EXPECT_FALSE(KnotsCoincide(0.0, 4.5e-308));
    EXPECT_TRUE(KnotsCoincide(2.0, 1.0));
}

} // namespace
