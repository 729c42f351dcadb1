// The intersection curve's derivatives, sampling between two parameters, inversion, refined projection and box, on
// exact charts of planes, cylinders and a sphere.
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "support/IntersectionChartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

double OnCylinderZ(const KvgVector3d& p) {
    return std::fabs(std::sqrt(p.x * p.x + p.y * p.y) - 2.0);
}
double OnCylinderX(const KvgVector3d& p) {
    return std::fabs(std::sqrt(p.y * p.y + p.z * p.z) - 1.5);
}

// The line x = 1, z = 0.5 where the planes z = 0.5 and x = 1 meet, y = t.
std::unique_ptr<KvgIntersectionCurve> MakeTwoPlaneChart(int count) {
    KvgSurface* floor = MakePlaneSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* wall = MakePlaneSurface({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    return MakeChartCurve(
        floor, wall,
        [](double t) {
            return KvgVector3d{1.0, t, 0.5};
        },
        0.0, 4.0, count);
}

KvgVector3d Point(KvgIntersectionCurve& c, double t) {
    std::int32_t seg = 0;
    KvgVector3d p;
    KvgVector2d a, b;
    EXPECT_EQ(c.EvaluatePoint(t, false, 1e-10, &seg, &p, a, b), kKvOk);
    return p;
}

class IntersectionDerivatives : public ::testing::Test {
protected:
    void SetUp() override { CreateProjectionCaches(); }
};

TEST_F(IntersectionDerivatives, CircleLoopAndChartSpeed) {
    auto circle = MakeCircleChart(true, 65);
    auto loop = MakeTwoCylinderChart(97);
    std::mt19937 random(59);
    for (int k = 0; k < 200; ++k) {
        const double t = std::uniform_real_distribution<double>(0.0, 4.0 * kPi)(random);
        KvgVector3d d[3];
        ASSERT_EQ(circle->EvaluateLocalDerivatives(t, 2, true, 1e-10, false, d), kKvOk);
        // C'' points at the axis with |C'|^2 / r.
        const KvgVector3d inwards = KvgVector3d{-d[0].x, -d[0].y, 0.0} * (1.0 / 2.0);
        const KvgVector3d expected = inwards * (d[1].SquaredLength() / 2.0);
        EXPECT_LT((d[2] - expected).Length(), 1e-8 * expected.Length()) << t;
        EXPECT_NEAR(d[1].Dot(d[0]), 0.0, 1e-8) << t;
        // Arc length parameter: the chord speed is close to 1.
        EXPECT_NEAR(d[1].Length(), 1.0, 1e-3) << t;
    }
    const int n = static_cast<int>(loop->chartPoints.GetCount());
    for (int k = 0; k < 100; ++k) {
        const double t = std::uniform_real_distribution<double>(0.1, 2.0 * kPi - 0.1)(random);
        KvgVector3d d[3];
        ASSERT_EQ(loop->EvaluateLocalDerivatives(t, 2, true, 1e-10, false, d), kKvOk);
        const double h = 1e-3;
        const KvgVector3d before = Point(*loop, t - h), after = Point(*loop, t + h);
        const KvgVector3d central = (after - before) * (0.5 / h);
        // The speed is the segment's chord speed, constant along the segment.
        EXPECT_LT((d[1] - central).Length(), 2e-2 * central.Length()) << t;
        const int s = loop->FindChartSegment(t);
        const double chordSpeed =
            (loop->chartPoints[s + 1 < n ? s + 1 : s].point - loop->chartPoints[s].point).Length() /
            (loop->chartPoints[s + 1 < n ? s + 1 : s].parameter - loop->chartPoints[s].parameter);
        EXPECT_NEAR(d[1].Length(), chordSpeed, 2e-3 * chordSpeed) << t;
        // The curvature part of C'' across C' agrees with the second difference.
        const KvgVector3d second = (after - 2.0 * d[0] + before) * (1.0 / (h * h));
        const KvgVector3d u = d[1] * (1.0 / d[1].Length());
        const KvgVector3d across = d[2] - u * d[2].Dot(u), secondAcross = second - u * second.Dot(u);
        EXPECT_LT((across - secondAcross).Length(), 3e-2 * secondAcross.Length() + 1e-6) << t;
        EXPECT_NEAR(d[2].Dot(d[1]), 0.0, 1e-8 * d[2].Length() * d[1].Length() + 1e-12) << t;
    }
    // Where C' runs along the first cylinder's axis (C' . Su = 0) C'' comes from one surface and the other's normal
    // condition; it joins its neighbours.
    for (double t : {kPi, 0.0, 2.0 * kPi}) {
        KvgVector3d at[3], near[3];
        ASSERT_EQ(loop->EvaluateLocalDerivatives(t, 2, true, 1e-10, false, at), kKvOk) << t;
        const double beside = t < kPi ? t + 1e-5 : t - 1e-5;
        ASSERT_EQ(loop->EvaluateLocalDerivatives(beside, 2, true, 1e-10, false, near), kKvOk) << t;
        EXPECT_LT((at[2] - near[2]).Length(), 1e-3 * near[2].Length()) << t;
    }
    // The great circle through the sphere's poles: C'' points at the centre with |C'|^2, across the poles too.
    auto polar = MakePolarCircleChart(49);
    for (int k = 0; k < 100; ++k) {
        const double t = std::uniform_real_distribution<double>(0.0, 2.0 * kPi)(random);
        KvgVector3d g[3];
        ASSERT_EQ(polar->EvaluateLocalDerivatives(t, 2, true, 1e-10, false, g), kKvOk) << t;
        EXPECT_LT((g[2] + g[0] * g[1].SquaredLength()).Length(), 1e-7) << t;
    }
    KvgVector3d d[4];
    EXPECT_EQ(circle->EvaluateLocalDerivatives(1.0, 3, true, 1e-10, false, d), 0xFFFFFFFFu);
}

TEST_F(IntersectionDerivatives, LimitsPlanesTangentSurfacesAndMissingRates) {
    // A hard start: the first segment's derivative is its chord per parameter, with no curvature.
    auto half = MakeCircleChart(false, 33);
    half->startLimit.kind = 1;
    half->startLimit.point = half->chartPoints[0].point;
    const KvgChartPoint& p0 = half->chartPoints[0];
    const KvgChartPoint& p1 = half->chartPoints[1];
    KvgVector3d d[3];
    ASSERT_EQ(half->EvaluateLocalDerivatives(0.5 * (p0.parameter + p1.parameter), 2, true, 1e-10, false, d), kKvOk);
    EXPECT_LT((d[1] - (p1.point - p0.point) * (1.0 / (p1.parameter - p0.parameter))).Length(), 1e-15);
    EXPECT_EQ(d[2], (KvgVector3d{0.0, 0.0, 0.0}));

    auto planes = MakeTwoPlaneChart(5);
    ASSERT_EQ(planes->EvaluateLocalDerivatives(1.7, 2, true, 1e-10, false, d), kKvOk);
    EXPECT_LT((d[1] - KvgVector3d{0.0, 1.0, 0.0}).Length(), 1e-12);
    EXPECT_EQ(d[2], (KvgVector3d{0.0, 0.0, 0.0}));

    // The plane x = 2 touches the cylinder of radius 2 along the line x = 2, y = 0: parallel normals, so the chord
    // without its part along the plane's normal gives the direction.
    KvgSurface* touching = MakePlaneSurface({2, 0, 0}, {0, 1, 0}, {0, 0, 1});
    KvgSurface* cylinder = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
    auto tangent = MakeChartCurve(
        touching, cylinder,
        [](double t) {
            return KvgVector3d{2.0, 0.0, t};
        },
        0.0, 3.0, 4);
    ASSERT_EQ(tangent->EvaluateLocalDerivatives(1.5, 2, true, 1e-10, false, d), kKvOk);
    EXPECT_LT((d[1] - KvgVector3d{0.0, 0.0, 1.0}).Length(), 1e-12);
    EXPECT_EQ(d[2], (KvgVector3d{0.0, 0.0, 0.0}));

    // Without the stored rate the derivative is the same, not NaN.
    auto loop = MakeTwoCylinderChart(97);
    KvgVector3d stored[3];
    ASSERT_EQ(loop->EvaluateLocalDerivatives(1.234, 2, true, 1e-10, false, stored), kKvOk);
    for (std::uint32_t i = 0; i < loop->chartPoints.GetCount(); ++i)
        loop->chartPoints[static_cast<int>(i)].parameterPerLength = 0.0;
    ASSERT_EQ(loop->EvaluateLocalDerivatives(1.234, 2, true, 1e-10, false, d), kKvOk);
    EXPECT_LT((d[1] - stored[1]).Length(), 1e-12);
    EXPECT_LT((d[2] - stored[2]).Length(), 1e-9);

    // A single chart point behind a hard start: its stored tangent.
    auto single = MakeCircleChart(false, 33);
    single->chartPoints.Resize(1);
    single->startLimit.kind = 1;
    ASSERT_EQ(single->EvaluateLocalDerivatives(0.0, 2, true, 1e-10, false, d), kKvOk);
    EXPECT_EQ(d[1], single->chartPoints[0].tangent);
    EXPECT_EQ(d[2], (KvgVector3d{0.0, 0.0, 0.0}));
}

struct Samples {
    KvgArrayOfDouble t;
    KvgArrayOfVector3d p, d;
    std::vector<double> Parameters() const { return std::vector<double>(t.begin(), t.end()); }
};

KvStatus Sample(KvgIntersectionCurve& c, double t0, double t1, double tol, Samples& out) {
    const double range[2] = {t0, t1};
    const bool testFlag = false;
    return c.GetChartPointsInRange(range, &tol, &testFlag, &out.t, &out.p, &out.d);
}

std::vector<double> ChartParameters(const KvgIntersectionCurve& c, int from, int to) {
    std::vector<double> t;
    for (int i = from; i <= to; ++i)
        t.push_back(c.chartPoints[i].parameter);
    return t;
}

TEST_F(IntersectionDerivatives, FineSamplingStaysWithinTheTolerance) {
    auto loop = MakeTwoCylinderChart(97);
    const double tol = 1e-5;
    Samples s;
    ASSERT_EQ(Sample(*loop, 0.2, 6.0, tol, s), kKvOk);
    const int m = static_cast<int>(s.t.GetCount());
    ASSERT_GT(m, 97);
    EXPECT_EQ(s.t[0], 0.2);
    EXPECT_EQ(s.t[m - 1], 6.0);
    for (int i = 0; i < m; ++i) {
        EXPECT_LT(std::max(OnCylinderZ(s.p[i]), OnCylinderX(s.p[i])), tol) << s.t[i];
        if (i == 0)
            continue;
        ASSERT_GT(s.t[i], s.t[i - 1]);
        // The span's Hermite cubic (unit end tangents times the span) at its middle against the curve there.
        const double h = s.t[i] - s.t[i - 1];
        const KvgVector3d A = s.d[i - 1] * (h / s.d[i - 1].Length()), B = s.d[i] * (h / s.d[i].Length());
        const KvgVector3d hermite = (s.p[i - 1] + s.p[i]) * 0.5 + (A - B) * 0.125;
        EXPECT_LT((hermite - Point(*loop, 0.5 * (s.t[i - 1] + s.t[i]))).Length(), 2.0 * tol) << s.t[i];
    }
}

TEST_F(IntersectionDerivatives, SamplingBreakpointsModesAndEnds) {
    // Straight: the breakpoints only, in fine and coarse mode alike.
    auto planes = MakeTwoPlaneChart(5);
    Samples fine, coarse;
    ASSERT_EQ(Sample(*planes, 0.0, 4.0, 1e-6, fine), kKvOk);
    EXPECT_EQ(fine.Parameters(), ChartParameters(*planes, 0, 4));
    ASSERT_EQ(Sample(*planes, 0.5, 3.5, 0.01, coarse), kKvOk);
    EXPECT_EQ(coarse.Parameters(), (std::vector<double>{0.5, 1.0, 2.0, 3.0, 3.5}));

    // A hard start never makes chart point 1 a breakpoint.
    planes->startLimit.kind = 1;
    planes->startLimit.point = planes->chartPoints[0].point;
    Samples limited;
    ASSERT_EQ(Sample(*planes, 0.0, 4.0, 1e-6, limited), kKvOk);
    EXPECT_EQ(limited.Parameters(), (std::vector<double>{0.0, 2.0, 3.0, 4.0}));

    // A range beyond the chart ends at its end.
    auto straight = MakeTwoPlaneChart(5);
    Samples beyond;
    ASSERT_EQ(Sample(*straight, 1.0, 4.5, 1e-6, beyond), kKvOk);
    EXPECT_EQ(beyond.Parameters(), (std::vector<double>{1.0, 2.0, 3.0, 4.0, 4.5}));
    EXPECT_LT((beyond.p[4] - KvgVector3d{1.0, 4.5, 0.5}).Length(), 1e-9);

    // One chart point.
    auto single = MakeTwoPlaneChart(5);
    single->chartPoints.Resize(1);
    Samples one, two;
    ASSERT_EQ(Sample(*single, 0.0, 1.0, 1e-6, one), kKvOk);
    EXPECT_EQ(one.Parameters(), (std::vector<double>{0.0}));
    ASSERT_EQ(Sample(*single, 0.0, 1.0, 0.01, two), kKvOk);
    EXPECT_EQ(two.Parameters(), (std::vector<double>{0.0, 1.0}));

    // Across the seam of the closed circle the shifted chart serves: the chart points after the seam come back
    // one period on, the seam point once.
    auto circle = MakeCircleChart(true, 65);
    const double period = 4.0 * kPi, step = period / 64.0;
    Samples seam;
    ASSERT_EQ(Sample(*circle, period - 1.5 * step, period + 2.5 * step, 0.01, seam), kKvOk);
    const std::vector<double> t = seam.Parameters();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_NEAR(t[1], period - step, 1e-12);
    EXPECT_NEAR(t[2], period, 1e-12);
    EXPECT_NEAR(t[3], period + step, 1e-12);
    EXPECT_NEAR(t[4], period + 2.0 * step, 1e-12);
    EXPECT_LT((seam.p[3] - circle->chartPoints[1].point).Length(), 1e-9);

    // A tolerance no span can meet: the halving stops at its depth bound with -1 instead of going on.
    Samples exact;
    EXPECT_EQ(Sample(*circle, 0.5, 1.5, 0.0, exact), kKvSevere);
    EXPECT_LT(exact.t.GetCount(), 30u);
}

TEST_F(IntersectionDerivatives, InversionFindsCurvePointsOnce) {
    auto circle = MakeCircleChart(true, 65);
    auto loop = MakeTwoCylinderChart(97);
    std::mt19937 random(1959);
    for (KvgIntersectionCurve* c : {circle.get(), loop.get()}) {
        const int n = static_cast<int>(c->chartPoints.GetCount());
        std::uniform_real_distribution<double> pick(c->chartPoints[0].parameter, c->chartPoints[n - 1].parameter);
        for (int k = 0; k < 1000; ++k) {
            const KvgVector3d X = Point(*c, pick(random));
            KvgArrayOfDouble own;
            ASSERT_EQ(c->GetLocalParameter(true, X, 1e-9, false, own, nullptr, nullptr), kKvOk);
            ASSERT_FALSE(own.IsEmpty()) << k;
            KvgVector3d q;
            ASSERT_EQ(c->EvaluateLocal(own[0], 1e-10, false, q), kKvOk);
            ASSERT_LT((q - X).Length(), 1e-7) << k;
        }
    }
    // The seam point of the closed circle is reported once.
    KvgArrayOfDouble own;
    ASSERT_EQ(circle->GetLocalParameter(false, KvgVector3d{2.5, 0.0, 0.5}, 1e-9, false, own, nullptr, nullptr), kKvOk);
    ASSERT_EQ(own.GetCount(), 1u);

    // Points marched beyond the file's end give no candidate while the range check holds.
    auto half = MakeCircleChart(false, 33);
    const double tN = half->chartPoints[32].parameter;
    KvgVector3d marched;
    std::int32_t seg = 0;
    KvgVector2d a, b;
    ASSERT_EQ(half->EvaluatePoint(tN + 2.0, true, 1e-9, &seg, &marched, a, b), kKvOk);
    ASSERT_GT(half->chartPoints.GetCount(), 33u);
    ASSERT_EQ(half->GetLocalParameter(true, marched * 1.1, 1e-9, false, own, nullptr, nullptr), kKvOk);
    for (double t : own)
        EXPECT_LE(t, tN + 1e-9);
}

TEST_F(IntersectionDerivatives, RefinedProjectionAtTheZeroLikePrecision) {
    auto planes = MakeTwoPlaneChart(5);
    KvgArrayOfCurveProjection list;
    // Beyond the end: the last chart point with its true distance.
    ASSERT_EQ(
        planes->ProjectPointAllRefined(nullptr, KvgVector3d{1.0, 4.0 + 1e-9, 0.5}, 1e-8, 1e-6, nullptr, false, list),
        kKvOk);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].parameter, 4.0);
    EXPECT_NEAR(list[0].distance, 1e-9, 1e-15);
    // One inner candidate: the caller's distance.
    ASSERT_EQ(
        planes->ProjectPointAllRefined(nullptr, KvgVector3d{1.0, 2.5, 0.5 + 1e-9}, 1e-8, 1e-6, nullptr, false, list),
        kKvOk);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_NEAR(list[0].parameter, 2.5, 1e-12);
    EXPECT_EQ(list[0].distance, 1e-6);
    // Another precision: the base's refined records, their true distance.
    ASSERT_EQ(
        planes->ProjectPointAllRefined(nullptr, KvgVector3d{1.0, 2.5, 0.5 + 1e-9}, 1e-7, 1e-6, nullptr, false, list),
        kKvOk);
    ASSERT_FALSE(list.IsEmpty());
    EXPECT_NEAR(list[0].distance, 1e-9, 1e-10);
}

TEST_F(IntersectionDerivatives, LocalBoxesHoldTheCurve) {
    auto loop = MakeTwoCylinderChart(97);
    KvgOrientedBox box;
    ASSERT_EQ(loop->GetLocalOrientedBox(KvgInterval(0.3, 5.9), box), kKvOk);
    for (int i = 0; i <= 1000; ++i) {
        const KvgVector3d p = Point(*loop, 0.3 + 5.6 * i / 1000.0);
        EXPECT_TRUE(box.intervals[0].min <= p.x && p.x <= box.intervals[0].max && box.intervals[1].min <= p.y &&
                    p.y <= box.intervals[1].max && box.intervals[2].min <= p.z && p.z <= box.intervals[2].max)
            << i;
    }
    // A straight chart of two points: both points widened by the curve's tolerance.
    auto planes = MakeTwoPlaneChart(2);
    ASSERT_EQ(planes->GetLocalOrientedBox(KvgInterval(0.0, 4.0), box), kKvOk);
    EXPECT_DOUBLE_EQ(box.intervals[0].min, 1.0 - planes->tolerance);
    EXPECT_DOUBLE_EQ(box.intervals[1].max, 4.0 + planes->tolerance);
    // Past the last chart parameter: six samples without extension, all at the end point, and the margin of the
    // interval's length.
    auto straight = MakeTwoPlaneChart(5);
    ASSERT_EQ(straight->GetLocalOrientedBox(KvgInterval(4.5, 5.0), box), kKvOk);
    EXPECT_NEAR(box.intervals[1].min, 4.0 - straight->tolerance * 1.25 * 0.5, 1e-12);
    EXPECT_NEAR(box.intervals[1].max, 4.0 + straight->tolerance * 1.25 * 0.5, 1e-12);
}

} // namespace

namespace {

// The base projection and the candidate check that evaluate the curve's first derivative.
TEST_F(IntersectionDerivatives, BaseProjectionNewtonUsesTheDerivatives) {
    auto circle = MakeCircleChart(true, 65);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * kPi), lift(-1.0, 1.0);
    for (int k = 0; k < 50; ++k) {
        const double a = angle(random);
        const KvgVector3d X{3.0 * std::cos(a), 3.0 * std::sin(a), 0.5 + lift(random)};
        bool found = false;
        KvgCurveProjection record;
        const double start = std::fmod(2.0 * a + 0.05, 4.0 * kPi);
        ASSERT_EQ(circle->KvgCurve::ProjectPoint(nullptr, X, start, 0, 1e-9, false, found, record, true), kKvOk);
        ASSERT_TRUE(found) << k;
        const KvgVector3d foot{2.0 * std::cos(a), 2.0 * std::sin(a), 0.5};
        EXPECT_LT((record.point - foot).Length(), 1e-7) << k;
        // The chart-guided projection agrees.
        ASSERT_EQ(circle->ProjectPoint(nullptr, X, start, 0, 1e-9, false, found, record, true), kKvOk);
        ASSERT_TRUE(found) << k;
        EXPECT_LT((record.point - foot).Length(), 1e-7) << k;
    }
}

} // namespace
