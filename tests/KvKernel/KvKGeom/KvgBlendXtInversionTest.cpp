// Point inversion on rolling-ball blends through their spine.
#include "KvKernel/KvKGeom/KvgBlendXt.h"

#include "support/IntersectionChartFixtures.h"
#include "support/RollingBallFixtures.h"
#include "support/VectorExpectations.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double kTol = 1e-9;

struct Section {
    KvgVector3d spineAt[2];
    double w = 0.0;
};

Section SectionAt(const KvgBlendXt& blend, double u) {
    Section s;
    EXPECT_EQ(blend.EvaluateSpine(u, kTol, false, s.spineAt[0], s.spineAt[1], s.w, true), 0u);
    return s;
}

// The fraction of the opening at which the point lies, as the inversion computes it.
double AngularParameter(const KvgBlendXt& blend, double u, const KvgVector3d& point, bool clamp, bool keep = true) {
    Section s = SectionAt(blend, u);
    double v = -99.0, opening = 0.0;
    EXPECT_EQ(blend.ComputeAngularParameter(kTol, point, u, s.spineAt, clamp, v, opening, s.w, keep), 0u);
    return v;
}

KvgVector3d PointAt(const KvgSurface& surface, const KvgVector2d& uv) {
    KvgVector3d p;
    EXPECT_EQ(surface.Evaluate(uv, p), 0u);
    return p;
}

// A line spine that records the distance the inversion asks its feet to lie at, and can find no foot.
class RecordingLine : public KvgLine {
public:
    explicit RecordingLine(const KvgLine& line) : KvgLine(line) {}
    KvStatus ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                             const double* knownDistance, double tolerance, bool noRangeCheck,
                             KvgArrayOfCurveProjection& list, const double* secondTolerance) const override {
        // The first call is the inversion's; the line's own projections follow.
        if (asked == -2.0)
            asked = knownDistance ? *knownDistance : -1.0;
        return KvgLine::ProjectPointAll(range, point, clamp, knownDistance, tolerance, noRangeCheck, list,
                                        secondTolerance);
    }
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override {
        found = false;
        if (noFoot)
            return kKvOk;
        return KvgLine::ProjectPoint(range, point, start, hint, tolerance, noRangeCheck, found, record, wrap);
    }
    mutable double asked = -2.0;
    bool noFoot = false;
};

} // namespace

// Seeded blend points invert onto themselves; a point moved along the section's radius through one, inside or
// outside the ball, has it as its nearest foot at the distance moved.
TEST(RollingBallInversion, SeededPointsOnAndOffTheBlend) {
    struct Row {
        const char* name;
        RollingBallFixture fixture;
    };
    Row rows[] = {{"planes", MakePlanePlaneBlend()}, {"plane and cylinder", MakePlaneCylinderBlend()}};
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.fixture.status, 0u);
        const KvgBlendXt& blend = *row.fixture.blend;
        KvgBox2d domain;
        ASSERT_EQ(blend.GetDomain(domain), 0u);
        std::mt19937 random(62);
        std::uniform_real_distribution<double> fraction(0.0, 1.0);
        int misses = 0;
        for (int i = 0; i < 1000; ++i) {
            const KvgVector2d uv = domain.Interpolate(fraction(random), fraction(random));
            const KvgVector3d X = PointAt(blend, uv);
            KvgArrayOfSurfaceProjection all;
            ASSERT_EQ(blend.ProjectPointAll(X, true, nullptr, kTol, false, all), 0u);
            if (all.IsEmpty() || (PointAt(blend, {all[0].u, all[0].v}) - X).Length() > 1e-9)
                ++misses;
            bool found = false;
            KvgSurfaceProjection one;
            const KvgVector2d seed{std::fmin(uv.x + 0.05, domain.uMax), 0.5};
            ASSERT_EQ(blend.ProjectPoint(domain, X, seed, kTol, false, false, found, one, false), 0u);
            if (!found || (PointAt(blend, {one.u, one.v}) - X).Length() > 1e-9)
                ++misses;
            const double offset = 0.6 * (fraction(random) - 0.5);
            const KvgVector3d C = SectionAt(blend, uv.x).spineAt[0];
            ASSERT_EQ(blend.ProjectPointAll(C + (X - C) * (1.0 + offset), true, nullptr, kTol, false, all), 0u);
            if (all.IsEmpty() || std::fabs(all[0].distance - std::fabs(offset)) > 1e-9 ||
                (all[0].point - X).Length() > 1e-9)
                ++misses;
        }
        EXPECT_EQ(misses, 0);
    }
}

TEST(RollingBallInversion, AngularParameterOfContactsClampAndReversal) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    const KvgBlendXt& blend = *f1.blend;
    const double y = 0.7;
    EXPECT_NEAR(AngularParameter(blend, y, {1, y, 0}, true), 0.0, 1e-12);
    EXPECT_NEAR(AngularParameter(blend, y, {0, y, 1}, true), 1.0, 1e-12);
    // 135 degrees from contact 0 on a 90-degree opening: 1.5, clamped to 1.
    const double h = std::sqrt(0.5);
    const KvgVector3d beyond{1.0 - h, y, 1.0 + h};
    EXPECT_NEAR(AngularParameter(blend, y, beyond, false), 1.5, 1e-12);
    EXPECT_EQ(AngularParameter(blend, y, beyond, true), 1.0);
    // The section cache holds the section just measured.
    EXPECT_EQ(blend.sectionU, y);
    ExpectNearVector(blend.sectionContact[1], {0, y, 1}, 1e-12);

    RollingBallFixture reversed = MakePlanePlaneBlend();
    ASSERT_EQ(reversed.blend->ReverseDirection(false), 0u);
    EXPECT_NEAR(AngularParameter(*reversed.blend, y, {1, y, 0}, true, false), 1.0, 1e-12);
    EXPECT_NEAR(AngularParameter(*reversed.blend, y, {0, y, 1}, true, false), 0.0, 1e-12);
    EXPECT_NEAR(AngularParameter(*reversed.blend, y, {0, y, 1}, true, true), 1.0, 1e-12);
}

TEST(RollingBallInversion, OppositeCandidatesAndParameters) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    const KvgBlendXt& blend = *f1.blend;
    KvgBox2d own;
    ASSERT_EQ(blend.GetDomain(own), 0u);
    // The far direction of contact 0 is the angle pi itself; the others lie below -pi / 2.
    const double rows[][2] = {{0.0, 2.0}, {0.25, -1.75}, {0.8, -1.2}};
    for (const auto& row : rows) {
        const double v = row[0];
        SCOPED_TRACE(v);
        const KvgVector3d X = PointAt(blend, {1.5, v});
        KvgArrayOfVector2d pairs;
        ASSERT_EQ(blend.GetLocalParameters(own, false, X, kTol / 2, kTol, false, pairs), 0u);
        ASSERT_EQ(pairs.GetCount(), 2u);
        EXPECT_NEAR(pairs[0].x, 1.5, 1e-9);
        EXPECT_NEAR(pairs[0].y, v, 1e-9);
        EXPECT_NEAR(pairs[1].y, v + 2.0, 1e-9);
        // Through the spine point on the far side: the angle v 90 - 180 degrees, over 90.
        KvgVector2d opposite;
        ASSERT_EQ(blend.GetOppositeParameters({1.5, v}, kTol, opposite), 0u);
        EXPECT_EQ(opposite.x, 1.5);
        EXPECT_NEAR(opposite.y, row[1], 1e-9);
    }
}

TEST(RollingBallInversion, SeamOfAClosedBlendGivesBothEnds) {
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    const KvgBlendXt& blend = *f2.blend;
    const KvgVector3d X = PointAt(blend, {0.0, 0.4});
    KvgArrayOfCurveProjection one;
    one.Append(KvgCurveProjection());
    KvgArrayOfVector2d pairs;
    ASSERT_EQ(blend.CollectParameterCandidates(one, true, X, kTol / 2, kTol, false, pairs, true), 0u);
    ASSERT_EQ(pairs.GetCount(), 2u);
    EXPECT_EQ(pairs[0].x, 0.0);
    EXPECT_EQ(pairs[1].x, 2.0 * M_PI);
    EXPECT_NEAR(pairs[0].y, 0.4, 1e-9);
    EXPECT_NEAR(pairs[1].y, 0.4, 1e-9);
    // Without the seam flag, or away from the seam, one pair.
    pairs.Reset();
    ASSERT_EQ(blend.CollectParameterCandidates(one, true, X, kTol / 2, kTol, false, pairs, false), 0u);
    EXPECT_EQ(pairs.GetCount(), 1u);
    one[0].parameter = 2.0;
    pairs.Reset();
    ASSERT_EQ(
        blend.CollectParameterCandidates(one, true, PointAt(blend, {2.0, 0.4}), kTol / 2, kTol, false, pairs, true),
        0u);
    EXPECT_EQ(pairs.GetCount(), 1u);
    // The public inversion of a seam point reports a pair at one end or the other, on the point.
    bool found = false;
    KvgVector2d uv;
    KvgBox2d domain;
    ASSERT_EQ(blend.GetDomain(domain), 0u);
    ASSERT_EQ(blend.GetLocalParameter(X, {6.2, 0.5}, domain, kTol / 2, kTol, false, found, uv, false), 0u);
    ASSERT_TRUE(found);
    ExpectNearVector(PointAt(blend, uv), X, 1e-9);
}

TEST(RollingBallInversion, WantedDistanceAndMissingFoot) {
    // A line spine over the floor and the wall, recording what its projection is asked.
    KvgLine* made = nullptr;
    ASSERT_EQ(KvgLine::Create({1, 0, 1}, {0, 1, 0}, &made), 0u);
    KvHandleT<KvgGeometry> plain(made);
    auto* recording = new RecordingLine(*made);
    KvHandleT<KvgGeometry> spine(recording);
    ASSERT_EQ(recording->SetParamInterval(KvgInterval(-4.0, 4.0)), 0u);
    KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> wall(MakePlaneSurface({0, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    const double r = 1.0;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    ASSERT_EQ(blend->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(wall.Get()),
                                   recording, &r, &r, true, false),
              0u);
    KvgBox2d own;
    ASSERT_EQ(blend->GetDomain(own), 0u);
    const KvgVector3d X = PointAt(*blend, {0.5, 0.5});
    KvgArrayOfVector2d pairs;
    const double zero = 0.0;
    const double other = 0.3;
    recording->asked = -2.0;
    ASSERT_EQ(blend->GetLocalParameters(own, true, X, kTol / 2, kTol, false, pairs, &zero), 0u);
    EXPECT_EQ(recording->asked, 1.0);
    ASSERT_EQ(pairs.GetCount(), 1u);
    EXPECT_NEAR(pairs[0].y, 0.5, 1e-9);
    recording->asked = -2.0;
    ASSERT_EQ(blend->GetLocalParameters(own, true, X, kTol / 2, kTol, false, pairs, &other), 0u);
    EXPECT_EQ(recording->asked, -1.0);
    recording->asked = -2.0;
    ASSERT_EQ(blend->GetLocalParameters(own, true, X, kTol / 2, kTol, false, pairs), 0u);
    EXPECT_EQ(recording->asked, -1.0);

    // A spine that finds no foot for the point: found stays false, the answer 0.
    bool found = false;
    KvgVector2d uv;
    ASSERT_EQ(blend->GetLocalParameter(X, {0.4, 0.5}, own, kTol / 2, kTol, false, found, uv, false), 0u);
    EXPECT_TRUE(found);
    EXPECT_NEAR(uv.x, 0.5, 1e-9);
    EXPECT_NEAR(uv.y, 0.5, 1e-9);
    recording->noFoot = true;
    found = true;
    uv = {-7.0, -7.0};
    ASSERT_EQ(blend->GetLocalParameter(X, {0.4, 0.5}, own, kTol / 2, kTol, false, found, uv, false), 0u);
    EXPECT_FALSE(found);
    EXPECT_EQ(uv.x, -7.0);
}
