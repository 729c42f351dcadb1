/*
 * Checks the mappings own = a * t + b that lead from a user parameter to a curve's own parameter,
 * in plain, periodic and angle forms, and the factory that builds them by class id. Periodic
 * mappings also bring own values into one period, so an interval that crosses the seam becomes two
 * spans; Map and ExpectSpans collect and compare such lists in order. Wrapping is compared with
 * ElCLib, and round trips run over seeded random mappings. The tests share no mapping objects, so
 * they can run in any order.
 */
#include "KvKernel/KvKGeom/KvgAngleDegParam1d.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgParamFactory.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

#include <gtest/gtest.h>

#include <ElCLib.hxx>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

const double kPi = M_PI;
// Doubling is exact in binary floating point, so this is exactly twice kPi and exact comparisons
// with periods make sense.
const double kTwoPi = 2.0 * M_PI;

struct Deleter {
    // The mappings are held and deleted through the base class, which therefore needs a virtual
    // destructor.
    void operator()(KvgParam1d* p) const { delete p; }
};
using Owned = std::unique_ptr<KvgParam1d, Deleter>;

// Checks the status first and then returns whatever the list holds. Calls that expect a refusal
// ignore the result.
std::vector<KvgInterval> Map(const KvgParam1d& m, KvgInterval user, bool keepWhole = false, KvStatus expected = kKvOk) {
    KvgArrayOfInterval list;
    EXPECT_EQ(m.MapInterval(user, list, keepWhole), expected);
    std::vector<KvgInterval> out;
    for (int i = 0; i < int(list.GetCount()); ++i)
        out.push_back(list[i]);
    return out;
}

void ExpectSpans(const std::vector<KvgInterval>& got, const std::vector<KvgInterval>& want, double tol = 1e-14) {
    // Equal sizes must be sure before the loop indexes both vectors. Spans are matched by
    // position, so the order in which MapInterval reports them is part of what is tested.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].min, want[i].min, tol) << "span " << i;
        EXPECT_NEAR(got[i].max, want[i].max, tol) << "span " << i;
    }
}

TEST(KvgParam1d, ClassIdsAndKinds) {
    const KvgParam1d plain;
    const KvgPeriodicParam1d periodic({0, 1}, 0, 1);
    const KvgAngleParam1d angle({0, 1}, kPi, 0);
    const KvgAngleDegParam1d deg({0, 360});
    const KvgAngleRadParam1d rad({0, kTwoPi});
    // The kinds column lists a class's own id followed by its bases. 14413 and 14414 are siblings
    // under 14412, so neither counts as the other. The first two mappings are no angles but still
    // report a half turn of pi.
    const struct {
        const KvgParam1d* m;
        std::uint32_t id;
        std::vector<std::uint32_t> kinds;
        bool periodic, isAngle;
        double halfTurn;
    } cases[] = {
        {&plain, 14410, {14410}, false, false, kPi},
        {&periodic, 14411, {14411, 14410}, true, false, kPi},
        {&angle, 14412, {14412, 14411, 14410}, true, true, kPi},
        {&deg, 14413, {14413, 14412, 14411, 14410}, true, true, 180.0},
        {&rad, 14414, {14414, 14412, 14411, 14410}, true, true, kPi},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m->GetClassId(), c.id);
        // Runs over all five ids, so wrong positive answers are caught as well as missing ones.
        for (std::uint32_t id = 14410; id <= 14414; ++id) {
            const bool want = std::find(c.kinds.begin(), c.kinds.end(), id) != c.kinds.end();
            EXPECT_EQ(c.m->IsKindOf(id), want) << c.id << " is-a " << id;
        }
        EXPECT_FALSE(c.m->IsKindOf(0));
        EXPECT_EQ(c.m->GetPRCType(), 0u);
        EXPECT_EQ(c.m->IsPeriodic(), c.periodic);
        EXPECT_EQ(c.m->IsAngle(), c.isAngle);
        EXPECT_EQ(c.m->GetHalfTurn(), c.halfTurn);
        // Clone hands a new object to the caller, who deletes it; the id shows that the copy keeps
        // its derived class.
        KvgParam1d* copy = nullptr;
        ASSERT_EQ(c.m->Clone(&copy), kKvOk);
        EXPECT_EQ(copy->GetClassId(), c.id);
        delete copy;
    }
    EXPECT_EQ(deg.GetOwnPeriod(), 360.0);
    EXPECT_EQ(rad.GetOwnPeriod(), kTwoPi);
}

TEST(KvgParam1d, PlainMapping) {
    KvgParam1d m;
    EXPECT_EQ(m.MapParameter(5.0), 5.0);
    // The default mapping is the identity on an interval that ends at 12345. The excess of 1e-6 in
    // the next check is already outside, and the flag makes no difference as there is no period to
    // wrap by.
    EXPECT_TRUE(m.ContainsParameter(12345.0, false));
    EXPECT_FALSE(m.ContainsParameter(12345.000001, true));
    // A value no period could have shows that the refused GetPeriod leaves its argument untouched.
    double period = -1;
    EXPECT_EQ(m.GetPeriod(period), kKvSevere);
    EXPECT_EQ(period, -1);

    KvgParam1d p({1, 3}, -2.0, 1.0); // own = -2 t + 1: [-5, -1]
    // 2.5 maps to -4 and back; these numbers are exact in binary, so equality is fair.
    EXPECT_EQ(p.UnmapParameter(p.MapParameter(2.5)), 2.5);
    // A negative a swaps the ends: 1 goes to -1 and 3 to -5, yet the span comes out with min below
    // max.
    ExpectSpans(Map(p, {1, 3}), {{-5, -1}});
    KvgArrayOfInterval back;
    ASSERT_EQ(p.UnmapInterval({-5, -1}, back), kKvOk);
    EXPECT_EQ(back[0].min, 1.0);
    EXPECT_EQ(back[0].max, 3.0);
    // Own values are limited to the image [-5, -1], not to the user interval [1, 3].
    EXPECT_EQ(p.ClampOwnParameter(0.0), -1.0);
    EXPECT_EQ(p.ClampOwnParameter(-9.0), -5.0);
    EXPECT_EQ(p.Clamp(7.0, true), 3.0);
    EXPECT_EQ(p.Clamp(-7.0, false), 1.0);

    // Restriction must stay inside (with the relative margin).
    EXPECT_EQ(p.RestrictInterval({0.5, 2}), kKvSevere);
    // Both ends lie inside [1, 3], so the order alone causes this refusal.
    EXPECT_EQ(p.RestrictInterval({2, 1.5}), kKvSevere);
    EXPECT_EQ(p.RestrictInterval({1.5, 3 + 1e-12}), kKvOk);

    double f = 0;
    // A plain mapping has no angle to convert: the call succeeds with factor 1 and leaves a as it
    // was.
    EXPECT_EQ(p.SetAngleUnit(180.0, &f), kKvOk);
    EXPECT_EQ(f, 1.0);
    EXPECT_EQ(p.GetA(), -2.0);
}

TEST(KvgParam1d, ReverseAndReparameterize) {
    KvgParam1d m({1, 3}, 2.0, 0.5);
    const double own1 = m.MapParameter(1), own3 = m.MapParameter(3);
    // Reversing replaces t by 1 + 3 - t. Own = 2 t + 0.5 becomes -2 t + 8.5, so 1 now gives 6.5
    // and 3 gives 2.5; a second reversal restores both coefficients exactly.
    ASSERT_EQ(m.Reverse(), kKvOk);
    EXPECT_EQ(m.MapParameter(1), own3);
    EXPECT_EQ(m.MapParameter(3), own1);
    EXPECT_EQ(m.Reverse(), kKvOk);
    EXPECT_EQ(m.GetA(), 2.0);
    EXPECT_EQ(m.GetB(), 0.5);

    // Empty and reversed intervals are refused before anything changes, so a, b and the interval
    // keep their old values.
    EXPECT_EQ(m.Reparameterize({4, 4}), kKvSevere);
    EXPECT_EQ(m.GetA(), 2.0);
    EXPECT_EQ(m.GetInterval().min, 1.0);
    EXPECT_EQ(m.Reparameterize({5, 4}), kKvSevere);
    // The own values 2.5 and 6.5 stay at the ends while the interval becomes [10, 20]: a = 4 / 10
    // = 0.4 and b = 2.5 - 4 = -1.5. As 0.4 is not exact in binary, the ends are compared with
    // EXPECT_DOUBLE_EQ.
    ASSERT_EQ(m.Reparameterize({10, 20}), kKvOk);
    EXPECT_DOUBLE_EQ(m.MapParameter(10), own1);
    EXPECT_DOUBLE_EQ(m.MapParameter(20), own3);
    EXPECT_EQ(m.GetInterval().max, 20.0);
    // Nearly the same interval: nothing changes.
    ASSERT_EQ(m.Reparameterize({10 + 1e-12, 20}), kKvOk);
    EXPECT_EQ(m.GetInterval().min, 10.0);

    // A periodic mapping keeps its reference start right through both.
    KvgPeriodicParam1d p({0, kPi}, 0, kTwoPi);
    EXPECT_EQ(p.Reverse(), kKvOk);
    // The reference start is the smaller own end of the interval. After the reversal own = pi - t,
    // so it comes from t = pi instead of t = 0.
    EXPECT_EQ(p.GetReferenceStart(), 0.0);
    EXPECT_NEAR(p.MapParameter(kPi), 0.0, 1e-15);
    EXPECT_NEAR(p.UnmapParameter(0.5), kPi - 0.5, 1e-14);
}

TEST(KvgPeriodicParam1d, MapIntervalSpans) {
    const KvgPeriodicParam1d m({0, kTwoPi}, 0, kTwoPi);
    // 7 lies past the seam at about 6.283, so the image is cut there and the rest starts again at
    // 0, up to about 0.717.
    ExpectSpans(Map(m, {3, 7}), {{3, kTwoPi}, {0, 7 - kTwoPi}});
    // A whole period that begins at the seam stays one span, with no empty second one.
    ExpectSpans(Map(m, {0, kTwoPi}), {{0, kTwoPi}});
    ExpectSpans(Map(m, {1, 2}), {{1, 2}});
    ExpectSpans(Map(m, {-1, 1}), {{kTwoPi - 1, kTwoPi}, {0, 1}});
    // Longer than one period by 1e-9 is already too long, as the image would cover part of the
    // period twice.
    Map(m, {0, kTwoPi + 1e-9}, false, kKvInvalidInput);

    KvgPeriodicParam1d r({0, kTwoPi}, 0, kTwoPi);
    EXPECT_EQ(r.Reverse(), kKvOk); // own = -t + 2 pi
    ExpectSpans(Map(r, {1, 2}), {{kTwoPi - 2, kTwoPi - 1}});
    // The user ends give own values 1 and -1. The image [-1, 1] crosses the seam, and its spans
    // come in rising own order although own falls as t grows.
    ExpectSpans(Map(r, {kTwoPi - 1, kTwoPi + 1}), {{kTwoPi - 1, kTwoPi}, {0, 1}}, 1e-12);

    // Own intervals back to user ones.
    KvgArrayOfInterval user;
    // An own interval with min above max means a run through the seam: from 5 up to 2 pi, then
    // from 0 to 1.
    ASSERT_EQ(m.UnmapInterval({5, 1}, user), kKvOk);
    ASSERT_EQ(user.GetCount(), 2u);
    EXPECT_EQ(user[0].min, 5.0);
    EXPECT_NEAR(user[0].max, kTwoPi, 1e-15);
    EXPECT_EQ(user[1].min, 0.0);
    EXPECT_EQ(user[1].max, 1.0);
}

TEST(KvgPeriodicParam1d, UnmapAtTheEndsAndNearTheSeam) {
    const KvgPeriodicParam1d m({0, kTwoPi}, 0, kTwoPi);
    EXPECT_EQ(m.UnmapParameter(1e-13), 0.0); // nearly min: exactly min
    const double nearMax = kTwoPi - 0.01;
    // Own 0 and own 2 pi are the same place, and both user ends are valid answers. The hint near 2
    // pi selects the upper end; with no hint, the value stays at the end where it came in.
    EXPECT_EQ(m.UnmapParameter(0.0, &nearMax), kTwoPi); // whole period: the end on the hint's side
    const double nearMin = 0.01;
    EXPECT_EQ(m.UnmapParameter(kTwoPi, &nearMin), 0.0);
    EXPECT_EQ(m.UnmapParameter(kTwoPi), kTwoPi);
    // Near the seam, within the tolerance, the hint picks the side.
    const double tol = 1e-6;
    const double justBelowSeam = kTwoPi - 1e-7;
    // Across the seam the value lies only 2e-7 from the hint, inside the tolerance of 1e-6. The
    // result is the end 2 pi itself, not 2 pi + 1e-7, so it stays within the interval.
    EXPECT_EQ(m.UnmapParameter(1e-7, &justBelowSeam, &tol), kTwoPi);
    EXPECT_NEAR(m.UnmapParameter(1e-7, &nearMax, &tol), 1e-7, 1e-20); // farther than the tolerance: no switch
    EXPECT_NEAR(m.UnmapParameter(1e-7, &nearMin, &tol), 1e-7, 1e-20);
    EXPECT_NEAR(m.UnmapParameter(3.0 + kTwoPi), 3.0, 1e-14);
}

TEST(KvgPeriodicParam1d, SetIntervalLimitAndClamp) {
    struct Case {
        double factor;
        KvStatus status;
    };
    // The length limit of one period has a relative margin between 1e-13 and 1e-11. An accepted
    // interval is stored as given, slightly too long, and a refused one leaves the old maximum of
    // 1.
    for (const Case c : {Case{1 + 1e-13, kKvOk}, Case{1 + 1e-11, kKvSevere}, Case{1.0, kKvOk}}) {
        KvgPeriodicParam1d m({0, 1}, 0, kTwoPi);
        EXPECT_EQ(m.SetInterval({0, kTwoPi * c.factor}), c.status) << c.factor;
        EXPECT_EQ(m.GetInterval().max, c.status == kKvOk ? kTwoPi * c.factor : 1.0);
    }
    KvgPeriodicParam1d m({0, 1}, 0, kTwoPi);
    // With the flag on, the value is wrapped by the period first and may stay in the gap between 1
    // and 2 pi; with the flag off, it is cut to the nearer end of [0, 1].
    EXPECT_EQ(m.Clamp(3.0 + kTwoPi, true), 3.0);
    EXPECT_EQ(m.Clamp(3.0 + kTwoPi, false), 1.0);
    EXPECT_EQ(m.Clamp(1.001 + kTwoPi, true), 1.0);                      // near max after wrapping
    EXPECT_NEAR(m.Clamp(-0.002 - kTwoPi, true), kTwoPi - 0.002, 1e-12); // wrapped into the gap after max
    // 50 wraps to about 6.02, which is outside [0, 1], yet counts as contained when the flag is
    // on.
    EXPECT_TRUE(m.ContainsParameter(50.0, true));
    EXPECT_FALSE(m.ContainsParameter(50.0, false));
    const KvgPeriodicParam1d whole({0, kTwoPi}, 0, kTwoPi);
    // A small overshoot goes to the end it passed. Wrapping first would have sent 2 pi + 1e-5 to
    // the other end of the interval.
    EXPECT_EQ(whole.Clamp(kTwoPi + 1e-5, true), kTwoPi);
    EXPECT_EQ(whole.Clamp(-1e-5, true), 0.0);

    // Restriction of a periodic mapping tests only order and length, and sets r.
    KvgPeriodicParam1d r({0, 1}, 0, kTwoPi);
    r.SetCoefficients(2.0, 1.0);
    EXPECT_EQ(r.RestrictInterval({2, 1}), kKvSevere);
    // [2, 3] lies wholly outside the present [0, 1] and is still accepted, unlike for a plain
    // mapping. The reference start becomes 2 * 2 + 1 = 5.
    ASSERT_EQ(r.RestrictInterval({2, 3}), kKvOk);
    EXPECT_EQ(r.GetReferenceStart(), 5.0);
}

TEST(KvgPeriodicParam1d, WrapAgainstOpenCascade) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> start(-20.0, 20.0);
    std::uniform_real_distribution<double> len(0.5, 400.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200; ++i) {
        const double p0 = start(rng);
        const double T = len(rng);
        const KvgPeriodicParam1d m({p0, p0 + T * 0.5}, p0, T);
        // Reaches up to ten periods to either side of the window, so wrapping has to remove
        // several periods and not just one.
        const double t = p0 + (unit(rng) * 20.0 - 10.0) * T;
        if (std::fabs(t) > 12345.0)
            continue;
        const double want = ElCLib::InPeriod(t, p0, p0 + T);
        const double got = m.WrapParameter(t, true);
        if (std::fabs(want - p0) < 1e-9 || std::fabs(want - p0 - T) < 1e-9)
            continue; // the 1e-12 snaps and floor rounding differ there
        // The tolerance grows with |t| because taking whole periods off a large number leaves the
        // rounding error of that large number.
        EXPECT_NEAR(got, want, 1e-11 * (1.0 + std::fabs(t))) << t << " in [" << p0 << ", " << p0 + T << ")";
    }
    const KvgPeriodicParam1d m({0, 1}, 0, kTwoPi);
    EXPECT_EQ(m.WrapParameter(20000.0, true), 20000.0); // beyond 12345: left alone
    // Values within a tiny distance of the window's end snap to its start, so WrapParameter does
    // not return the end itself here.
    EXPECT_EQ(m.WrapParameter(kTwoPi - 1e-13, true), 0.0);
    EXPECT_EQ(m.WrapParameter(kTwoPi, true), 0.0);
    const KvgAngleDegParam1d deg({0, 360});
    EXPECT_EQ(deg.MapParameter(360.0), 360.0); // the period window is closed
    EXPECT_EQ(deg.WrapParameter(deg.MapParameter(360.0), true), 0.0);
    // An interval around 12345 (the unbounded default) is not wrapped.
    KvgPeriodicParam1d far({-12345, 12345}, 0, 1e9);
    far.SetCoefficients(1.0, -20000.0);
    // Own = t - 20000 puts the interval far below the period start at 0, yet -5 comes back
    // unchanged.
    ASSERT_EQ(far.SetInterval({-12345, 12345}), kKvOk);
    EXPECT_EQ(far.WrapParameter(-5.0, true), -5.0);
}

TEST(KvgPeriodicParam1d, SeededRoundTrips) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        Owned m;
        // The kind follows i modulo 3 and the sign of a follows i modulo 2, so within six rounds
        // each of the three classes is tried in both directions.
        const int kind = i % 3;
        if (kind == 0)
            m.reset(new KvgPeriodicParam1d({0, 1}, unit(rng) * 10 - 5, 1 + unit(rng) * 9));
        else if (kind == 1)
            m.reset(new KvgAngleDegParam1d({0, 360}));
        else
            m.reset(new KvgAngleRadParam1d({-kPi, kPi}));
        // All three classes made above derive from KvgPeriodicParam1d, which makes this cast
        // valid.
        const auto* p = static_cast<const KvgPeriodicParam1d*>(m.get());
        const double T = p->GetOwnPeriod();
        double a = (0.2 + unit(rng) * 3) * (i % 2 ? -1 : 1);
        const double b = (unit(rng) * 6 - 3) * T;
        m->SetCoefficients(a, b);
        // A user interval of up to one period, anywhere: its image may cross the seam.
        const double userPeriod = T / std::fabs(a);
        const double lo = unit(rng) * 4 - 2;
        // The length stays between 5 and 95 percent of a user period. Since it never reaches a
        // full one, no own value belongs to two user parameters and the round trip has a single
        // answer.
        const double hi = lo + userPeriod * (0.05 + 0.9 * unit(rng));
        // The interval follows the coefficients because its permitted length of one period depends
        // on a.
        ASSERT_EQ(m->SetInterval({lo, hi}), kKvOk);
        for (int k = 0; k < 10; ++k) {
            const double t = lo + (hi - lo) * unit(rng);
            const double own = m->MapParameter(t);
            // MapParameter must bring the image into the closed period window, although b may
            // shift it by up to three periods.
            EXPECT_GE(own, p->GetPeriodStart() - 1e-12);
            EXPECT_LE(own, p->GetPeriodStart() + T + 1e-12);
            EXPECT_NEAR(m->UnmapParameter(own), t, 1e-10 * (1 + std::fabs(t))) << "mapping " << i;
            // Its own spans hold the image.
            const auto spans = Map(*m, {lo, hi});
            // The image may be cut in two at the seam, so it is enough that one of the spans holds
            // the value.
            bool inside = false;
            for (const KvgInterval& span : spans)
                inside = inside || (own >= span.min - 1e-9 && own <= span.max + 1e-9);
            EXPECT_TRUE(inside) << "mapping " << i;
        }
    }
}

TEST(KvgAngleParam1d, SetAngleUnitKeepsOwnValues) {
    KvgAngleRadParam1d m({0.5, 2.0});
    m.SetCoefficients(1.0, 1.0);
    ASSERT_EQ(m.SetInterval({0.5, 2.0}), kKvOk);
    // Own values 1.5 and 3 at the ends. Changing the user unit multiplies the interval by f = 180
    // / pi and divides a by it, so the new ends still have to give 1.5 and 3.
    const double e0 = m.MapParameter(0.5), e1 = m.MapParameter(2.0);
    double f = 0;
    ASSERT_EQ(m.SetDegrees(&f), kKvOk);
    EXPECT_DOUBLE_EQ(f, 180.0 / kPi);
    EXPECT_DOUBLE_EQ(m.GetInterval().min, 0.5 * 180.0 / kPi);
    EXPECT_DOUBLE_EQ(m.GetInterval().max, 2.0 * 180.0 / kPi);
    EXPECT_NEAR(m.MapParameter(m.GetInterval().min), e0, 1e-14);
    EXPECT_NEAR(m.MapParameter(m.GetInterval().max), e1, 1e-14);
    EXPECT_EQ(m.GetHalfTurn(), kPi); // the own unit stays radians
    EXPECT_EQ(m.GetOwnPeriod(), kTwoPi);
    // The user unit is already degrees, so a repeated call reports factor 1 and scales nothing a
    // second time.
    ASSERT_EQ(m.SetDegrees(&f), kKvOk);
    EXPECT_EQ(f, 1.0);
    ASSERT_EQ(m.SetRadians(&f), kKvOk);
    EXPECT_NEAR(m.GetInterval().min, 0.5, 1e-15);
    EXPECT_EQ(m.GetA(), 1.0);

    KvgAngleDegParam1d d({0, 90});
    EXPECT_EQ(d.Reverse(), kKvOk);
    ASSERT_EQ(d.SetRadians(), kKvOk);
    EXPECT_LT(d.GetA(), 0.0);
    // Own stays in degrees while the user side turns to radians, so one user unit is now about
    // 57.3 own units; the minus sign from the reversal survives.
    EXPECT_DOUBLE_EQ(d.GetA(), -180.0 / kPi);
}

TEST(KvgAngleParam1d, MapIntervalKeepWhole) {
    const KvgAngleRadParam1d m({0, kTwoPi});
    ExpectSpans(Map(m, {3, 7}), {{3, kTwoPi}, {0, 7 - kTwoPi}});
    // With keepWhole the image stays in one piece and may run past 2 pi; without it the same
    // interval is cut at the seam.
    ExpectSpans(Map(m, {3, 7}, true), {{3, 7}}, 1e-12); // one span from the reference window
    ExpectSpans(Map(m, {0, kTwoPi}), {{0, kTwoPi}}, 1e-12);
    ExpectSpans(Map(m, {1, 2}), {{1, 2}});
    // 7 is more than one turn of about 6.283, so the interval is refused just as for a periodic
    // mapping.
    Map(m, {0, 7}, false, kKvInvalidInput);
}

TEST(KvgParam1d, CloneWithIdentityAndAssign) {
    KvgAngleDegParam1d deg({0, 90});
    deg.SetCoefficients(2.0, 0.0);
    KvgParam1d* id = nullptr;
    ASSERT_EQ(deg.CloneWithIdentityMapping(&id), kKvOk);
    // The new mapping takes the user side of the old one as its own. With a = 2, the half turn of
    // 180 becomes 90 and the period of 360 becomes 180, which a mapping fixed to 360 degrees could
    // not express, hence the general angle class.
    ASSERT_EQ(id->GetClassId(), 14412u);
    EXPECT_EQ(id->GetA(), 1.0);
    EXPECT_EQ(id->GetHalfTurn(), 90.0);
    double period = 0;
    EXPECT_EQ(id->GetPeriod(period), kKvOk);
    EXPECT_EQ(period, 180.0);
    delete id;

    KvgPeriodicParam1d target({0, 1}, 0, 1);
    const KvgParam1d plain({2, 3}, 4, 5);
    // The plain source has no period to give, so the call reports kKvNullPointer. A null source
    // gives the same status, so the status alone does not tell whether the target changed.
    EXPECT_EQ(target.Assign(&plain), kKvNullPointer); // interval, a and b copied all the same
    EXPECT_EQ(target.GetA(), 4.0);
    EXPECT_EQ(target.GetInterval().min, 2.0);
    EXPECT_EQ(target.Assign(nullptr), kKvNullPointer);
    // From a periodic source the period is copied too: it was 1 before and becomes that of deg.
    ASSERT_EQ(target.Assign(&deg), kKvOk);
    EXPECT_EQ(target.GetOwnPeriod(), 360.0);
}

TEST(KvgPeriodicParam1d, AdaptTo) {
    // A curve mapping of user period 2 pi follows a surface mapping of user period 360, reversed.
    KvgAngleDegParam1d reference({0, 180});
    EXPECT_EQ(reference.Reverse(), kKvOk);
    KvgAngleRadParam1d curve({0, kPi});
    // The argument is changed, not the object called. The curve keeps its own period of 2 pi, so a
    // user period of 360 needs |a| = pi / 180; the interval [0, pi] grows to [0, 180] and a takes
    // the reference's negative sign.
    ASSERT_EQ(reference.AdaptTo(curve), kKvOk);
    double period = 0;
    EXPECT_EQ(curve.GetPeriod(period), kKvOk);
    EXPECT_NEAR(period, 360.0, 1e-12);
    EXPECT_LT(curve.GetA(), 0.0);
    EXPECT_EQ(curve.GetInterval().max, 180.0);
}

TEST(KvgParamFactory, MakeParam1dOfKind) {
    const KvgParam1d read({1, 2}, 3.0, 0.5);
    const struct {
        std::uint32_t kind;
        double period;
        KvStatus status;
        std::uint32_t madeId;
    } cases[] =
        {
            {14410, 0, kKvOk, 14410}, {14411, 10, kKvOk, 14411},     {14413, 0, kKvOk, 14413},
            {14414, 0, kKvOk, 14414}, {14412, 0, kKvNullPointer, 0}, {99, 0, kKvNullPointer, 0},
            {14411, 0, kKvOk, 14410}, // no period: the plain mapping stays
        };
    for (const auto& c : cases) {
        // A dummy non-null pointer, never dereferenced, that lets the null check prove that a
        // refusal writes the output.
        KvgParam1d* out = reinterpret_cast<KvgParam1d*>(1);
        ASSERT_EQ(MakeParam1dOfKind(read, c.kind, 2.0, c.period, &out), c.status) << c.kind;
        if (c.status != kKvOk) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        Owned made(out);
        EXPECT_EQ(made->GetClassId(), c.madeId);
        EXPECT_EQ(made->GetA(), 3.0);
        EXPECT_EQ(made->GetB(), 0.5);
        EXPECT_EQ(made->GetInterval().min, 1.0);
        EXPECT_EQ(made->GetInterval().max, 2.0);
        // The test is on the class made, not the kind asked for: kind 14411 with period 0 yields a
        // plain mapping, for which the cast below would be invalid. The start 2 is the third
        // argument, and 3.5 is a * min + b = 3 * 1 + 0.5.
        if (c.madeId == 14411) {
            EXPECT_EQ(static_cast<KvgPeriodicParam1d*>(made.get())->GetPeriodStart(), 2.0);
            EXPECT_EQ(static_cast<KvgPeriodicParam1d*>(made.get())->GetReferenceStart(), 3.5);
        }
    }
    // A periodic refusal keeps the interval made for the kind.
    const KvgParam1d wide({0, 10}, 1.0, 0.0);
    KvgParam1d* out = nullptr;
    // The length 10 exceeds one turn, so the result ends at 2 pi instead, and the status is still
    // kKvOk. A caller who needs the exact interval has to read it back.
    ASSERT_EQ(MakeParam1dOfKind(wide, 14414, 0, 0, &out), kKvOk);
    EXPECT_NEAR(out->GetInterval().max, kTwoPi, 1e-15);
    delete out;

    // Unusable coefficients and kinds that are not the plain read form are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // With a = 0 all user parameters would share one own value and no inverse exists; NaN or an
    // infinite b gives no usable value at all.
    for (const KvgParam1d& bad :
         {KvgParam1d({0, 1}, 0.0, 0.0), KvgParam1d({0, 1}, nan, 0.0), KvgParam1d({0, 1}, 1.0, inf)}) {
        EXPECT_EQ(MakeParam1dOfKind(bad, 14414, 0, 0, &out), kKvSevere);
        EXPECT_EQ(out, nullptr);
    }
    const KvgAngleRadParam1d notPlain({0, 1});
    // The source has to be a plain mapping even when the kind asked for is the plain one.
    EXPECT_EQ(MakeParam1dOfKind(notPlain, 14410, 0, 0, &out), kKvSevere);
}

} // namespace
