// The intersection curve: chart queries, refinement onto both surfaces, evaluation with its cache, the march
// beyond the chart's ends and the closing into a periodic curve, on exact charts of planes, cylinders and a sphere.
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "support/IntersectionChartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;

// Residuals of a point on the fixture surfaces.
double OnPlaneZ(const KvgVector3d& p) {
    return std::fabs(p.z - 0.5);
}
double OnCylinderZ(const KvgVector3d& p) {
    return std::fabs(std::sqrt(p.x * p.x + p.y * p.y) - 2.0);
}
double OnCylinderX(const KvgVector3d& p) {
    return std::fabs(std::sqrt(p.y * p.y + p.z * p.z) - 1.5);
}

CountingSurface& Counter(const KvgGeometryHandle& h) {
    return *static_cast<CountingSurface*>(h.object.Get());
}

TEST(KvgIntersectionCurveChart, SegmentSearchLimitsAndClosure) {
    auto full = MakeCircleChart(true, 65);
    const int n = 65;
    EXPECT_EQ(full->FindChartSegment(-1.0), 0);
    EXPECT_EQ(full->FindChartSegment(full->chartPoints[n - 1].parameter), n - 1);
    EXPECT_EQ(full->FindChartSegment(100.0), n - 1);
    for (int i : {1, 5, 63})
        EXPECT_EQ(full->FindChartSegment(full->chartPoints[i].parameter), i) << i;

    // A kind-1 start limit at exactly the first point is a hard end; one ulp off is not.
    full->startLimit.kind = 1;
    full->startLimit.point = full->chartPoints[0].point;
    EXPECT_TRUE(full->CheckLimitSegment(0, false));
    EXPECT_FALSE(full->CheckLimitSegment(0, true)); // the chord is far longer than 0.001
    full->startLimit.point.x = std::nextafter(full->startLimit.point.x, 10.0);
    EXPECT_FALSE(full->CheckLimitSegment(0, false));

    const double whole[2] = {full->chartPoints[0].parameter, full->chartPoints[n - 1].parameter};
    const double inner[2] = {1.0, 5.0};
    EXPECT_TRUE(full->IsClosedLoop(whole, 0.0));
    EXPECT_FALSE(full->IsClosedLoop(inner, 0.0));
    EXPECT_TRUE(full->GetParam1d()->IsPeriodic());
    auto two = MakeCircleChart(true, 2);
    const double twoRange[2] = {0.0, 4.0 * kPi};
    EXPECT_FALSE(two->IsClosedLoop(twoRange, 0.0));
}

TEST(KvgIntersectionCurveChart, RadiiReversalArraysAndCopies) {
    auto full = MakeCircleChart(true, 65, true);
    const KvgChartPoint& a = full->chartPoints[3];
    const KvgChartPoint& b = full->chartPoints[4];
    EXPECT_NEAR(KvgIntersectionCurve::EstimateArcRadius(a.point, b.point, a.tangent, b.tangent), 2.0, 1e-9);
    const KvgVector3d chord = b.point - a.point;
    EXPECT_EQ(KvgIntersectionCurve::EstimateArcRadius(a.point, b.point, chord, chord), 1000.0);
    EXPECT_NEAR(full->chartPoints[0].curvatureRadius, 2.0, 1e-9);

    KvgIntersectionCurve one;
    one.chartPoints.Append(KvgChartPoint{});
    one.ComputeSegmentRadii();
    EXPECT_EQ(one.chartPoints[0].curvatureRadius, 0.001);
    EXPECT_EQ(one.FindChartSegment(-5.0), 0);
    EXPECT_EQ(one.FindChartSegment(5.0), 0);

    // The reversal test evaluates once and caches; without the valid bit it caches nothing.
    const KvgGeometryHandle handles[2] = {full->surface1, full->surface2};
    CountingSurface& s1 = Counter(full->surface1);
    const int before = s1.calls;
    EXPECT_FALSE(KvgIntersectionCurve::IsSegmentReversedOnSurface(0, 2, handles, full->chartPoints));
    const int once = s1.calls;
    EXPECT_GT(once, before);
    EXPECT_FALSE(KvgIntersectionCurve::IsSegmentReversedOnSurface(0, 2, handles, full->chartPoints));
    EXPECT_EQ(s1.calls, once);
    EXPECT_EQ(full->chartPoints[2].kind & 0x10, 0x10);
    full->chartPoints[6].kind = 4;
    EXPECT_FALSE(KvgIntersectionCurve::IsSegmentReversedOnSurface(0, 6, handles, full->chartPoints));
    EXPECT_EQ(full->chartPoints[6].kind, 4);

    // Insertion at the front grows from count + 1, appending by the kernel rule.
    KvgArrayOfChartPoint front, back;
    for (int i = 0; i < 50; ++i) {
        front.Append(KvgChartPoint{});
        back.Append(KvgChartPoint{});
    }
    ASSERT_EQ(front.GetCapacity(), 50u);
    KvgChartPoint marked;
    marked.parameter = -1.0;
    front.InsertAt(0, marked);
    back.Append(marked);
    EXPECT_EQ(front.GetCapacity(), 56u);
    EXPECT_EQ(back.GetCapacity(), 55u);
    EXPECT_EQ(front[0].parameter, -1.0);
    EXPECT_EQ(front.GetCount(), 51u);

    full->cacheParameter = 1.0;
    KvgCurve* copy = nullptr;
    ASSERT_EQ(full->Clone(&copy), kKvOk);
    auto* c = static_cast<KvgIntersectionCurve*>(copy);
    EXPECT_EQ(c->cacheParameter, 12355.0);
    EXPECT_EQ(c->chartPoints.GetCount(), 65u);
    EXPECT_EQ(c->surface1.object.Get(), full->surface1.object.Get());
    delete copy;
}

TEST(KvgChartPoint, SubPointsStaySortedAndNarrowTheBracket) {
    KvgChartPoint p;
    for (double t : {0.5, 0.2, 0.8, 0.1}) {
        KvgChartSubPoint s;
        s.parameter = t;
        s.uv1 = KvgVector2d{t, 0.0};
        p.AddSubPoint(s);
    }
    ASSERT_EQ(p.subPoints.size(), 4u);
    EXPECT_EQ(p.subPoints[0].parameter, 0.1);
    EXPECT_EQ(p.subPoints[3].parameter, 0.8);
    double tLow = 0.0, tHigh = 1.0, f = 0.0;
    KvgVector2d low[2], high[2];
    const double t = 0.05;
    p.GetSubPointBracket(&t, &tLow, &tHigh, low, high, &f);
    EXPECT_EQ(tLow, 0.0);
    EXPECT_EQ(tHigh, 0.1);
    EXPECT_NEAR(f, 0.5, 1e-15);
    const double t2 = 0.6;
    tLow = 0.0, tHigh = 1.0;
    p.GetSubPointBracket(&t2, &tLow, &tHigh, low, high, &f);
    EXPECT_EQ(tLow, 0.5);
    EXPECT_EQ(tHigh, 0.8);
}

// Start (u, v) perturbed by up to 0.05 converge onto both surfaces in the cutting plane.
TEST(KvgIntersectionCurveRefine, PerturbedStartsConverge) {
    std::mt19937 random(58);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    auto circle = MakeCircleChart(true, 65);
    auto loop = MakeTwoCylinderChart(97);
    struct Case {
        KvgIntersectionCurve* curve;
        double (*r1)(const KvgVector3d&);
        double (*r2)(const KvgVector3d&);
    };
    for (const Case& c : {Case{circle.get(), OnPlaneZ, OnCylinderZ}, Case{loop.get(), OnCylinderZ, OnCylinderX}}) {
        for (int k = 0; k < 40; ++k) {
            const int s = k % 10 + 1;
            const KvgChartPoint& a = c.curve->chartPoints[s];
            const KvgChartPoint& b = c.curve->chartPoints[s + 1];
            const KvgVector3d Q = (a.point + b.point) * 0.5;
            const KvgVector3d D = b.point - a.point;
            KvgVector3d p = Q;
            KvgVector2d uv1{a.uv1.x + jitter(random), a.uv1.y + jitter(random)};
            KvgVector2d uv2{a.uv2.x + jitter(random), a.uv2.y + jitter(random)};
            const std::int32_t seg = s;
            ASSERT_EQ(c.curve->RefinePoint(0.5, 1e-9, &Q, &D, &seg, &p, uv1, uv2), kKvOk) << k;
            EXPECT_LT(c.r1(p), 1e-8);
            EXPECT_LT(c.r2(p), 1e-8);
            EXPECT_LT(std::fabs((p - Q).Dot(D) / D.Length()), 1e-8);
            EXPECT_EQ(c.curve->cacheParameter, 0.5);
        }
    }
}

TEST(KvgIntersectionCurveRefine, ExactStartsTangentSurfacesAndLooseTolerance) {
    auto circle = MakeCircleChart(true, 65);
    const KvgChartPoint& a = circle->chartPoints[2];
    const KvgVector3d D = a.tangent;
    KvgVector3d p = a.point;
    KvgVector2d uv1 = a.uv1, uv2 = a.uv2;
    bool first = false;
    const std::int32_t seg = 2;
    ASSERT_EQ(circle->RefinePoint(a.parameter, 1e-9, &a.point, &D, &seg, &p, uv1, uv2, &first), kKvOk);
    EXPECT_TRUE(first);

    // The plane x = 2 touches the cylinder r 2 along a line: the common-line path; a cutting plane parallel to
    // the plane fails.
    KvgSurface* plane = MakePlaneSurface({2, 0, 0}, {0, 1, 0}, {0, 0, 1});
    KvgSurface* cylinder = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
    auto line = MakeChartCurve(
        plane, cylinder,
        [](double t) {
            return KvgVector3d{2.0, 0.0, t};
        },
        0.0, 2.0, 3);
    const KvgVector3d Q{2.0, 0.0, 0.7};
    const KvgVector3d up{0.0, 0.0, 1.0};
    KvgVector3d q = Q;
    KvgVector2d l1 = line->chartPoints[0].uv1, l2 = line->chartPoints[0].uv2;
    const std::int32_t zero = 0;
    ASSERT_EQ(line->RefinePoint(0.7, 1e-9, &Q, &up, &zero, &q, l1, l2), kKvOk);
    EXPECT_NEAR(q.x, 2.0, 1e-9);
    EXPECT_NEAR(q.y, 0.0, 1e-9);
    EXPECT_NEAR(q.z, 0.7, 1e-9);
    const KvgVector3d across{1.0, 0.0, 0.0};
    q = Q;
    l1 = line->chartPoints[0].uv1, l2 = line->chartPoints[0].uv2;
    EXPECT_EQ(line->RefinePoint(0.7, 1e-9, &Q, &across, &zero, &q, l1, l2), 0xFFFFFFFFu);
    EXPECT_EQ(line->cacheParameter, 12355.0);

    // A first three-plane step with an error sum of 2 or more leaves the first stage; the projections solve it.
    {
        const KvgChartPoint& b = circle->chartPoints[3];
        const KvgChartPoint& c = circle->chartPoints[4];
        const KvgVector3d Q = (b.point + c.point) * 0.5;
        const KvgVector3d chord = c.point - b.point;
        KvgVector3d x = Q;
        KvgVector2d q1 = b.uv1, q2{b.uv2.x + 1.2, b.uv2.y};
        const std::int32_t three = 3;
        bool once = true;
        ASSERT_EQ(circle->RefinePoint(0.2, 1e-9, &Q, &chord, &three, &x, q1, q2, &once), kKvOk);
        EXPECT_FALSE(once);
        EXPECT_LT(std::max(OnPlaneZ(x), OnCylinderZ(x)), 1e-8);
    }

    // With a tolerance of 1 or more a failed first stage answers success with the inputs unchanged.
    const KvgVector3d far{50.0, 50.0, 50.0};
    KvgVector3d f = far;
    KvgVector2d f1{0.3, 0.3}, f2{0.1, 7.0};
    const std::int32_t inside = 4;
    EXPECT_EQ(circle->RefinePoint(1.0, 1.0, &far, &D, &inside, &f, f1, f2), kKvOk);
    EXPECT_EQ(f, far);
    EXPECT_EQ(f1.x, 0.3);
    EXPECT_EQ(f2.y, 7.0);
}

// Seeded parameters on the three fixtures land on both surfaces; chart parameters give chart points unchanged.
TEST(KvgIntersectionCurveEvaluate, SeededParametersLandOnBothSurfaces) {
    auto circle = MakeCircleChart(true, 65);
    auto loop = MakeTwoCylinderChart(97);
    auto polar = MakePolarCircleChart(49);
    std::mt19937 random(7);
    struct Case {
        KvgIntersectionCurve* curve;
        std::function<double(const KvgVector3d&)> residual;
    };
    const Case cases[] = {
        {circle.get(), [](const KvgVector3d& p) { return std::max(OnPlaneZ(p), OnCylinderZ(p)); }},
        {loop.get(), [](const KvgVector3d& p) { return std::max(OnCylinderZ(p), OnCylinderX(p)); }},
        {polar.get(), [](const KvgVector3d& p) { return std::max(std::fabs(p.x), std::fabs(p.Length() - 1.0)); }},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.curve->chartPoints.GetCount());
        std::uniform_real_distribution<double> pick(c.curve->chartPoints[0].parameter,
                                                    c.curve->chartPoints[n - 1].parameter);
        for (int k = 0; k < 1000; ++k) {
            const double t = pick(random);
            std::int32_t seg = 0;
            KvgVector3d p;
            KvgVector2d a, b;
            ASSERT_EQ(c.curve->EvaluatePoint(t, false, 1e-9, &seg, &p, a, b), kKvOk) << t;
            ASSERT_LT(c.residual(p), 1e-8) << t;
            // In the cutting plane of its segment.
            const KvgVector3d P0 = c.curve->chartPoints[seg].point;
            const KvgVector3d P1 = c.curve->chartPoints[seg + 1].point;
            const double frac = (t - c.curve->chartPoints[seg].parameter) /
                                (c.curve->chartPoints[seg + 1].parameter - c.curve->chartPoints[seg].parameter);
            const KvgVector3d lin = P0 + (P1 - P0) * frac;
            ASSERT_LT(std::fabs((p - lin).Dot(P1 - P0)) / (P1 - P0).Length(), 1e-8) << t;
        }
        if (c.curve == polar.get()) {
            // Both sphere directions turn back across the poles: those segments were refined from both ends.
            int reversed = 0;
            for (int i = 0; i < n; ++i)
                reversed += (c.curve->chartPoints[i].kind & 0x60) == 0x60;
            EXPECT_EQ(reversed, 2);
        }
        for (int i = 0; i < n; ++i) {
            std::int32_t seg = 0;
            KvgVector3d p;
            KvgVector2d a, b;
            ASSERT_EQ(c.curve->EvaluatePoint(c.curve->chartPoints[i].parameter, false, 1e-9, &seg, &p, a, b), kKvOk);
            EXPECT_EQ(p, c.curve->chartPoints[i].point);
        }
    }
}

TEST(KvgIntersectionCurveEvaluate, EndsPeriodsAndCache) {
    auto half = MakeCircleChart(false, 33, true);
    std::int32_t seg = 0;
    KvgVector3d p;
    KvgVector2d a, b;
    ASSERT_EQ(half->EvaluatePoint(-1.0, false, 1e-9, &seg, &p, a, b), kKvOk);
    EXPECT_EQ(p, half->chartPoints[0].point);
    EXPECT_EQ(seg, 0);
    ASSERT_EQ(half->EvaluatePoint(9.0, false, 1e-9, &seg, &p, a, b), kKvOk);
    EXPECT_EQ(p, half->chartPoints[32].point);

    // A second call at the same parameter and tolerance makes no surface call; a smaller tolerance recomputes.
    ASSERT_EQ(half->EvaluatePoint(1.3, false, 1e-6, &seg, &p, a, b), kKvOk);
    CountingSurface& s1 = Counter(half->surface1);
    const int calls = s1.calls;
    KvgVector3d again;
    ASSERT_EQ(half->EvaluatePoint(1.3, false, 1e-6, &seg, &again, a, b), kKvOk);
    EXPECT_EQ(s1.calls, calls);
    EXPECT_EQ(again, p);
    ASSERT_EQ(half->EvaluatePoint(1.3, false, 1e-10, &seg, &again, a, b), kKvOk);
    EXPECT_GT(s1.calls, calls);

    // A segment without valid pairs fails and leaves the cache empty.
    half->chartPoints[20].kind = 4;
    EXPECT_EQ(half->EvaluatePoint(half->chartPoints[20].parameter + 0.01, false, 1e-9, &seg, &p, a, b), 0xFFFFFFFFu);
    EXPECT_EQ(half->cacheParameter, 12355.0);

    auto full = MakeCircleChart(true, 65);
    const double period = 4.0 * kPi;
    for (double x : {0.3, 2.0, 11.0}) {
        KvgVector3d base, shifted;
        ASSERT_EQ(full->EvaluatePoint(x, false, 1e-9, &seg, &base, a, b), kKvOk);
        ASSERT_EQ(full->EvaluatePoint(x + 3.0 * period, false, 1e-9, &seg, &shifted, a, b), kKvOk);
        EXPECT_LT((base - shifted).Length(), 1e-9) << x;
        ASSERT_EQ(full->EvaluatePoint(x - 2.0 * period, true, 1e-9, &seg, &shifted, a, b), kKvOk);
        EXPECT_LT((base - shifted).Length(), 1e-9) << x;
    }
}

// The half circle marches the missing half with kind-3 points, meets its first point and turns periodic.
TEST(KvgIntersectionCurveEvaluate, MarchClosesTheLoop) {
    for (bool forward : {true, false}) {
        auto half = MakeCircleChart(false, 33);
        const double t0 = half->chartPoints[0].parameter;
        const double tN = half->chartPoints[32].parameter;
        std::int32_t seg = 0;
        KvgVector3d p;
        KvgVector2d a, b;
        const double t = forward ? tN + 7.0 : t0 - 7.0;
        ASSERT_EQ(half->EvaluatePoint(t, true, 1e-9, &seg, &p, a, b), kKvOk) << forward;
        const int n = static_cast<int>(half->chartPoints.GetCount());
        EXPECT_GT(n, 33);
        EXPECT_TRUE(half->GetParam1d()->IsKindOf(14411));
        // The first point made sits next to the old end.
        const KvgChartPoint& made = half->chartPoints[forward ? 33 : n - 34];
        EXPECT_EQ(made.kind, 3);
        // The steps: the chord of 26 degrees on the radius 2, capped by twice the end segment's span.
        const double step = std::min(4.0 * std::cos(1.3439035240356338), 2.0 * (tN - t0) / 32.0);
        EXPECT_NEAR(std::fabs(made.parameter - (forward ? tN : t0)), step, 1e-12);
        EXPECT_LT((half->chartPoints[n - 1].point - half->chartPoints[0].point).Length(), 5e-9);
        EXPECT_LT(std::max(OnPlaneZ(p), OnCylinderZ(p)), 1e-8);
        const double period = half->chartPoints[n - 1].parameter - half->chartPoints[0].parameter;
        KvgVector3d q;
        ASSERT_EQ(half->EvaluatePoint(t + period, true, 1e-9, &seg, &q, a, b), kKvOk);
        EXPECT_LT((p - q).Length(), 1e-9);
    }
    // A curve trimmed before (user = own / 2) keeps its coefficients when the march closes it.
    auto trimmed = MakeCircleChart(false, 33);
    ASSERT_EQ(trimmed->SetParam1d(KvgParam1d(KvgInterval{0.0, kPi}, 2.0, 0.0)), kKvOk);
    std::int32_t seg = 0;
    KvgVector3d p;
    KvgVector2d a, b;
    ASSERT_EQ(trimmed->EvaluatePoint(2.0 * kPi + 7.0, true, 1e-9, &seg, &p, a, b), kKvOk);
    ASSERT_TRUE(trimmed->GetParam1d()->IsKindOf(14411));
    EXPECT_EQ(trimmed->GetParam1d()->GetA(), 2.0);
    EXPECT_EQ(trimmed->GetParam1d()->GetB(), 0.0);
    EXPECT_NEAR(trimmed->GetParam1d()->MapParameter(1.0), 2.0, 1e-12);

    auto half = MakeCircleChart(false, 33);
    EXPECT_EQ(half->EvaluatePoint(20000.0, true, 1e-9, &seg, &p, a, b), 0xFFFFFFFFu);
    EXPECT_EQ(half->chartPoints.GetCount(), 33u);
}

// Seeded points project onto the circle's exact foot, and evaluating the found parameter gives it back.
TEST(KvgIntersectionCurveProject, SeededPointsFindTheExactFoot) {
    auto full = MakeCircleChart(true, 65);
    std::mt19937 random(204);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * kPi), radius(0.5, 4.0), height(-2.0, 2.0);
    for (int k = 0; k < 1000; ++k) {
        const double a = angle(random), r = radius(random);
        const KvgVector3d X{r * std::cos(a), r * std::sin(a), height(random)};
        bool found = false;
        KvgCurveProjection out;
        ASSERT_EQ(full->ProjectPoint(nullptr, X, 2.0 * a, 0, 1e-9, false, found, out, false), kKvOk) << k;
        ASSERT_TRUE(found) << k;
        const KvgVector3d foot{2.0 * std::cos(a), 2.0 * std::sin(a), 0.5};
        ASSERT_LT((out.point - foot).Length(), 1e-8) << k;
        std::int32_t seg = 0;
        KvgVector3d back;
        KvgVector2d u1, u2;
        ASSERT_EQ(full->EvaluatePoint(out.parameter, false, 1e-9, &seg, &back, u1, u2), kKvOk);
        ASSERT_LT((back - foot).Length(), 1e-8) << k;
        // Periods of the start parameter give the same answer.
        KvgCurveProjection shifted;
        found = false;
        ASSERT_EQ(full->ProjectPoint(nullptr, X, 2.0 * a + 8.0 * kPi, 0, 1e-9, false, found, shifted, false), kKvOk);
        ASSERT_TRUE(found);
        ASSERT_LT((shifted.point - out.point).Length(), 1e-8)
            << k << " " << a << " " << out.parameter << " " << shifted.parameter;
    }
}

// Newton on both surfaces from a start given by the chart: at a hard start the first chord replaces the tangent once
// the point on both surfaces lies along it, so the foot is where X - M is normal to that chord, not to the circle.
// With the surfaces in the other order N1 x N2 runs against the curve and is turned before it is compared with the
// chord.
TEST(KvgIntersectionCurveProject, AtAHardStartTheFirstChordIsTheTangentOfTheNewton) {
    const double middle = kPi / 64.0; // the angle of the middle of the first chord
    const KvgVector3d X{3.0 * std::cos(middle + 0.004), 3.0 * std::sin(middle + 0.004), 0.7};
    const KvgVector3d radialFoot{2.0 * std::cos(middle + 0.004), 2.0 * std::sin(middle + 0.004), 0.5};
    const auto circle = [](double t) { return KvgVector3d{2.0 * std::cos(t / 2.0), 2.0 * std::sin(t / 2.0), 0.5}; };
    const struct {
        std::uint8_t kind;
        bool cylinderFirst;
    } cases[] = {{0, false}, {1, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.cylinderFirst ? " cylinder first" : " plane first"));
        KvgSurface* plane = MakePlaneSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
        KvgSurface* cylinder = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
        auto half = c.cylinderFirst ? MakeChartCurve(cylinder, plane, circle, 0.0, 2.0 * kPi, 33)
                                    : MakeChartCurve(plane, cylinder, circle, 0.0, 2.0 * kPi, 33);
        half->startLimit.kind = c.kind;
        half->startLimit.point = half->chartPoints[0].point;
        const KvgVector3d chord = half->chartPoints[1].point - half->chartPoints[0].point;
        // A start inside the second chord, taken as it is: the projection onto the extended first chord is not
        // asked for, the Newton runs.
        const double start = 0.5 * (half->chartPoints[1].parameter + half->chartPoints[2].parameter);
        chartStartGiven = 1;
        bool found = false;
        KvgCurveProjection out;
        ASSERT_EQ(half->ProjectPoint(nullptr, X, start, 0, 1e-9, false, found, out, false), kKvOk);
        EXPECT_EQ(chartStartGiven, 0);
        ASSERT_TRUE(found);
        EXPECT_LT(OnPlaneZ(out.point), 1e-9);
        EXPECT_LT(OnCylinderZ(out.point), 1e-9);
        EXPECT_GT(out.parameter, half->chartPoints[0].parameter);
        EXPECT_LT(out.parameter, half->chartPoints[1].parameter);
        if (c.kind == 1) {
            EXPECT_LT(std::fabs((X - out.point).Dot(chord) / chord.Length()), 1e-9);
            EXPECT_GT((out.point - radialFoot).Length(), 1e-3);
        } else {
            EXPECT_LT((out.point - radialFoot).Length(), 1e-8);
        }
    }
}

TEST(KvgIntersectionCurveProject, ChartFeetHardStartsOnePointChartsAndHelpers) {
    auto half = MakeCircleChart(false, 33, true);
    CountingSurface& s1 = Counter(half->surface1);
    const KvgChartPoint& p5 = half->chartPoints[5];
    const KvgVector3d X = p5.point * 1.5;
    bool found = false;
    KvgCurveProjection out;
    const int calls = s1.calls;
    ASSERT_EQ(half->ProjectPoint(nullptr, X, p5.parameter, 0, 1e-9, false, found, out, false), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(out.parameter, p5.parameter);
    EXPECT_EQ(out.point, p5.point);
    EXPECT_EQ(s1.calls, calls);

    // A kind-1 start limit: a point before the first chart point lands on the extended first chord.
    half->startLimit.kind = 1;
    half->startLimit.point = half->chartPoints[0].point;
    const KvgVector3d P0 = half->chartPoints[0].point, P1 = half->chartPoints[1].point;
    const KvgVector3d ahead = P0 - (P1 - P0) * 0.5 + KvgVector3d{0.0, 0.0, 0.3};
    found = false;
    ASSERT_EQ(half->ProjectPoint(nullptr, ahead, 0.0, 0, 1e-9, false, found, out, false), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_LT(out.parameter, 0.0);
    EXPECT_NEAR(out.parameter, -0.5 * half->chartPoints[1].parameter, 1e-12);
    EXPECT_LT((out.point - (P0 - (P1 - P0) * 0.5)).Length(), 1e-12);

    // The orientation is computed once.
    const double tol = 1e-9;
    EXPECT_EQ(half->GetOrientation(&tol), 0u);
    const int afterFirst = s1.calls;
    EXPECT_EQ(half->GetOrientation(&tol), 0u);
    EXPECT_EQ(s1.calls, afterFirst);

    // No crossing within the tolerance across the curve: the inputs stay.
    KvgVector2d a = half->chartPoints[5].uv1, b = half->chartPoints[5].uv2;
    const KvgVector2d a0 = a, b0 = b;
    const KvgVector3d away = p5.point + KvgVector3d{0.0, 0.0, 1.0};
    KvgVector3d where = away;
    const double h = 1e-3;
    const KvgVector3d chord = half->chartPoints[6].point - p5.point;
    const auto* surface1 = static_cast<const KvgSurface*>(half->surface1.object.Get());
    const auto* surface2 = static_cast<const KvgSurface*>(half->surface2.object.Get());
    ASSERT_EQ(FindIntersectionStartPoint(surface1, surface2, &h, &away, &chord, a, b, &where), kKvOk);
    EXPECT_EQ(where, away);
    EXPECT_EQ(a.x, a0.x);
    EXPECT_EQ(b.y, b0.y);

    // A one-point chart answers its point to every parameter and every projection.
    auto one = MakeCircleChart(false, 2);
    one->chartPoints.Resize(1);
    one->ComputeSegmentRadii();
    std::int32_t seg = 0;
    KvgVector3d p;
    for (double t : {-3.0, 0.0, 5.0}) {
        ASSERT_EQ(one->EvaluatePoint(t, false, 1e-9, &seg, &p, a, b), kKvOk);
        EXPECT_EQ(p, one->chartPoints[0].point);
    }
    found = false;
    ASSERT_EQ(one->ProjectPoint(nullptr, X, 1.0, 1, 1e-9, false, found, out, false), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(out.point, one->chartPoints[0].point);
}

// A chart that runs along the line where two planes meet and turns back on itself: the foot lies on two chords, one
// running with the curve's orientation and one against it. The candidate whose chord runs with the tangent of both
// surfaces and whose curve point has the foot at its normal plane wins, though the other lies nearer the start.
TEST(KvgIntersectionCurveProject, OfTwoChordCandidatesTheOneAlongTheTangentWins) {
    KvgSurface* floor = MakePlaneSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* wall = MakePlaneSurface({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // y = 0, 1, 2, then back to 1 at t = 0 .. 3.
    auto folded = MakeChartCurve(
        floor, wall,
        [](double t) {
            return KvgVector3d{1.0, 2.0 - std::fabs(t - 2.0), 0.5};
        },
        0.0, 3.0, 4);
    const KvgVector3d X{1.0, 1.5, 0.8};
    bool found = false;
    KvgCurveProjection out;
    chartStartGiven = 0;
    ASSERT_EQ(folded->ProjectPoint(nullptr, X, 2.6, 0, 1e-9, false, found, out, false), kKvOk);
    ASSERT_TRUE(found);
    EXPECT_NEAR(out.parameter, 1.5, 1e-9);
    EXPECT_LT((out.point - KvgVector3d{1.0, 1.5, 0.5}).Length(), 1e-9);
    EXPECT_NEAR(out.distance, 0.3, 1e-9);
}

} // namespace

// The base projection inverts with the outside flag: a hard end limit holds the iteration at that end, any other
// kind lets it march on past the chart.
TEST(KvgIntersectionCurveEvaluate, HardEndsHoldTheInversion) {
    struct Case {
        const char* name;
        bool atHigh; // the point lies beyond the high end, else beyond the low one
        std::uint32_t kind;
        bool held;
    };
    const Case cases[] = {
        {"high end, hard", true, 1, true},
        {"high end, soft", true, 2, false},
        {"low end, hard", false, 1, true},
        {"low end, soft", false, 0, false},
    };
    for (const Case& k : cases) {
        auto half = MakeCircleChart(false, 33);
        const double t0 = half->chartPoints[0].parameter;
        const double tN = half->chartPoints[32].parameter;
        (k.atHigh ? half->endLimit : half->startLimit).kind = k.kind;
        (k.atHigh ? half->endLimit : half->startLimit).point = half->chartPoints[k.atHigh ? 32 : 0].point;
        // Beyond the end by a fifth of a turn on the full circle the chart is a half of.
        const double beyond = k.atHigh ? tN + 0.8 : t0 - 0.8;
        const KvgVector3d X{2.0 * std::cos(beyond / 2.0), 2.0 * std::sin(beyond / 2.0), 0.5};
        const double start = k.atHigh ? tN - 0.3 : t0 + 0.3;
        bool found = false;
        KvgCurveProjection record;
        ASSERT_EQ(half->KvgCurve::ProjectPoint(nullptr, X, start, 0, 1e-9, true, found, record, false), kKvOk)
            << k.name;
        ASSERT_TRUE(found) << k.name;
        if (k.held)
            EXPECT_EQ(record.parameter, k.atHigh ? tN : t0) << k.name;
        else // the march beyond the chart is not exact
            EXPECT_NEAR(record.parameter, beyond, 0.05) << k.name;
    }
}
