// Point inversion on curves: convergence, the oscillation latch and bisection, closed and open ends, periodic
// wrapping, and the sorts of projection results.
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "support/TestCircleCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// A line that counts its local evaluations.
class CountingLine : public KvgLine {
public:
    using KvgLine::KvgLine;
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override {
        ++evaluations;
        return KvgLine::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
    }
    mutable int evaluations = 0;
};

// A scripted "curve" for the control logic of the iteration: the point at s is (f(s), 0, 0) with first derivative
// (1, 0, 0) and no second derivative, so that Newton towards the origin steps by -f(s). f is scripted at a few
// parameters and s - target elsewhere. Every evaluation is recorded with its order.
class ScriptedCurve : public KvgCurve {
public:
    ScriptedCurve(std::vector<std::pair<double, double>> script, double target, int maxOrder = 2)
        : m_script(std::move(script)), m_target(target), m_maxOrder(maxOrder) {
        EXPECT_EQ(SetParam1d(KvgParam1d(KvgInterval(-10.0, 10.0), 1.0, 0.0)), kKvOk);
    }
    KvStatus EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const override {
        calls.emplace_back(s, order);
        if (order > m_maxOrder)
            return kKvUndefinedFct;
        double f = s - m_target;
        for (const auto& [at, value] : m_script) {
            if (std::fabs(at - s) < 1e-9)
                f = value;
        }
        out[0] = KvgVector3d{f, 0.0, 0.0};
        if (order >= 1)
            out[1] = KvgVector3d{1.0, 0.0, 0.0};
        if (order >= 2)
            out[2] = KvgVector3d{};
        return kKvOk;
    }
    mutable std::vector<std::pair<double, int>> calls;

private:
    std::vector<std::pair<double, double>> m_script;
    double m_target;
    int m_maxOrder;
};

TEST(CurveInversion, EvaluationsTillConvergenceOnALine) {
    struct Case {
        const char* name;
        KvgVector3d point;
        double start;
        int evaluations;
        double parameter;
    };
    const Case cases[] = {
        {"a point on the line, started there", {1, 5, 7}, 1.0, 1, 1.0},
        {"a point on the line, started elsewhere", {1, 5, 7}, -4.0, 2, 1.0},
        {"a point off the line", {9, 5, 7}, 3.0, 2, 1.0},
    };
    for (const Case& k : cases) {
        CountingLine line(KvgVector3d{1, 2, 3}, KvgVector3d{0, 3, 4}, 3);
        bool found = false;
        double t = 0.0;
        ASSERT_EQ(InvertPointOnCurve(line, k.point, k.start, 1e-9, found, t, false, false, nullptr), kKvOk) << k.name;
        EXPECT_TRUE(found) << k.name;
        EXPECT_NEAR(t, k.parameter, 1e-12) << k.name;
        EXPECT_EQ(line.evaluations, k.evaluations) << k.name;
    }
}

// Steps +1 from 0, then -0.9 (the first oscillation: a normal step), then either a calm step or a second
// oscillation, which starts a bisection between the last two iterates 0.1 and 1.
TEST(CurveInversion, OneOscillationPassesTheSecondBisects) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> script;
        double fourth; // the parameter of the fourth evaluation
        int fourthOrder;
    };
    const Case cases[] = {
        {"one oscillating step", {{0.0, -1.0}, {1.0, 0.9}}, 0.3, 2},
        {"two in a row", {{0.0, -1.0}, {1.0, 0.9}, {0.1, -0.8}}, 0.55, 1},
    };
    for (const Case& k : cases) {
        ScriptedCurve curve(k.script, 0.3);
        bool found = false;
        double t = 0.0;
        ASSERT_EQ(InvertPointOnCurve(curve, KvgVector3d{}, 0.0, 1e-9, found, t, false, false, nullptr), kKvOk)
            << k.name;
        EXPECT_TRUE(found) << k.name;
        EXPECT_NEAR(t, 0.3, 1e-8) << k.name;
        ASSERT_GE(curve.calls.size(), 4u) << k.name;
        EXPECT_NEAR(curve.calls[1].first, 1.0, 1e-12) << k.name;
        EXPECT_NEAR(curve.calls[2].first, 0.1, 1e-12) << k.name;
        EXPECT_NEAR(curve.calls[3].first, k.fourth, 1e-12) << k.name;
        EXPECT_EQ(curve.calls[3].second, k.fourthOrder) << k.name;
    }
}

// A class without second derivatives is stepped at first order; one without first derivatives fails with its
// status.
TEST(CurveInversion, FirstOrderFallback) {
    ScriptedCurve firstOrder({}, 0.3, 1);
    bool found = false;
    double t = 0.0;
    ASSERT_EQ(InvertPointOnCurve(firstOrder, KvgVector3d{}, 2.0, 1e-9, found, t, false, false, nullptr), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_NEAR(t, 0.3, 1e-12);
    ASSERT_EQ(firstOrder.calls.size(), 4u); // order 2 refused, order 1, at the start and at the foot
    EXPECT_EQ(firstOrder.calls[0].second, 2);
    EXPECT_EQ(firstOrder.calls[1].second, 1);

    ScriptedCurve none({}, 0.3, 0);
    EXPECT_EQ(InvertPointOnCurve(none, KvgVector3d{}, 2.0, 1e-9, found, t, false, false, nullptr), kKvUndefinedFct);
    EXPECT_FALSE(found);
}

// Newton that never settles spends the budget: -1, found false, the parameter reached written.
TEST(CurveInversion, BudgetRunsOut) {
    // f(s) = 2 s about 0 overshoots by the same amount each time: steps -2 s flip s to -s forever.
    std::vector<std::pair<double, double>> script;
    for (double s : {1.0, -1.0})
        script.emplace_back(s, 2.0 * s);
    ScriptedCurve curve(script, 1000.0);
    bool found = true;
    double t = 99.0;
    EXPECT_EQ(InvertPointOnCurve(curve, KvgVector3d{}, 1.0, 1e-9, found, t, false, false, nullptr), kKvSevere);
    EXPECT_FALSE(found);
    EXPECT_LE(curve.calls.size(), 50u);
    EXPECT_NE(t, 99.0);
}

TEST(CurveInversion, EndsAndWrapping) {
    KvgLine segment(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgInterval(0.0, 1.0), 3);
    auto circle = std::make_unique<TestCircleCurve>(1.0);
    KvgPeriodicParam1d mapping(KvgInterval(0.0, 2.0 * M_PI), 0.0, 2.0 * M_PI);
    EXPECT_EQ(circle->SetParam1d(mapping), kKvOk);
    const double below = 2.0 * M_PI - 0.1;
    struct Case {
        const char* name;
        const KvgCurve* curve;
        KvgVector3d point;
        double start;
        bool outside;
        bool wrap;
        double parameter;
    };
    const Case cases[] = {
        {"beyond the high end, closed", &segment, {2, 1, 0}, 0.2, false, false, 1.0},
        {"beyond the low end, closed", &segment, {-3, 1, 0}, 0.7, false, false, 0.0},
        {"beyond the high end, open", &segment, {2, 1, 0}, 0.2, true, false, 2.0},
        {"wrap from below max to above min", circle.get(), {std::cos(0.2), std::sin(0.2), 0}, below, false, true, 0.2},
        {"no wrap: stops at max", circle.get(), {std::cos(0.2), std::sin(0.2), 0}, below, false, false, 2.0 * M_PI},
    };
    for (const Case& k : cases) {
        bool found = false;
        double t = 0.0;
        ASSERT_EQ(InvertPointOnCurve(*k.curve, k.point, k.start, 1e-9, found, t, k.outside, k.wrap, nullptr), kKvOk)
            << k.name;
        EXPECT_TRUE(found) << k.name;
        EXPECT_NEAR(t, k.parameter, 1e-9) << k.name;
    }
    // A range given by the caller closes its ends like the curve's own.
    bool found = false;
    double t = 0.0;
    const KvgInterval narrow(0.25, 0.5);
    ASSERT_EQ(InvertPointOnCurve(segment, KvgVector3d{0.9, 1, 0}, 0.3, 1e-9, found, t, false, false, &narrow), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(t, 0.5);
}

TEST(CurveInversion, SortsByDistance) {
    KvgArrayOfCurveProjection list;
    for (double d : {3.0, 1.0, 2.0, 1.0}) {
        KvgCurveProjection r;
        r.distance = d;
        r.parameter = 10.0 * d + static_cast<double>(list.GetCount());
        list.Append(r);
    }
    SortCurveProjections(list);
    const double distances[] = {1.0, 1.0, 2.0, 3.0};
    const double parameters[] = {11.0, 13.0, 22.0, 30.0}; // the earlier of two equal distances stays first
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].distance, distances[i]);
        EXPECT_EQ(list[i].parameter, parameters[i]);
    }

    KvgArrayOfDouble values;
    KvgArrayOfVector2d records;
    for (double v : {3.0, 1.0, 2.0}) {
        values.Append(v);
        records.Append(KvgVector2d{v, -v});
    }
    ASSERT_EQ(SortParametersAscending(values, records), kKvOk);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i], i + 1.0);
        EXPECT_EQ(records[i].y, -(i + 1.0));
    }
    records.Append(KvgVector2d{});
    EXPECT_EQ(SortParametersAscending(values, records), kKvSevere);
}

} // namespace
