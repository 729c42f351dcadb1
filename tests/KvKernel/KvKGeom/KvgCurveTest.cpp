// The curve base: evaluation through mapping and placement, shape tests, boxes, projection, range and frame
// changes, and the statuses of curves that lack a primitive or a mapping.
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgParamFactory.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "support/TestCircleCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = M_PI;

// Compares component by component, so tol bounds each coordinate and not the length of the
// difference. A tol of 0.0, as the unit-scale clone test passes, accepts only equal components.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The local twisted cubic (s, s^2, s^3): every derivative has a z component.
class TwistedCubic : public KvgCurve {
public:
    // The range arguments are ignored, so s is taken as it comes. The clamping to the user
    // interval has to happen before a local primitive is called.
    KvStatus EvaluateLocal(double s, double, bool, KvgVector3d& local) const override {
        local = KvgVector3d{s, s * s, s * s * s};
        return kKvOk;
    }
    // Fills order + 1 vectors, the point first, so out needs that much room. The third derivative
    // of a cubic is constant and orders above 3 are written as zero vectors.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const override {
        const KvgVector3d table[4] = {
            {s, s * s, s * s * s}, {1.0, 2.0 * s, 3.0 * s * s}, {0.0, 2.0, 6.0 * s}, {0.0, 0.0, 6.0}};
        for (int k = 0; k <= order; ++k)
            out[k] = k < 4 ? table[k] : KvgVector3d{};
        return kKvOk;
    }
};

// A circle of radius r in the XY plane, plain mapping a t + b over the user interval.
std::unique_ptr<TestCircleCurve> PlainCircle(const KvgInterval& user, double radius = 1.0, double a = 1.0,
                                             double b = 0.0, double height = 0.0) {
    // The own angle is a t + b: with a = 3 and b = 1, the user parameter 0.3 lies at the angle
    // 1.9. The height moves the circle along the local z axis.
    auto c = std::make_unique<TestCircleCurve>(radius, height);
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so
    // compiles only in functions that return void.
    EXPECT_EQ(c->SetParam1d(KvgParam1d(user, a, b)), kKvOk);
    return c;
}

// A circle with a periodic mapping of period 2 pi (a = 1) over the user interval.
std::unique_ptr<TestCircleCurve> PeriodicCircle(const KvgInterval& user, double radius = 1.0) {
    auto c = std::make_unique<TestCircleCurve>(radius);
    KvgPeriodicParam1d mapping(KvgInterval(0.0, 2.0 * kPi), 0.0, 2.0 * kPi);
    // The mapping is built over one full period first and then given the wanted user interval,
    // which may be shorter than the period or run past 2 pi, as the arc of the box test does up to
    // 9 pi/4.
    EXPECT_EQ(mapping.SetInterval(user), kKvOk);
    EXPECT_EQ(c->SetParam1d(mapping), kKvOk);
    return c;
}

// By default a t outside the user interval is clamped. Tests that sample past the ends therefore
// compare end points unless they pass noRangeCheck. A failed evaluation is recorded as a test
// failure, but the caller still goes on with the returned p.
KvgVector3d At(const KvgCurve& c, double t, bool noRangeCheck = false) {
    KvgVector3d p;
    EXPECT_EQ(c.Evaluate(t, 1e-12, noRangeCheck, p), kKvOk);
    return p;
}

TEST(CurveEvaluation, RangeCheckClampsAndNoRangeCheckExtends) {
    auto c = PlainCircle(KvgInterval(0.0, 1.0));
    ExpectNear(At(*c, 1.5), KvgVector3d{std::cos(1.0), std::sin(1.0), 0.0}, 1e-15, "clamped to 1");
    ExpectNear(At(*c, 1.5, true), KvgVector3d{std::cos(1.5), std::sin(1.5), 0.0}, 1e-15, "evaluated at 1.5");
    KvgVector3d d[2];
    // The parameter -0.5 clamps to 0, where the unit circle has the point (1, 0, 0). Order 1
    // writes two vectors, which is the size of d.
    ASSERT_EQ(c->EvaluateDerivatives(-0.5, 1, 1e-12, false, d, true, 0), kKvOk);
    ExpectNear(d[0], KvgVector3d{1.0, 0.0, 0.0}, 1e-15, "derivatives clamp too");
}

// The chain rule of the mapping, then the placement's scale and mirror on the derivatives.
TEST(CurveEvaluation, ChainRuleAndPlacementScaleTable) {
    struct Case {
        const char* name;
        double a;
        KvgVector3d scale;
        KvgVector3d factor[3]; // expected derivative k = factor[k-1] (componentwise) times the local one
    };
    // Each factor is a^k times the placement's scale. In the last row order 2 gives (-0.5)^2 =
    // 0.25, and -0.25 in z through the mirror; order 3 gives -0.125, and +0.125 in z. The scale
    // itself enters once at each order, so "scale 2" stays at 2 while "a = 2" grows to 8.
    const Case cases[] = {
        {"a = 2", 2.0, {1, 1, 1}, {{2, 2, 2}, {4, 4, 4}, {8, 8, 8}}},
        {"scale 2", 1.0, {2, 2, 2}, {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}},
        {"mirror", 1.0, {1, 1, -1}, {{1, 1, -1}, {1, 1, -1}, {1, 1, -1}}},
        {"a = -0.5 and mirror", -0.5, {1, 1, -1}, {{-0.5, -0.5, 0.5}, {0.25, 0.25, -0.25}, {-0.125, -0.125, 0.125}}},
    };
    for (const Case& k : cases) {
        TwistedCubic c;
        EXPECT_EQ(c.SetParam1d(KvgParam1d(KvgInterval(-2.0, 2.0), k.a, 0.1)), kKvOk);
        EXPECT_EQ(c.SetTransform(KvgTransform(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, &k.scale)),
                  kKvOk);
        // Inside [-2, 2], so no clamping disturbs the comparison. With a = 2 the own parameter is
        // 2 * 0.7 + 0.1 = 1.5, with a = -0.5 it is -0.25.
        const double t = 0.7;
        const double s = k.a * t + 0.1;
        KvgVector3d local[4], d[4];
        // The local derivatives at s are the reference: they know nothing of the mapping or the
        // placement, so both effects must come from the factors alone.
        EXPECT_EQ(c.EvaluateLocalDerivatives(s, 3, true, 0.0, false, local), kKvOk);
        ASSERT_EQ(c.EvaluateDerivatives(t, 3, 1e-12, false, d, true, 0), kKvOk) << k.name;
        // The point takes the scale but no power of a. The placement has its origin at zero and
        // the unit axes, so nothing else changes it.
        ExpectNear(d[0], KvgVector3d{k.scale.x * local[0].x, k.scale.y * local[0].y, k.scale.z * local[0].z}, 1e-14,
                   k.name);
        for (int i = 1; i <= 3; ++i) {
            const KvgVector3d& f = k.factor[i - 1];
            ExpectNear(d[i], KvgVector3d{f.x * local[i].x, f.y * local[i].y, f.z * local[i].z}, 1e-13,
                       std::string(k.name) + " order " + std::to_string(i));
        }
    }
}

TEST(CurveShape, ClosedAndPeriodicTable) {
    // An arc of radius r over the angle th: ends 0.4 apart, middle 0.3 from the start.
    const double th = 4.0 * std::acos(2.0 / 3.0);
    // The chord over an angle w is 2 r sin(w / 2). Start to middle spans th / 2, so 2 r sin(th /
    // 4) = 2 * 0.15 = 0.3. Start to end is 2 r sin(th / 2) = 0.6 * cos(th / 4) = 0.6 * 2/3 = 0.4.
    // Changing th or r alone breaks both distances.
    const double r = 0.15 / std::sin(th / 4.0);
    std::unique_ptr<KvgCurve> segment;
    {
        KvgLine* line = nullptr;
        ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{}, KvgVector3d{1, 2, 3}, 3, &line), kKvOk);
        // CreateThroughPoints hands back a raw pointer, which the unique_ptr takes over so that
        // the line is freed at the end of the test.
        segment.reset(line);
    }
    struct Case {
        const char* name;
        const KvgCurve* curve;
        // A null pointer leaves the choice of tolerance to the curve. The row that needs its own
        // value points at a local variable, which must live as long as the table.
        const double* tolerance;
        bool closed;
        bool periodic;
    };
    const double half = 0.5;
    auto full = PlainCircle(KvgInterval(0.0, 2.0 * kPi));
    auto fullPeriodic = PeriodicCircle(KvgInterval(0.0, 2.0 * kPi));
    auto halfCircle = PlainCircle(KvgInterval(0.0, kPi));
    auto point = PlainCircle(KvgInterval(0.0, 1.0), 0.0);
    auto arc = PlainCircle(KvgInterval(0.0, th), r);
    // Ends that meet are not enough for a closed curve: the middle must also lie away from the
    // start. That is why the zero-radius circle is open, and why the arc is open at 0.5, where
    // both 0.4 and 0.3 fall within the tolerance. The full circle is periodic even with a plain
    // mapping, so the mapping's class does not decide the answer.
    const Case cases[] = {
        {"full circle", full.get(), nullptr, true, true},
        {"full circle, periodic mapping", fullPeriodic.get(), nullptr, true, true},
        {"half circle", halfCircle.get(), nullptr, false, false},
        {"segment", segment.get(), nullptr, false, false},
        {"start, middle and end together", point.get(), nullptr, false, false},
        {"ends 0.4 apart, middle 0.3 away, tolerance 0.5", arc.get(), &half, false, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.curve->IsClosed(k.tolerance), k.closed) << k.name;
        EXPECT_EQ(k.curve->IsPeriodic(k.tolerance), k.periodic) << k.name;
    }
    // The arc's numbers are what the case says.
    KvgVector3d p0, p1;
    // Guards the table above: if the arc's distances drifted past 0.5, its row would still expect
    // false but for another reason.
    EXPECT_EQ(arc->GetEndPoints(p0, p1), kKvOk);
    EXPECT_NEAR((p0 - p1).Length(), 0.4, 1e-12);
    EXPECT_NEAR((p0 - At(*arc, th / 2.0)).Length(), 0.3, 1e-12);
}

TEST(CurveShape, DegenerateOnlyForAPointCurve) {
    // Radius 0 at height 5 puts the whole curve on the point (0, 0, 5), so a curve can be
    // degenerate away from the origin.
    auto point = PlainCircle(KvgInterval(0.0, 1.0), 0.0, 1.0, 0.0, 5.0);
    EXPECT_TRUE(point->IsDegenerate());
    KvgVector3d p, t, n, b;
    double curvature = 0.0;
    // A point has no tangent, so no frame can be built and the call must fail instead of returning
    // made-up axes.
    EXPECT_EQ(ComputeCurveFrenetFrame(*point, 0.5, 1e-12, false, true, p, t, n, b, curvature), kKvSevere);
    // A radius of 1e-3 is small but still a curve, so it must not count as a point.
    EXPECT_FALSE(PlainCircle(KvgInterval(0.0, 1.0), 1e-3)->IsDegenerate());
    EXPECT_FALSE(KvgCurve().IsDegenerate()); // nothing to evaluate
}

TEST(CurveShape, InPlaneComparesSquaredDistances) {
    struct Case {
        double height;
        double tolerance;
        bool inPlane;
    };
    // A tolerance of 0 still accepts an exact zero distance, while 1e-14 is already too far. The
    // third row lets the same height pass once the tolerance of 1e-13 exceeds it.
    const Case cases[] = {{0.0, 0.0, true}, {1e-14, 0.0, false}, {1e-14, 1e-13, true}, {1e-3, 1e-4, false}};
    for (const Case& k : cases) {
        auto c = PlainCircle(KvgInterval(0.0, 2.0 * kPi), 2.0, 1.0, 0.0, k.height);
        // Starts as the wrong answer, so a call that returns kKvOk without writing the flag fails
        // the test.
        bool inPlane = !k.inPlane;
        // The plane is given by a point well away from the circle and by a normal of length 3, so
        // neither has to be at the centre or of unit length.
        ASSERT_EQ(c->IsInPlane(KvgVector3d{5, -3, 0}, KvgVector3d{0, 0, 3}, k.tolerance, inPlane), kKvOk);
        EXPECT_EQ(inPlane, k.inPlane) << "height " << k.height << " tolerance " << k.tolerance;
    }
}

TEST(CurveBoxes, SegmentAndPlacedArc) {
    KvgLine* made = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{}, KvgVector3d{1, 2, 3}, 3, &made), kKvOk);
    std::unique_ptr<KvgLine> segment(made);
    KvBoundingBox box;
    ASSERT_EQ(segment->GetBoundingBox(nullptr, box), kKvOk);
    ExpectNear(box.min, KvgVector3d{0, 0, 0}, 1e-14, "segment min");
    ExpectNear(box.max, KvgVector3d{1, 2, 3}, 1e-14, "segment max");

    // A periodic quarter-to-five-quarters arc crosses the seam: two own spans, one box around both, placed.
    auto arc = PeriodicCircle(KvgInterval(kPi / 2.0, 5.0 * kPi / 4.0 + kPi), 2.0);
    // The scale turns the radius 2 into 6 before the origin (10, 0, 0) is added, so x runs from 10
    // - 6 = 4 to 10 + 6 = 16. The x maximum lies at the angle 2 pi, just where the two spans meet,
    // and is lost if either span is left out of the union wrongly.
    const KvgVector3d scale{3, 3, 3};
    EXPECT_EQ(
        arc->SetTransform(KvgTransform(KvgVector3d{10, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, &scale)),
        kKvOk);
    ASSERT_EQ(arc->GetBoundingBox(nullptr, box), kKvOk);
    // Angles pi/2 .. 9 pi/4: x reaches -6 and +6 (through 2 pi), y reaches +6 and -6.
    ExpectNear(box.min, KvgVector3d{4, -6, 0}, 1e-12, "arc min");
    ExpectNear(box.max, KvgVector3d{16, 6, 0}, 1e-12, "arc max");
}

TEST(CurveProjection, ClampCutAndSeamTable) {
    const double sqrt5 = std::sqrt(5.0);
    // The unique_ptr makes a row movable but not copyable, so the vector is filled with push_back;
    // an initializer list for the vector would have to copy its rows.
    struct Case {
        const char* name;
        std::unique_ptr<TestCircleCurve> curve;
        KvgVector3d point;
        bool clamp;
        std::vector<double> parameters; // expected, nearest first
        std::vector<double> distances;
    };
    // The angle is about 5.01. It is pi/2 - 0.3 = 1.27 away from 2 pi but pi/2 + 0.3 = 1.87 away
    // from pi, so on a periodic curve the nearer end of [0, pi] is 0, reached across the seam.
    const double off = 3.0 * kPi / 2.0 + 0.3; // a point below the X axis, nearer the angle 2 pi
    std::vector<Case> cases;
    // The solutions on the full circle are 3 pi/2 at distance 1 and pi/2 at distance 3. The first
    // is moved to pi, and its distance is then measured anew from (-1, 0, 0): sqrt(1 + 4) =
    // sqrt(5). It is still the nearer one and stays first.
    cases.push_back({"3 pi/2 on [0, pi], periodic, clamped to the end pi",
                     PeriodicCircle(KvgInterval(0.0, kPi)),
                     KvgVector3d{0, -2, 0},
                     true,
                     {kPi, kPi / 2.0},
                     {sqrt5, 3.0}});
    // The nearest solution moves to 0, the point (1, 0, 0). The opposite solution off - pi is
    // about 1.87, lies within [0, pi] and keeps its distance 2 + 1 = 3.
    cases.push_back({"below the arc nearer 2 pi, clamped to 0",
                     PeriodicCircle(KvgInterval(0.0, kPi)),
                     2.0 * KvgVector3d{std::cos(off), std::sin(off), 0},
                     true,
                     {0.0, off - kPi},
                     {(2.0 * KvgVector3d{std::cos(off), std::sin(off), 0} - KvgVector3d{1, 0, 0}).Length(), 3.0}});
    // Without a period there is no way round the seam: 3 pi/2 is simply above the range and goes
    // to its upper end.
    cases.push_back({"plain arc, clamped into [0, pi]",
                     PlainCircle(KvgInterval(0.0, kPi)),
                     KvgVector3d{0, -2, 0},
                     true,
                     {kPi, kPi / 2.0},
                     {sqrt5, 3.0}});
    cases.push_back({"no clamp: the out-of-range solution after pi/2 is cut",
                     PlainCircle(KvgInterval(0.0, kPi)),
                     KvgVector3d{0, 2, 0},
                     false,
                     {kPi / 2.0},
                     {1.0}});
    // The nearest solution pi/2 is below the range. The farther one, 3 pi/2 = 4.71, lies inside
    // [pi, 6] but is dropped too, because the list is cut at the first solution out of range, not
    // filtered one by one.
    cases.push_back({"no clamp: a first solution out of range cuts everything",
                     PlainCircle(KvgInterval(kPi, 6.0)),
                     KvgVector3d{0, 2, 0},
                     false,
                     {},
                     {}});
    // The angles 0 and 2 pi are the same point but two different parameters of the closed range,
    // so both are reported, with equal distances.
    cases.push_back({"seam solution at both ends",
                     PeriodicCircle(KvgInterval(0.0, 2.0 * kPi)),
                     KvgVector3d{2, 0, 0},
                     false,
                     {0.0, 2.0 * kPi, kPi},
                     {1.0, 1.0, 3.0}});
    for (const Case& k : cases) {
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(k.curve->ProjectPointAll(nullptr, k.point, k.clamp, nullptr, 1e-9, false, list), kKvOk) << k.name;
        // Must be fatal: the loop below indexes the expected vectors with the list's count.
        ASSERT_EQ(list.GetCount(), k.parameters.size()) << k.name;
        for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
            const KvgCurveProjection& r = list[static_cast<int>(i)];
            EXPECT_NEAR(r.parameter, k.parameters[i], 1e-12) << k.name << " record " << i;
            EXPECT_NEAR(r.distance, k.distances[i], 1e-12) << k.name << " record " << i;
            // The stored point has to agree with the curve at the stored parameter, which also
            // holds clamped records to the moved point and not to the original solution.
            ExpectNear(r.point, At(*k.curve, r.parameter), 1e-12, k.name);
            EXPECT_EQ(r.kind, 0u);
        }
    }
}

TEST(CurveProjection, RefinedAndWithinDistance) {
    auto c = PeriodicCircle(KvgInterval(0.0, 2.0 * kPi), 1.0);
    const KvgVector3d p{0.5, 1.5, 0.0};
    // The same list serves all three calls. The count drops from 2 to 1 between them, so a call
    // has to replace the earlier records and not append to them.
    KvgArrayOfCurveProjection list;
    // A limit not above the precision: the plain list, nothing limited (the far point is 2.58 away).
    ASSERT_EQ(c->ProjectPointAllRefined(nullptr, p, 0.1, 0.05, nullptr, false, list), kKvOk);
    // The point is sqrt(2.5) = 1.58 from the centre, so the solutions are 0.58 and 2.58 away. The
    // precision 0.1 is above the limit 0.05 here, and both remain although both exceed 0.05.
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_GT(list[1].distance, 2.5);
    // Refined with a limit of 1: the far solution goes.
    ASSERT_EQ(c->ProjectPointAllRefined(nullptr, p, 1e-10, 1.0, nullptr, false, list), kKvOk);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_NEAR(list[0].parameter, std::atan2(1.5, 0.5), 1e-9);
    EXPECT_NEAR(list[0].distance, std::sqrt(2.5) - 1.0, 1e-12);
    ASSERT_EQ(c->ProjectPointAllWithinDistance(nullptr, p, 1e-10, 1.0, nullptr, false, list), kKvOk);
    // Gives the same single record as the refined call with the same precision and limit: 0.58 is
    // within 1, 2.58 is not.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_NEAR(list[0].distance, std::sqrt(2.5) - 1.0, 1e-12);
}

TEST(CurveRange, ExtendRestrictAndLengths) {
    auto c = PeriodicCircle(KvgInterval(0.0, kPi));
    // The added interval is a full period long. The plain union [0, 5 pi/2] would be longer than 2
    // pi, so the result is the added interval itself, and the old start 0 is given up.
    ASSERT_EQ(c->ExtendRange(KvgInterval(kPi / 2.0, 5.0 * kPi / 2.0), nullptr), kKvOk);
    KvgInterval r;
    EXPECT_EQ(c->GetRange(r), kKvOk);
    EXPECT_NEAR(r.min, kPi / 2.0, 1e-15);
    EXPECT_NEAR(r.max, 5.0 * kPi / 2.0, 1e-15);
    // Within the range nothing changes; a shorter interval across the end grows by the part outside.
    ASSERT_EQ(c->ExtendRange(KvgInterval(kPi, 2.0 * kPi), nullptr), kKvOk);
    EXPECT_EQ(c->GetRange(r), kKvOk);
    EXPECT_NEAR(r.min, kPi / 2.0, 1e-15);

    auto plain = PlainCircle(KvgInterval(0.0, 1.0));
    // A plain mapping has no such bound, so the range becomes the union of [0, 1] and [-1, 0.5].
    // The end 1 stays because the new interval ends before it.
    ASSERT_EQ(plain->ExtendRange(KvgInterval(-1.0, 0.5), nullptr), kKvOk);
    EXPECT_EQ(plain->GetRange(r), kKvOk);
    EXPECT_EQ(r.min, -1.0);
    EXPECT_EQ(r.max, 1.0);
    ASSERT_EQ(plain->RestrictRange(KvgInterval(0.0, 0.5)), kKvOk); // the base's 22 notification counts as success
    EXPECT_EQ(plain->GetRange(r), kKvOk);
    EXPECT_EQ(r.max, 0.5);

    double length = 0.0;
    ASSERT_EQ(PlainCircle(KvgInterval(0.0, kPi / 2.0))->ApproximateLength(KvgInterval(0.0, kPi / 2.0), 1e-9, length),
              kKvOk);
    EXPECT_NEAR(length, 1.5703926303627445, 1e-15);
    // The length is the sum of 20 equal chords. Each spans pi/40 and measures 2 sin(pi/80), which
    // gives 1.57039, slightly less than the true pi/2 = 1.57080. Comparing with pi/2 would fail at
    // this tolerance.
    EXPECT_NEAR(length, 20.0 * 2.0 * std::sin(kPi / 80.0), 1e-15);
    // The direction is kept at its length 5, so the parameter does not measure length: the
    // interval from -1 to 2 covers 3 * 5 = 15.
    KvgLine line(KvgVector3d{1, 1, 1}, KvgVector3d{3, 4, 0}, 3);
    ASSERT_EQ(line.ApproximateLength(KvgInterval(-1.0, 2.0), 1e-9, length), kKvOk);
    EXPECT_NEAR(length, 15.0, 1e-12);
}

TEST(CurveRange, IntervalUnion) {
    struct Case {
        KvgInterval target, operand, result;
        KvStatus status;
    };
    // An interval with min above max counts as empty. An empty operand leaves the target alone and
    // an empty target takes over the operand. If both are empty the status is kKvSevere and the
    // target becomes {1, -1}, whatever it held. Otherwise the result spans both, including the gap
    // between 1 and 2 in the first row.
    const Case cases[] = {
        {{0, 1}, {2, 3}, {0, 3}, kKvOk},       {{0, 1}, {3, 2}, {0, 1}, kKvOk},   {{1, -1}, {2, 3}, {2, 3}, kKvOk},
        {{5, -5}, {3, 2}, {1, -1}, kKvSevere}, {{-1, 4}, {0, 1}, {-1, 4}, kKvOk},
    };
    for (const Case& k : cases) {
        // Add changes its object, so it works on a copy of the const table entry.
        KvgInterval i = k.target;
        EXPECT_EQ(i.Add(k.operand), k.status);
        EXPECT_EQ(i.min, k.result.min);
        EXPECT_EQ(i.max, k.result.max);
    }
    KvgArrayOfCurveProjection list;
    // The oversized request must throw before any storage is taken; the capacity check after it
    // proves that the list is unchanged.
    EXPECT_THROW(list.Reserve(0x2222223u), KvStrongAssertFailed);
    EXPECT_EQ(list.GetCapacity(), 0u);
}

TEST(CurveRange, CurvatureRadius) {
    double radius = 0.0;
    KvgLine line(KvgVector3d{}, KvgVector3d{1, 2, 3}, 3);
    ASSERT_EQ(line.ComputeCurvatureRadius(0.3, false, radius), kKvOk);
    // A straight line has no finite radius, so the call succeeds and reports exactly this value in
    // its place.
    EXPECT_EQ(radius, 10000.0);
    // The mapping factor a = 3 changes the speed along the circle but not its shape, so the radius
    // is only 2.5 times the placement's scale 2, that is 5.
    auto c = PlainCircle(KvgInterval(0.0, 2.0 * kPi), 2.5, 3.0);
    const KvgVector3d scale{2, 2, 2};
    EXPECT_EQ(c->SetTransform(KvgTransform(KvgVector3d{}, KvgVector3d{0, 1, 0}, KvgVector3d{0, 0, 1}, &scale)), kKvOk);
    ASSERT_EQ(c->ComputeCurvatureRadius(0.3, false, radius), kKvOk);
    EXPECT_NEAR(radius, 5.0, 1e-12);
}

// The clone has unit scale with the X factor folded into its size: a mirror stays a mirror, and a curve whose
// parameter runs with its length reports the factor its parameter was scaled by.
TEST(CurveFrame, CloneWithUnitScaleTable) {
    struct Case {
        const char* name;
        KvgVector3d scale;
        bool line;
        KvgVector3d cloneScale;
        bool scaled;
        double factor;
    };
    // In the mirrored row 1.5 goes into the size, so the radius 1.5 becomes 2.25 and the height
    // 0.75 becomes 1.125, while the sign stays in the scale as (1, 1, -1). In the last row the
    // factor is expected to keep the caller's value -7, since nothing is folded; the flag is still
    // written.
    const Case cases[] = {
        {"circle, scale 2", {2, 2, 2}, false, {1, 1, 1}, false, 1.0},
        {"mirrored circle with a height", {1.5, 1.5, -1.5}, false, {1, 1, -1}, false, 1.0},
        {"line, scale 2: parameter scaled", {2, 2, 2}, true, {1, 1, 1}, true, 2.0},
        {"unit scale: nothing to fold", {1, 1, 1}, false, {1, 1, 1}, false, -7.0},
    };
    for (const Case& k : cases) {
        std::unique_ptr<KvgCurve> curve;
        if (k.line)
            curve.reset(new KvgLine(KvgVector3d{1, 2, 3}, KvgVector3d{0, 3, 4}, KvgInterval(-2, 5), 3));
        else
            curve = PlainCircle(KvgInterval(0.0, 2.0 * kPi), 1.5, 1.0, 0.0, 0.75);
        KvgTransform placed(KvgVector3d{1, -2, 4}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0}, &k.scale);
        EXPECT_EQ(curve->SetTransform(placed), kKvOk);
        KvgCurve* made = nullptr;
        // Both outputs start with values that show whether they were written: the flag as the
        // opposite of the expected answer, the factor as -7.
        bool scaled = !k.scaled;
        double factor = -7.0;
        ASSERT_EQ(curve->CloneWithUnitScale(&made, scaled, factor), kKvOk) << k.name;
        std::unique_ptr<KvgCurve> clone(made);
        // The clone comes back with no references counted, so the unique_ptr above is its only
        // owner.
        EXPECT_EQ(made->GetReferenceCount(), 0u);
        EXPECT_EQ(scaled, k.scaled) << k.name;
        EXPECT_EQ(factor, k.factor) << k.name;
        const KvgVector3d s = clone->GetTransform().GetScale();
        ExpectNear(s, k.cloneScale, 0.0, k.name);
        // The circle's range starts at 0, so -1 is clamped there on both curves; on the line,
        // whose range is [-2, 5], all four values are inside. For the scaled line the clone is
        // read at twice the parameter, for example at 9 for t = 4.5.
        for (double t : {-1.0, 0.3, 2.0, 4.5}) {
            const double tc = k.scaled ? t * k.factor : t;
            ExpectNear(At(*clone, tc), At(*curve, t), 1e-12, k.name);
        }
    }
}

// A circle whose local form is handed out as another test circle over the own span: the conversion then reverses
// it for a < 0, maps it onto the user interval, places it, scales the deviation and keeps the dimension.
class LocallyConvertedCircle : public TestCircleCurve {
public:
    using TestCircleCurve::TestCircleCurve;
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override {
        // The counters are mutable because the conversion is const. They let the test see how
        // often the local primitive was called and with which tolerance.
        ++spans;
        localTolerance = options.tolerance;
        auto* span = new TestCircleCurve(GetRadius(), GetHeight());
        // With a = 1 and b = 0 the span's parameter is the own angle itself. Bringing it back to
        // the user parameter is left to the caller, which also takes ownership of the span.
        EXPECT_EQ(span->SetParam1d(KvgParam1d(own, 1.0, 0.0)), kKvOk);
        // A made-up but nonzero deviation, so that the scaling applied by the caller can be
        // measured.
        deviation = 1e-7;
        *out = span;
        return kKvOk;
    }
    mutable int spans = 0;
    mutable double localTolerance = 0.0;
};

TEST(CurveConversion, LocalFormIsReversedReparameterizedAndPlaced) {
    struct Case {
        const char* name;
        double a;
        std::uint32_t dimension;
        bool interval;
    };
    const Case cases[] = {
        {"a > 0", 1.5, 3, false},
        {"a < 0", -0.75, 3, false},
        {"a < 0, sub-interval", -0.75, 3, true},
        {"2D curve", 2.0, 2, false},
    };
    for (const Case& k : cases) {
        LocallyConvertedCircle c(1.25, 0.5);
        const KvgInterval user(-1.0, 2.0);
        // With a = -0.75 the user interval [-1, 2] maps to the own values 1.05 down to -1.2. The
        // own span is [-1.2, 1.05] and runs against the user parameter, which is why it has to be
        // reversed.
        EXPECT_EQ(c.SetParam1d(KvgParam1d(user, k.a, 0.3)), kKvOk);
        if (k.dimension == 2) {
            EXPECT_EQ(c.SetDimension2d(), kKvOk);
        }
        const KvgVector3d scale{2, 2, -2};
        EXPECT_EQ(
            c.SetTransform(KvgTransform(KvgVector3d{1, 2, 3}, KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, &scale)),
            kKvOk);
        KvgBSplineOptions options;
        options.tolerance = 1e-3;
        KvgCurve* made = nullptr;
        double deviation = -1.0;
        const KvgInterval part(-0.5, 1.0);
        ASSERT_EQ(c.ConvertToBSpline(k.interval ? &part : nullptr, options, nullptr, &made, &deviation), kKvOk)
            << k.name;
        std::unique_ptr<KvgCurve> converted(made);
        EXPECT_EQ(c.spans, 1) << k.name;
        // The tolerance is divided by the scale's length over sqrt(3). For (2, 2, -2) that is
        // sqrt(12) / sqrt(3) = 2, so the local conversion must be asked for 5e-4 to keep 1e-3
        // after placement.
        EXPECT_NEAR(c.localTolerance, 1e-3 * std::sqrt(3.0) / scale.Length(), 1e-18) << k.name;
        // The way back uses the full length of the scale, sqrt(12) = 3.46, so 1e-7 is reported as
        // 3.46e-7.
        EXPECT_NEAR(deviation, 1e-7 * scale.Length(), 1e-20) << k.name;
        EXPECT_EQ(converted->GetDimension(), k.dimension) << k.name;
        const KvgInterval expected = k.interval ? part : user;
        KvgInterval range;
        EXPECT_EQ(converted->GetRange(range), kKvOk);
        EXPECT_NEAR(range.min, expected.min, 1e-15) << k.name;
        EXPECT_NEAR(range.max, expected.max, 1e-15) << k.name;
        // Nine samples including both ends, compared at equal parameters. A span that has the
        // right shape but was not reversed or reparameterized fails here.
        for (int i = 0; i <= 8; ++i) {
            const double t = expected.min + (expected.max - expected.min) * i / 8.0;
            ExpectNear(At(*converted, t), At(c, t), 1e-12, k.name);
        }
    }
}

TEST(CurveFrame, TransformComposesThePlacement) {
    auto c = PlainCircle(KvgInterval(0.0, 2.0 * kPi), 1.0);
    const KvgVector3d s{2, 2, 2};
    // The scale is passed apart from the placement and acts first. The local point (1, 0, 0)
    // becomes (2, 0, 0), turns onto the Y axis and is lifted to (0, 2, 5).
    ASSERT_EQ(c->Transform(KvgTransform(KvgVector3d{0, 0, 5}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0}), &s), kKvOk);
    ExpectNear(At(*c, 0.0), KvgVector3d{0, 2, 5}, 1e-14);
    ExpectNear(At(*c, kPi / 2.0), KvgVector3d{-2, 0, 5}, 1e-14);
}

// A class without local primitives passes 22 on, except where a fallback is named; a curve without a mapping
// answers 200.
TEST(CurveStatuses, MissingPrimitiveAndMissingMapping) {
    KvgCurve bare(3);
    EXPECT_EQ(bare.SetParam1d(KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0)), kKvOk);
    KvgVector3d p, q, d[3];
    KvBoundingBox box;
    KvgOrientedBox oriented;
    bool flag = false;
    EXPECT_EQ(bare.Evaluate(0.5, 1e-12, false, p), kKvUndefinedFct);
    EXPECT_EQ(bare.EvaluateDerivatives(0.5, 2, 1e-12, false, d, true, 0), kKvUndefinedFct);
    EXPECT_EQ(bare.GetEndPoints(p, q), kKvUndefinedFct);
    EXPECT_EQ(bare.GetBoundingBox(nullptr, box), kKvUndefinedFct);
    EXPECT_EQ(bare.GetOrientedBox(nullptr, oriented), kKvUndefinedFct);
    EXPECT_EQ(bare.IsInPlane(KvgVector3d{}, KvgVector3d{0, 0, 1}, 0.1, flag), kKvUndefinedFct);
    // These two return a plain bool and have no status to pass on, so a curve that cannot be
    // evaluated simply answers false.
    EXPECT_FALSE(bare.IsClosed());
    EXPECT_FALSE(bare.IsPeriodic(nullptr));
    KvgArrayOfCurveProjection list;
    // A record is put in first, so the count of 0 below shows that the projection empties the list
    // even when it finds nothing.
    list.Append(KvgCurveProjection{});
    EXPECT_EQ(bare.ProjectPointAll(nullptr, p, true, nullptr, 1e-9, false, list), kKvOk);
    EXPECT_EQ(list.GetCount(), 0u);
    // Restricting works without any local primitive, while extending the same curve does not: the
    // two are not symmetric for a bare curve.
    EXPECT_EQ(bare.RestrictRange(KvgInterval(0.0, 0.5)), kKvOk);
    EXPECT_EQ(bare.ExtendRange(KvgInterval(0.0, 2.0), nullptr), kKvUndefinedFct);
    KvgCurve* clone = nullptr;
    EXPECT_EQ(bare.Clone(&clone), kKvSevere);
    EXPECT_EQ(clone, nullptr);

    // No SetParam1d here. The missing mapping must be noticed before the missing primitive, or
    // these calls would answer kKvUndefinedFct like those above.
    KvgCurve unmapped(3);
    double length = 0.0;
    EXPECT_EQ(unmapped.Evaluate(0.5, 1e-12, false, p), kKvNullPointer);
    EXPECT_EQ(unmapped.EvaluateDerivatives(0.5, 1, 1e-12, false, d, true, 0), kKvNullPointer);
    EXPECT_EQ(unmapped.GetEndPoints(p, q), kKvNullPointer);
    EXPECT_EQ(unmapped.SetParamInterval(KvgInterval(0.0, 1.0)), kKvNullPointer);
    EXPECT_EQ(unmapped.SetAngleUnitDegrees(nullptr), kKvNullPointer);
    EXPECT_EQ(unmapped.Reverse(), kKvNullPointer);
    EXPECT_EQ(unmapped.Reparameterize(KvgInterval(0.0, 1.0)), kKvNullPointer);
    EXPECT_EQ(unmapped.RestrictRange(KvgInterval(0.0, 1.0)), kKvNullPointer);
    EXPECT_EQ(unmapped.ProjectPointAll(nullptr, p, true, nullptr, 1e-9, false, list), kKvNullPointer);
    EXPECT_EQ(unmapped.ApproximateLength(KvgInterval(0.0, 1.0), 1e-9, length), kKvNullPointer);
}

TEST(CurveBase, IdentityAndConstructionRules) {
    // Compares addresses: both functions must return the same object, not just equal transforms.
    EXPECT_EQ(&KvgCurve::IdentityTransform(), &KvgTransform::CurveIdentity());
    EXPECT_FALSE(KvgCurve(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 3).HasTransform());
    EXPECT_TRUE(KvgCurve(KvgVector3d{}, KvgVector3d{0, 1, 0}, KvgVector3d{1, 0, 0}, 3).HasTransform());
    // The test against the identity is exact: an origin of 1e-150 is enough for a transform, even
    // in z on a curve of dimension 2.
    EXPECT_TRUE(KvgCurve(KvgVector3d{0, 0, 1e-150}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 2).HasTransform());
    KvgCurve c(2);
    EXPECT_TRUE(c.IsKindOf(14300) && c.IsKindOf(12061) && c.IsKindOf(0) && !c.IsKindOf(14305));
    EXPECT_EQ(c.GetDimension(), 2u);
    EXPECT_TRUE(IsSamePoint(KvgVector3d{0, 0, 0}, KvgVector3d{-0.0, 0, 0}));
    // The square of 1e-300 underflows to zero, so a test by squared distance would call these
    // points the same. The comparison has to go by coordinates, where -0.0 still equals 0.0.
    EXPECT_FALSE(IsSamePoint(KvgVector3d{0, 0, 0}, KvgVector3d{0, 0, 1e-300}));
}

// A surface direction that follows a source curve takes the curve's mapping (identity clone) or, for the periodic
// kind, one period over the range of a periodic curve without a mapping; a and b and the interval are then those
// read.
TEST(CurveBase, SurfaceDirectionFollowsASourceCurve) {
    // Periodic and with a range of its own, but never given a mapping, so only the two overrides
    // can supply the period.
    class PeriodicWithoutMapping : public KvgCurve {
    public:
        KvStatus GetRange(KvgInterval& range) const override {
            range = KvgInterval(1.0, 4.0);
            return kKvOk;
        }
        bool IsPeriodic(const double*) const override { return true; }
    };
    // Chosen to differ from the mappings of the source curves, so the checks below can tell that
    // a, b and the interval come from here: the plain circle, for example, has a = 3 and b = 1.
    const KvgParam1d read(KvgInterval(0.5, 1.5), 2.0, -1.0);
    auto periodic = PeriodicCircle(KvgInterval(0.3, 0.3 + 2.0 * kPi));
    auto plain = PlainCircle(KvgInterval(0.0, 1.0), 1.0, 3.0, 1.0);
    const PeriodicWithoutMapping unmappedPeriodic;
    const KvgCurve unmapped;
    struct Case {
        const char* name;
        const KvgCurve* curve;
        std::uint32_t kind;
        std::uint32_t made; // 0: nothing made
        double periodStart;
        double period;
    };
    // When the curve has a mapping, its class wins over the requested kind, as the first two rows
    // show by asking for the other one. Without a mapping the kind decides: 14411 on a periodic
    // curve takes the range [1, 4] as a period of 3 starting at 1, and the remaining combinations
    // make nothing.
    const Case cases[] = {
        {"periodic mapping", periodic.get(), 14410, 14411, 0.3, 2.0 * kPi},
        {"plain mapping", plain.get(), 14411, 14410, 0.0, 0.0},
        {"periodic curve without a mapping", &unmappedPeriodic, 14411, 14411, 1.0, 3.0},
        {"periodic curve without a mapping, plain kind", &unmappedPeriodic, 14410, 0, 0.0, 0.0},
        {"no mapping, not periodic", &unmapped, 14411, 0, 0.0, 0.0},
    };
    for (const Case& k : cases) {
        KvgParam1d* out = nullptr;
        ASSERT_EQ(MakeSurfaceParam1d(read, k.kind, k.curve, 0.0, nullptr, true, &out), kKvOk) << k.name;
        std::unique_ptr<KvgParam1d> made(out);
        // Making nothing is not an error: the status is still kKvOk and only the null pointer
        // tells, so a caller has to test the pointer as well.
        if (k.made == 0) {
            EXPECT_EQ(out, nullptr) << k.name;
            continue;
        }
        ASSERT_NE(out, nullptr) << k.name;
        EXPECT_EQ(out->GetClassId(), k.made) << k.name;
        EXPECT_EQ(out->GetA(), 2.0) << k.name;
        EXPECT_EQ(out->GetB(), -1.0) << k.name;
        EXPECT_EQ(out->GetInterval().min, 0.5) << k.name;
        EXPECT_EQ(out->GetInterval().max, 1.5) << k.name;
        if (k.made == 14411) {
            const auto* p = static_cast<const KvgPeriodicParam1d*>(out);
            EXPECT_NEAR(p->GetPeriodStart(), k.periodStart, 1e-15) << k.name;
            EXPECT_NEAR(p->GetOwnPeriod(), k.period, 1e-15) << k.name;
        }
    }
}

} // namespace
