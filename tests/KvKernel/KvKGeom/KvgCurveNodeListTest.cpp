// The adaptive sampler: cubic B-splines through Hermite spans that follow exact circles, lines and a rational arc
// from a PRC file within the tolerance, and the statuses of input it cannot sample.
#include "KvKernel/KvKGeom/KvgCurveNodeList.h"

#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "support/TestCircleCurve.h"
#include "support/TestLibraryCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A circle over a plain user range equal to its own parameter, counting its evaluations.
class CountingCircle : public TestCircleCurve {
public:
    CountingCircle(double radius, double t0, double t1) : TestCircleCurve(radius) {
        EXPECT_EQ(SetParam1d(KvgParam1d(KvgInterval(t0, t1), 1.0, 0.0)), kKvOk);
    }
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override {
        ++evaluations;
        return TestCircleCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
    }
    mutable int evaluations = 0;
};

// A unit circle that leaps by one unit along z past s = 1, or that fails to evaluate inside (2, 2.1).
class BrokenCircle : public TestCircleCurve {
public:
    explicit BrokenCircle(bool jumps) : TestCircleCurve(1.0), m_jumps(jumps) {
        EXPECT_EQ(SetParam1d(KvgParam1d(KvgInterval(0.0, 3.0), 1.0, 0.0)), kKvOk);
    }
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override {
        if (!m_jumps && s > 2.0 && s < 2.1)
            return kKvCompute3D;
        const KvStatus status = TestCircleCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
        if (m_jumps && s > 1.0)
            out[0].z += 1.0;
        return status;
    }

private:
    bool m_jumps;
};

// The sampled B-spline and its node list, both released at the end of the test.
struct Sampled {
    KvStatus status = kKvOk;
    KvHandleT<KvgBSplineCurve> bspline;
    CCurveNode* head = nullptr;

    Sampled() = default;
    Sampled(const Sampled&) = delete;
    Sampled& operator=(const Sampled&) = delete;
    ~Sampled() { FreeCurveNodeList(head); }

    std::vector<const CCurveNode*> Nodes() const {
        std::vector<const CCurveNode*> nodes;
        for (const CCurveNode* n = head; n; n = n->next)
            nodes.push_back(n);
        return nodes;
    }
};

void Sample(const KvgCurve& curve, double t0, double t1, double tolerance, Sampled& out) {
    const double range[2] = {t0, t1};
    KvgBSplineCurve* made = nullptr;
    out.status = BuildCurveNodeList(curve, range, &tolerance, false, &made, &out.head);
    out.bspline = KvHandleT<KvgBSplineCurve>(made);
}

KvgVector3d At(const KvgBSplineCurve& curve, double t, KvgVector3d* derivative = nullptr) {
    KvgVector3d d[2];
    const int order = 1;
    const double tolerance = 1e-12;
    EXPECT_EQ(curve.EvaluateDerivatives(t, order, tolerance, false, d, false, 0), kKvOk);
    if (derivative)
        *derivative = d[1];
    return d[0];
}

// Checks the form of the result: knots at the node parameters with multiplicities 4, 3, ..., 3, 4, 3n - 2 poles,
// and at every inner knot the two poles beside the knot's pole in the ratio of the neighbouring knot spans (the
// condition for a continuous first derivative of a cubic with triple knots).
void ExpectHermiteForm(const Sampled& s) {
    const std::vector<const CCurveNode*> nodes = s.Nodes();
    const std::size_t n = nodes.size();
    ASSERT_GE(n, 2u);
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    KvgArrayOfVector3d poles;
    ASSERT_EQ(s.bspline->GetKnots(knots), kKvOk);
    ASSERT_EQ(s.bspline->GetMultiplicities(mults), kKvOk);
    ASSERT_EQ(s.bspline->GetPoles(poles), kKvOk);
    EXPECT_EQ(s.bspline->GetDegree(), 3u);
    EXPECT_FALSE(s.bspline->IsRational());
    ASSERT_EQ(knots.GetCount(), n);
    ASSERT_EQ(poles.GetCount(), 3 * n - 2);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(knots[int(i)], nodes[i]->parameter);
        EXPECT_EQ(mults[int(i)], i == 0 || i + 1 == n ? 4u : 3u) << i;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const int k = int(3 * i);
        const double left = knots[int(i)] - knots[int(i - 1)];
        const double right = knots[int(i + 1)] - knots[int(i)];
        const KvgVector3d dl = (1.0 / left) * (poles[k] - poles[k - 1]);
        const KvgVector3d dr = (1.0 / right) * (poles[k + 1] - poles[k]);
        EXPECT_NEAR((dl - dr).Length(), 0.0, 1e-9 * (1.0 + dl.Length())) << "knot " << i;
    }
}

// Seeded arcs of the exact circle: every B-spline point within the tolerance of the circle, on 1,000 points.
TEST(KvgCurveNodeListTest, CircleArcsFollowTheCircleWithinTheTolerance) {
    std::mt19937 rng(20261228);
    std::uniform_real_distribution<double> radius(0.05, 80.0);
    std::uniform_real_distribution<double> start(-7.0, 7.0);
    std::uniform_real_distribution<double> sweep(0.05, 2.0 * M_PI);
    const double tolerance = 1e-6;
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        const double r = radius(rng);
        const double t0 = start(rng);
        const double t1 = t0 + sweep(rng);
        CountingCircle circle(r, t0, t1);
        Sampled s;
        Sample(circle, t0, t1, tolerance, s);
        ASSERT_EQ(s.status, kKvOk);
        ExpectHermiteForm(s);
        double worst = 0.0;
        for (int i = 0; i <= 1000; ++i) {
            const KvgVector3d p = At(*s.bspline, t0 + (t1 - t0) * i / 1000.0);
            worst = std::max(worst, std::hypot(std::hypot(p.x, p.y) - r, p.z));
        }
        EXPECT_LE(worst, tolerance);
    }
}

// A straight segment is one span; a span of chord and derivative steps below the tolerance is accepted on its end
// samples alone; a whole turn, whose chord is null, is halved at its middle because its derivatives are long.
TEST(KvgCurveNodeListTest, SpanTestsOnSegmentsTinySpansAndWholeTurns) {
    KvgLine* made = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints({1, 2, 3}, {4, -2, 7}, 3, &made), kKvOk);
    const KvHandleT<KvgLine> line(made);
    Sampled segment;
    Sample(*line, 0.0, 1.0, 1e-6, segment);
    ASSERT_EQ(segment.status, kKvOk);
    EXPECT_EQ(segment.Nodes().size(), 2u);
    ExpectHermiteForm(segment);
    EXPECT_EQ((At(*segment.bspline, 0.25) - KvgVector3d{1.75, 1.0, 4.0}).Length() < 1e-12, true);

    CountingCircle tiny(1000.0, 0.0, 1e-10);
    Sampled small;
    Sample(tiny, 0.0, 1e-10, 1e-6, small);
    ASSERT_EQ(small.status, kKvOk);
    EXPECT_EQ(small.Nodes().size(), 2u);
    EXPECT_EQ(tiny.evaluations, 2);

    CountingCircle turn(1.0, 0.0, 2.0 * M_PI);
    Sampled whole;
    Sample(turn, 0.0, 2.0 * M_PI, 1e-6, whole);
    ASSERT_EQ(whole.status, kKvOk);
    const std::vector<const CCurveNode*> nodes = whole.Nodes();
    ASSERT_GT(nodes.size(), 2u);
    const auto first = std::find_if(nodes.begin(), nodes.end(), [](const CCurveNode* n) { return n->levelCode == 1; });
    ASSERT_NE(first, nodes.end());
    EXPECT_DOUBLE_EQ((*first)->parameter, M_PI);
    ExpectHermiteForm(whole);
}

// The codes of the first three levels of halving: 1; 2, 3; 4 to 7, placed between the neighbours of each halving.
TEST(KvgCurveNodeListTest, LevelCodesNumberTheHalvingsLikeAHeap) {
    struct Case {
        std::uint32_t left, right, expected;
    } cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {2, 1, 5}, {1, 3, 6}, {3, 0, 7}, {4, 2, 9}, {7, 0, 15}};
    for (const Case& c : cases) {
        CCurveNode left, right, middle;
        left.levelCode = c.left;
        right.levelCode = c.right;
        EXPECT_EQ(middle.SetLevelBetween(&left, &right), kKvOk);
        EXPECT_EQ(middle.levelCode, c.expected) << c.left << " " << c.right;
    }
    // The sampled whole turn above carries the same codes in list order.
    CountingCircle turn(1.0, 0.0, 2.0 * M_PI);
    Sampled whole;
    Sample(turn, 0.0, 2.0 * M_PI, 1e-2, whole);
    ASSERT_EQ(whole.status, kKvOk);
    std::vector<std::uint32_t> codes;
    for (const CCurveNode* n : whole.Nodes())
        codes.push_back(n->levelCode);
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes.front(), 0u);
    EXPECT_EQ(codes.back(), 0u);
    // Every inner code but the root's has its parent among the codes: the halvings form one tree.
    for (std::size_t i = 1; i + 1 < codes.size(); ++i) {
        const std::uint32_t c = codes[i];
        EXPECT_TRUE(c == 1 || std::find(codes.begin(), codes.end(), c / 2) != codes.end()) << c;
    }
}

// Linking and the span poles: dt Da / 3 from each end; no next node gives -1.
TEST(KvgCurveNodeListTest, NodesLinkAndGiveTheirHermitePoles) {
    CountingCircle circle(2.0, 0.0, 2.0);
    CCurveNode* a = new CCurveNode;
    CCurveNode* b = new CCurveNode;
    CCurveNode* m = new CCurveNode;
    EXPECT_EQ(a->Link(b, 1), kKvOk);
    EXPECT_EQ(b->Link(m, 0), kKvOk);
    EXPECT_EQ(a->Link(m, 2), static_cast<KvStatus>(-1));
    EXPECT_EQ(a->next, m);
    EXPECT_EQ(m->previous, a);
    EXPECT_EQ(m->next, b);
    EXPECT_EQ(b->previous, m);
    a->parameter = 0.0;
    m->parameter = 1.5;
    b->parameter = 2.0;
    KvgArrayOfVector3d poles;
    const double tolerance = 1e-9;
    ASSERT_EQ(a->GetSpanPoles(&tolerance, circle, poles), kKvOk);
    ASSERT_EQ(poles.GetCount(), 4u);
    EXPECT_NEAR((poles[1] - KvgVector3d{2.0, 1.0, 0.0}).Length(), 0.0, 1e-15);
    const KvgVector3d pm{2.0 * std::cos(1.5), 2.0 * std::sin(1.5), 0.0};
    const KvgVector3d dm{-2.0 * std::sin(1.5), 2.0 * std::cos(1.5), 0.0};
    EXPECT_NEAR((poles[2] - (pm - 0.5 * dm)).Length(), 0.0, 1e-15);
    EXPECT_EQ(b->GetSpanPoles(&tolerance, circle, poles), static_cast<KvStatus>(-1));
    FreeCurveNodeList(a);
    FreeCurveNodeList(nullptr);
}

// A reversed range takes dt = 0: the whole turn backwards, whose chord is null, is accepted on its end samples.
TEST(KvgCurveNodeListTest, AReversedRangeTakesNoParameterStep) {
    CountingCircle turn(1.0, 0.0, 2.0 * M_PI);
    Sampled back;
    Sample(turn, 2.0 * M_PI, 0.0, 1e-6, back);
    ASSERT_NE(back.head, nullptr);
    EXPECT_EQ(back.Nodes().size(), 2u);
    EXPECT_EQ(turn.evaluations, 2);
}

// Tolerances that are not finite and above 0 are refused; a curve with a leap never passes the span test and
// ends at the deepest halving with -1; a failing evaluation inside the subdivision is returned. None of them
// hands out a list or a B-spline (and none leaves a node behind: the sanitized build checks for leaks).
TEST(KvgCurveNodeListTest, BadInputEndsWithAStatusAndNoList) {
    CountingCircle circle(1.0, 0.0, 1.0);
    for (double tolerance :
         {0.0, -1e-6, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Sampled s;
        Sample(circle, 0.0, 1.0, tolerance, s);
        EXPECT_EQ(s.status, kKvInvalidInput) << tolerance;
        EXPECT_EQ(s.head, nullptr);
        EXPECT_EQ(s.bspline.Get(), nullptr);
    }
    EXPECT_EQ(circle.evaluations, 0);

    const struct {
        bool jumps;
        KvStatus expected;
    } cases[] = {{true, static_cast<KvStatus>(-1)}, {false, kKvCompute3D}};
    for (const auto& c : cases) {
        BrokenCircle broken(c.jumps);
        Sampled s;
        Sample(broken, 0.0, 3.0, 1e-6, s);
        EXPECT_EQ(s.status, c.expected) << c.jumps;
        EXPECT_EQ(s.head, nullptr);
        EXPECT_EQ(s.bspline.Get(), nullptr);
    }
}

// The rational quarter circle of asy_curves_exact.prc (degree 2, knots 0, 0, 0, 1, 1, 1, middle weight
// 1 / sqrt(2)) sampled at 1e-6 times its radius stays within that of the circle it is.
TEST(KvgCurveNodeListTest, TheQuarterCircleOfAFileStaysOnItsCircle) {
    const TestLibraryCurve arc(MakeFileQuarterCircle(), 0.0, 1.0);
    const KvgVector3d centre = kFileQuarterCircleCentre;
    const double radius = kFileQuarterCircleRadius;
    const double tolerance = 1e-6 * radius;
    Sampled s;
    Sample(arc, 0.0, 1.0, tolerance, s);
    ASSERT_EQ(s.status, kKvOk);
    ExpectHermiteForm(s);
    double worst = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const KvgVector3d d = At(*s.bspline, i / 1000.0) - centre;
        worst = std::max(worst, std::hypot(std::hypot(d.x, d.y) - radius, d.z));
    }
    EXPECT_LE(worst, tolerance);
}

} // namespace
