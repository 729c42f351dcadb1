/*
 * Checks the helpers that turn a length tolerance into a (u,v) one, find points on the seam of a
 * closed direction, measure steps across a period, snap points to a box and give the end points of
 * a co-edge. Each test feeds small analytic surfaces or hand-picked boxes whose results can be
 * worked out on paper. The two parameter-tolerance tests depend on a process-wide flag, so they
 * set it through a scope object that puts the old state back.
 */
#include "KvKernel/step30/tessellator/SeamTests.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// A surface whose first derivatives at every (u,v) are the given vectors, over a 2 x 3 domain.
class DerivativeStub : public KvgSurface {
public:
    DerivativeStub(KvgVector3d du, KvgVector3d dv) : m_du(du), m_dv(dv) {}
    KvStatus EvaluateDerivatives(const KvgVector2d&, int, double, bool, KvgVector3d* d, bool, bool) const override {
        // Four slots are written whatever order is asked for, so the caller's array must have room
        // for four.
        d[0] = KvgVector3d{};
        // Slot 1 holds the v derivative and slot 2 the u derivative. With du = {10, 0, 0} and dv =
        // {0, 1, 0}, closed in u, a swap would turn the expected 0.01 / 10 = 0.001 into 0.01 / 1 =
        // 0.01.
        d[1] = m_dv;
        d[2] = m_du;
        d[3] = KvgVector3d{};
        return kKvOk;
    }
    KvStatus GetDomain(KvgBox2d& domain) const override {
        domain = KvgBox2d(0, 0, 2, 3);
        return kKvOk;
    }

private:
    KvgVector3d m_du;
    KvgVector3d m_dv;
};

// Restores the process-wide body-tolerance flag and granularity.
struct BodyToleranceScope {
    // The old values are read in the initialiser list, before the body overwrites the flag.
    explicit BodyToleranceScope(bool used) : saved(IsBodyToleranceUsed()), granularity(*GetTessellationGranularity()) {
        SetBodyToleranceUsed(used);
    }
    // Also runs when a failed ASSERT returns early, so a later test in the same process does not
    // inherit the flag.
    ~BodyToleranceScope() {
        SetBodyToleranceUsed(saved);
        *GetTessellationGranularity() = granularity;
    }
    bool saved;
    double granularity;
};

} // namespace

TEST(SeamTests, ParameterToleranceWithBodyTolerance) {
    // The object needs a name: an unnamed temporary would restore the flag at the end of this
    // statement.
    BodyToleranceScope scope(true);
    const KvgBox2d box(0, 0, 2, 3);
    struct Case {
        const char* name;
        KvgVector3d du, dv;
        double t;
        bool cu, cv;
        // Capped row: 0.5 / 1 = 0.5 exceeds 1% of the u width 2, so 0.02. Row below 1e-6: 1e-3 /
        // 1e4 = 1e-7, so 0.1% of 2 = 0.002. Last row: (4 + 0) / 2 = 2, so 0.01 / 2 = 0.005.
        double expected;
    } cases[] = {
        {"zero derivative, closed in u: 1% of the u width", {}, {}, 0.1, true, false, 0.02},
        {"zero derivative, closed in v: 1% of the v width", {}, {}, 0.1, false, true, 0.03},
        {"zero derivative, both: t within 1% of the smaller", {}, {}, 0.001, true, true, 0.001},
        {"regular, t / |Su|", {10, 0, 0}, {0, 1, 0}, 0.01, true, false, 0.001},
        {"regular, t / |Sv|", {10, 0, 0}, {0, 1, 0}, 0.01, false, true, 0.01},
        {"capped at 1% of the extent", {1, 0, 0}, {0, 1, 0}, 0.5, true, false, 0.02},
        {"below 1e-6: 0.1% of the extent", {1e4, 0, 0}, {0, 1, 0}, 1e-3, true, false, 0.002},
        {"neither: half the sum of Su and Sv", {4, 0, 0}, {0, 0, 0}, 0.01, false, false, 0.005},
    };
    for (const Case& c : cases) {
        DerivativeStub surface(c.du, c.dv);
        EXPECT_NEAR(ComputeParameterTolerance(surface, c.t, box, c.cu, c.cv), c.expected, 1e-15) << c.name;
    }
}

TEST(SeamTests, ParameterToleranceFromTheDomain) {
    BodyToleranceScope scope(false);
    const KvgVector3d o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    const double t = 0.01;
    const KvgCylinder cylinder(KvgAxis2Placement(), 10.0);
    const KvgTorus wideTorus(o, x, y, 5.0, 1.0); // c = 3.5 < R: 1 / (2 pi R)
    const KvgTorus fatTorus(o, x, y, 2.0, 2.0);  // c = 3 > R: 1 / (2 pi c)
    const KvgBox2d box(0, 0, 1, 2);
    // The cylinder keeps the 2 pi of its u range, giving about 0.00628. For the torus below it
    // cancels against the 2 pi in 1 / (2 pi R), leaving 0.01 / 5 = 0.002.
    EXPECT_NEAR(ComputeParameterTolerance(cylinder, t, box, true, false), 2 * kPi * t / 10, 1e-15);
    EXPECT_NEAR(ComputeParameterTolerance(wideTorus, t, box, true, false), t / 5, 1e-15);
    EXPECT_NEAR(ComputeParameterTolerance(fatTorus, t, box, false, true), t / 3, 1e-15);
    EXPECT_NEAR(ComputeParameterTolerance(fatTorus, t, box, true, true), t / 3, 1e-15);
    // Neither closed: the smaller box width (here u, 1 < 2 pi) times t, without the class factor.
    EXPECT_NEAR(ComputeParameterTolerance(cylinder, t, box, false, false), t, 1e-15);
    // A box width beyond the domain's size counts as its share of it.
    EXPECT_NEAR(ComputeParameterTolerance(wideTorus, t, KvgBox2d(0, 0, 20, 30), false, false), 20 / (2 * kPi) * t,
                1e-15);
}

TEST(SeamTests, SeamTolerance) {
    const KvgCylinder cylinder(KvgAxis2Placement(), 1.0); // u over 2 pi, v over 24690
    KvgArrayOfTessSample samples;
    KvTessSample s;
    s.u = 0.5;
    s.v = 3.0;
    samples.Append(s);
    s.u = 0.5 + kPi;
    s.v = 4.0;
    samples.Append(s);
    const double t = 0.01;
    // Closed in u, the factor is t / 2 = 0.005, so the result is 5e-5.
    EXPECT_NEAR(ComputeSeamTolerance(cylinder, t, true, false, samples), t * (t / 2), 1e-15);
    // The samples span pi of the 2 pi domain in u, a share of 0.5.
    EXPECT_NEAR(ComputeSeamTolerance(cylinder, t, false, false, samples), t * 0.5, 1e-15);
    // Small shares keep t.
    EXPECT_EQ(ComputeSeamTolerance(cylinder, t, false, true, samples), t);
    // Here the factor would be only 5e-8, so t comes back unchanged and can be compared exactly.
    EXPECT_EQ(ComputeSeamTolerance(cylinder, 1e-7, true, false, samples), 1e-7);
    // A sample box of no u width falls back to the v share.
    samples[1].u = 0.5;
    // The v share is 1 / 24690, about 4e-5, which is again too small to scale t.
    EXPECT_EQ(ComputeSeamTolerance(cylinder, t, true, false, samples), t);
}

TEST(SeamTests, OnSeamAndBoundaryTests) {
    const KvgBox2d box(0, -1, 6, 1);
    const KvgVector2d pair{0.1, 0.01};
    EXPECT_TRUE(IsOnSeam({0.05, 0.5}, true, false, box, 0.1));
    // Only directions flagged as closed count: u is near its bound but not closed, and v = 0.5 is
    // far from both of its own.
    EXPECT_FALSE(IsOnSeam({0.05, 0.5}, false, true, box, 0.1));
    EXPECT_TRUE(IsOnSeam({3, 0.95}, false, true, box, 0.1));
    EXPECT_FALSE(IsOnSeam({0.1, 0.5}, true, true, box, 0.1)); // strictly below the tolerance
    EXPECT_TRUE(IsOnSeamPerDirection({5.95, 0}, true, false, box, 0.0, pair));
    // v is 0.05 from its bound, within the u tolerance 0.1 but not the v tolerance 0.01, so the
    // two must not be mixed up.
    EXPECT_FALSE(IsOnSeamPerDirection({3, 0.95}, true, true, box, 0.0, pair));
    EXPECT_TRUE(IsOnSeamPerDirection({3, 0.995}, false, true, box, 0.0, pair));

    KvgArrayOfVector2d points;
    EXPECT_FALSE(AnyPointOnSeam(points, true, true, box, 0.0, pair));
    points.Append({3, 0});
    points.Append({3, -0.995});
    EXPECT_FALSE(AnyPointOnSeam(points, true, false, box, 0.0, pair));
    EXPECT_TRUE(AnyPointOnSeam(points, false, true, box, 0.0, pair));

    // Seeded with 7 so that the 0 expected for onU proves the call writes a flag it does not
    // raise.
    std::uint8_t onU = 7, onV = 7;
    EXPECT_TRUE(FindPointsOnBoxBoundary(points, box, onU, onV, 0.01));
    EXPECT_EQ(onU, 0);
    EXPECT_EQ(onV, 1);
    points.Append({6, 0});
    EXPECT_TRUE(FindPointsOnBoxBoundary(points, box, onU, onV, 0.01));
    EXPECT_EQ(onU, 1);
    KvgArrayOfVector2d inside;
    inside.Append({3, 0});
    EXPECT_FALSE(FindPointsOnBoxBoundary(inside, box, onU, onV, 0.01));
    // Both flags must be cleared again, since the call before left onU at 1.
    EXPECT_EQ(onU + onV, 0);
}

TEST(SeamTests, PeriodJumpsBoundsAndShifts) {
    const KvgBox2d box(0, 0, 2 * kPi, 1);
    bool uFlag = false, vFlag = false;
    EXPECT_TRUE(DetectPeriodJump({6.2, 0.5}, {0.1, 0.5}, box, uFlag, vFlag));
    EXPECT_TRUE(uFlag);
    EXPECT_TRUE(DetectPeriodJump({0.1, 0.5}, {6.2, 0.5}, box, uFlag, vFlag));
    EXPECT_FALSE(uFlag);
    EXPECT_FALSE(DetectPeriodJump({1, 0.5}, {1.5, 0.5}, box, uFlag, vFlag));
    EXPECT_TRUE(DetectPeriodJump({1, 0.1}, {1, 0.95}, box, uFlag, vFlag));
    EXPECT_FALSE(uFlag);
    // A rising v ends with vFlag true, while a rising u ended with uFlag false, so the two flags
    // cannot be read alike.
    EXPECT_TRUE(vFlag);

    double out = 42;
    EXPECT_FALSE(PickNearerBound(0.5, 0, 1, 1e-9, out)); // exactly between: untouched
    EXPECT_EQ(out, 42);
    // Only 2e-10 separates the two distances, so this still counts as a tie under 1e-9.
    EXPECT_FALSE(PickNearerBound(0.5 + 1e-10, 0, 1, 1e-9, out));
    EXPECT_TRUE(PickNearerBound(0.2, 0, 1, 1e-9, out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(PickNearerBound(0.7, 0, 1, 1e-9, out));
    EXPECT_EQ(out, 1);
    EXPECT_EQ(NearerBound(0.5, 0, 1), 1); // a tie gives b
    EXPECT_EQ(NearerBound(0.4, 0, 1), 0);

    const double p = 2 * kPi;
    EXPECT_EQ(PeriodShift(p, 1.0, 1.0), 0.0);
    // Without a seam crossing the plain difference comes back, not 0. Across the seam it is a
    // whole period, not the difference of -6.1.
    EXPECT_EQ(PeriodShift(p, 1.0, 1.5), 0.5);
    EXPECT_EQ(PeriodShift(p, 6.2, 0.1), p);  // down across the seam: one period on
    EXPECT_EQ(PeriodShift(p, 0.1, 6.2), -p); // up across it: one period back
}

TEST(SeamTests, SnapToDomainBox) {
    struct Case {
        KvgBox2d box;
        KvgVector2d in;
        bool outside;
        KvgVector2d out;
    } cases[] = {
        {{0, 0, 1, 1}, {0.5, 0.5}, false, {0.5, 0.5}},
        {{0, 0, 1, 1}, {-5e-7, 0.5}, false, {0, 0.5}},
        {{0, 0, 1, 1}, {1 + 5e-7, 0.5}, false, {1, 0.5}},
        {{0, 0, 1, 1}, {-1e-3, 0.5}, true, {-1e-3, 0.5}},
        {{0, 0, 1, 1}, {0.5, 1 + 5e-7}, false, {0.5, 1}},
        {{0, 0, 1, 1}, {0.5, -1e-3}, true, {0.5, -1e-3}},
        // A snapped u ends the test: v is not looked at.
        {{0, 0, 1, 1}, {-5e-7, 7}, false, {0, 7}},
        // The u width gives the slack of v too: a v width of 1000 does not widen it.
        {{0, 0, 1, 1000}, {0.5, 1000 + 1e-5}, true, {0.5, 1000 + 1e-5}},
        // No u width: no slack, never snapped.
        {{2, 0, 2, 1}, {2 - 1e-15, 0.5}, true, {2 - 1e-15, 0.5}},
        {{2, 0, 2, 1}, {2, 1 + 1e-15}, true, {2, 1 + 1e-15}},
    };
    for (const Case& c : cases) {
        KvgVector2d uv = c.in;
        // True means outside and leaves the point as it was. False does not promise that v is in
        // range, as the row with v = 7 shows.
        EXPECT_EQ(SnapToDomainBox(c.box, uv), c.outside) << c.in.x << " " << c.in.y;
        EXPECT_EQ(uv, c.out) << c.in.x << " " << c.in.y;
    }
}

TEST(SeamTests, CoEdgeEndPoints) {
    // Unit direction from the origin, so p.x equals the curve parameter and the ends lie at 0 and
    // 2.
    const KvgLine line(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 2), 3);
    const KvgInterval part(0.5, 1.0);
    KvgVector3d p;
    EXPECT_EQ(EvaluateCoEdgeStartPoint(line, 0, p, nullptr), 0);
    EXPECT_EQ(p.x, 2.0); // orientation 0 starts at the end
    EXPECT_EQ(EvaluateCoEdgeStartPoint(line, 1, p, nullptr), 0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(EvaluateCoEdgeEndPoint(line, 1, p, nullptr), 0);
    EXPECT_EQ(p.x, 2.0);
    // A given interval replaces the line's own; orientation 0 still runs backwards, ending at the
    // low bound 0.5 and starting at 1.0.
    EXPECT_EQ(EvaluateCoEdgeEndPoint(line, 0, p, &part), 0);
    EXPECT_EQ(p.x, 0.5);
    EXPECT_EQ(EvaluateCoEdgeStartPoint(line, 0, p, &part), 0);
    EXPECT_EQ(p.x, 1.0);
}
