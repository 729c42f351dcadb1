// The generic algorithms of the surface base on stub surfaces: projection records, boundary moves, the
// inversion scoring with a periodic direction, closure and periodicity by sampling, the unbounded range and
// domain extension.
#include "KvKernel/KvKGeom/KvgSurface.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "support/TestTorusSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const double kTwoPi = 2.0 * M_PI;

// The flat sheet (u, v, 0) whose local inversion answers a given list of candidates; counts its evaluations.
class CandidateSurface : public KvgSurface {
public:
    CandidateSurface(const KvgParam1d& u, const KvgParam1d& v) { EXPECT_EQ(GetParam2d().SetParams(u, v), kKvOk); }
    KvStatus Clone(KvgSurface** out) const override {
        *out = new CandidateSurface(*this);
        return kKvOk;
    }
    KvStatus EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const override {
        ++evaluations;
        point = KvgVector3d{own.x, own.y, 0.0};
        return kKvOk;
    }
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&, double,
                                      KvgVector3d* d) const override {
        ++evaluations;
        d[0] = KvgVector3d{own.x, own.y, 0.0};
        if (orderU > 0)
            d[orderV + 1] = KvgVector3d{1, 0, 0};
        if (orderV > 0)
            d[1] = KvgVector3d{0, 1, 0};
        return kKvOk;
    }
    KvStatus GetLocalParameters(const KvgBox2d&, bool, const KvgVector3d&, double, double, bool,
                                KvgArrayOfVector2d& out, const double*, const double*) const override {
        for (const KvgVector2d& c : candidates)
            out.Append(c);
        return kKvOk;
    }
    std::vector<KvgVector2d> candidates;
    mutable int evaluations = 0;
};

const KvgParam1d kTen(KvgInterval(0.0, 10.0), 1.0, 0.0);

std::vector<KvgVector2d> Records(const KvgArrayOfSurfaceProjection& list) {
    std::vector<KvgVector2d> out;
    for (const KvgSurfaceProjection& r : list)
        out.push_back({r.u, r.v});
    return out;
}

// The three ways of filling the records, and the boundary moves of candidates outside the domain.
TEST(KvgSurfaceAlgorithmsTest, ProjectPointAllOrdersCutsAndMovesCandidates) {
    CandidateSurface sheet(kTen, kTen);
    const double tol = 1e-3;
    KvgArrayOfSurfaceProjection list;

    // All records, ordered by u and then v; u values closer than the tolerance count as equal.
    sheet.candidates = {{3, 0}, {1, 2}, {1.0005, 1}, {2, 0}, {1, 1.5}};
    ASSERT_EQ(sheet.ProjectPointAll({1, 1, 5}, false, nullptr, tol, false, list), kKvOk);
    const std::vector<KvgVector2d> ordered = {{1.0005, 1}, {1, 1.5}, {1, 2}, {2, 0}, {3, 0}};
    EXPECT_EQ(Records(list), ordered);
    EXPECT_NEAR(list[0].distance, std::hypot(0.0005, 5.0), 1e-12);
    EXPECT_EQ(list[0].point, (KvgVector3d{0, 0, 0})); // this way leaves the vectors zero

    // Nearest only: nearest first, cut past the nearest plus the tolerance, points evaluated.
    const KvgVector3d p{5, 5, 0};
    sheet.candidates = {{5, 5.003}, {5, 5.0005}, {5, 5}};
    ASSERT_EQ(sheet.ProjectPointAll(p, true, nullptr, tol, false, list), kKvOk);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Records(list), (std::vector<KvgVector2d>{{5, 5}, {5, 5.0005}}));
    EXPECT_EQ(list[1].point, (KvgVector3d{5, 5.0005, 0}));

    // A wanted distance of 0 cuts at the tolerance override, else at the tolerance.
    const double zero = 0.0;
    const double override = 0.004;
    ASSERT_EQ(sheet.ProjectPointAll(p, true, &zero, tol, false, list, &override), kKvOk);
    EXPECT_EQ(list.GetCount(), 3u);
    ASSERT_EQ(sheet.ProjectPointAll(p, true, &zero, tol, false, list), kKvOk);
    EXPECT_EQ(list.GetCount(), 2u);

    // Outside the domain without extrapolation: to the boundary line, or the corner, nearest to the point.
    sheet.candidates = {{12, 4}, {-1, -2}};
    ASSERT_EQ(sheet.ProjectPointAll({11, 4, 0}, false, nullptr, tol, false, list), kKvOk);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Records(list), (std::vector<KvgVector2d>{{10, 0}, {10, 4}}));
    EXPECT_NEAR(list[1].distance, 1.0, 1e-15);
    EXPECT_NEAR(list[0].distance, std::hypot(1.0, 4.0), 1e-12);
    // With extrapolation they stay where they are.
    ASSERT_EQ(sheet.ProjectPointAll({11, 4, 0}, false, nullptr, tol, true, list), kKvOk);
    EXPECT_EQ(Records(list), (std::vector<KvgVector2d>{{-1, -2}, {12, 4}}));
}

// ProjectPoint keeps a foot only within the tolerance when asked, and moves a foot outside the domain to the
// boundary.
TEST(KvgSurfaceAlgorithmsTest, ProjectPointHonoursWithinToleranceAndTheDomain) {
    CandidateSurface sheet(kTen, kTen);
    const KvgBox2d domain(0, 0, 10, 10);
    KvgSurfaceProjection record;
    bool found = true;
    sheet.candidates = {{1, 1}};
    ASSERT_EQ(sheet.ProjectPoint(domain, {1, 1, 1}, {0, 0}, 1e-3, true, false, found, record, false), kKvOk);
    EXPECT_FALSE(found);
    ASSERT_EQ(sheet.ProjectPoint(domain, {1, 1, 1}, {0, 0}, 1e-3, false, false, found, record, false), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(record.distance, 1.0);
    EXPECT_EQ(record.point, (KvgVector3d{1, 1, 0}));

    sheet.candidates = {{12, 5}};
    ASSERT_EQ(sheet.ProjectPoint(domain, {12, 5, 0}, {0, 0}, 1e-3, false, false, found, record, false), kKvOk);
    ASSERT_TRUE(found);
    EXPECT_EQ(record.u, 10.0);
    EXPECT_EQ(record.v, 5.0);
    EXPECT_DOUBLE_EQ(record.distance, 2.0);
}

// The scoring of several candidates with a periodic own u (period 2 pi, reference start 0): half a period from
// the seed is dropped; one period apart counts as the seed itself, moved into the reference window unless
// no-refine is set; equal scores go to the candidate nearer in plain distance.
TEST(KvgSurfaceAlgorithmsTest, LocalParameterScoringWithAPeriodicDirection) {
    const KvgPeriodicParam1d periodic(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi);
    CandidateSurface sheet(periodic, kTen);
    const KvgBox2d box(0, 0, kTwoPi, 10);
    const double h = 1e-6;
    struct Case {
        const char* name;
        std::vector<KvgVector2d> candidates;
        KvgVector2d seed;
        bool noRefine;
        bool foundOnEntry;
        bool found;
        KvgVector2d out;
    } cases[] = {
        {"half a period away is dropped",
         {{0.1 + 0.45 * kTwoPi, 5}, {0.1 + 0.65 * kTwoPi, 5}},
         {0.1, 5},
         true,
         false,
         true,
         {0.1 + 0.65 * kTwoPi, 5}},
        {"nothing left", {{0.1 + M_PI, 5}}, {0.1, 5}, true, false, false, {-7, -7}},
        {"one period apart, no-refine",
         {{0.001 + kTwoPi, 5}, {1.0, 5}},
         {0.001, 5},
         true,
         false,
         true,
         {0.001 + kTwoPi, 5}},
        {"one period apart, moved", {{0.001 + kTwoPi, 5}, {1.0, 5}}, {0.001, 5}, false, false, true, {0.001, 5}},
        {"equal scores, far one first", {{0.1 + kTwoPi - 0.2, 5}, {0.3, 5}}, {0.1, 5}, true, false, true, {0.3, 5}},
        {"equal scores, near one first", {{0.3, 5}, {0.1 + kTwoPi - 0.2, 5}}, {0.1, 5}, true, false, true, {0.3, 5}},
        {"across the seam without no-refine",
         {{0.1 + kTwoPi - 0.2, 5}, {0.35, 5}},
         {0.1, 5},
         false,
         false,
         true,
         {0.35, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.candidates = c.candidates;
        bool found = c.foundOnEntry;
        KvgVector2d out{-7, -7};
        const KvgVector3d local{c.seed.x, c.seed.y, 0.0};
        ASSERT_EQ(sheet.GetLocalParameter(local, c.seed, box, h, 2 * h, false, found, out, c.noRefine), kKvOk);
        EXPECT_EQ(found, c.found);
        EXPECT_NEAR(out.x, c.out.x, 1e-12);
        EXPECT_NEAR(out.y, c.out.y, 1e-12);
    }
}

// The u direction of the fold (sin pi u, sin 2 pi u, 0) closes at a corner of about 53 degrees; its v direction
// is degenerate; a torus over whole turns is periodic by sampling; a mapping whose period is the domain width
// answers without evaluating anything.
class FoldSurface : public CandidateSurface {
public:
    FoldSurface() : CandidateSurface(KvgParam1d({0, 1}, 1, 0), KvgParam1d({0, 1}, 1, 0)) {}
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&, double,
                                      KvgVector3d* d) const override {
        const double u = own.x;
        d[0] = KvgVector3d{std::sin(M_PI * u), std::sin(2 * M_PI * u), 0.0};
        if (orderU > 0)
            d[orderV + 1] = KvgVector3d{M_PI * std::cos(M_PI * u), 2 * M_PI * std::cos(2 * M_PI * u), 0.0};
        if (orderV > 0)
            d[1] = KvgVector3d{0, 0, 0};
        return kKvOk;
    }
};

TEST(KvgSurfaceAlgorithmsTest, ClosureAndPeriodicityBySampling) {
    FoldSurface fold;
    EXPECT_TRUE(fold.IsClosed(true));
    EXPECT_FALSE(fold.IsPeriodic(true));
    EXPECT_FALSE(fold.IsClosed(false));
    EXPECT_FALSE(fold.IsPeriodic(false));

    TestTorusSurface torus(1.0, 0.3);
    const KvgParam1d turn({0, kTwoPi}, 1, 0);
    ASSERT_EQ(torus.GetParam2d().SetParams(turn, KvgParam1d({0, M_PI}, 1, 0)), kKvOk);
    EXPECT_TRUE(torus.IsPeriodic(true));
    EXPECT_TRUE(torus.IsClosed(true));
    EXPECT_FALSE(torus.IsClosed(false));
    EXPECT_FALSE(torus.IsPeriodic(false));

    const KvgPeriodicParam1d periodic(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi);
    CandidateSurface sheet(periodic, kTen);
    EXPECT_TRUE(sheet.IsPeriodic(true));
    EXPECT_TRUE(sheet.IsClosed(true));
    EXPECT_EQ(sheet.evaluations, 0);
}

// The unbounded range: a user end near 12345, or an own end beyond 12343.7655.
TEST(KvgSurfaceAlgorithmsTest, UnboundedDomainByUserAndOwnEnds) {
    const struct {
        KvgInterval u;
        double a;
        bool unbounded;
    } cases[] = {
        {{0, 6172}, 2.0, true},          // own u max 12344
        {{0, 6171.5}, 2.0, false},       // own u max 12343
        {{-12345, 0}, 1.0, true},        // the user end itself
        {{0, 12345 - 1e-13}, 1.0, true}, // within 1e-12 of it
        {{-6172, 0}, -2.0, true},        // a reversed mapping reaches it at its own maximum
    };
    for (const auto& c : cases) {
        CandidateSurface sheet(KvgParam1d(c.u, c.a, 0.0), kTen);
        EXPECT_EQ(sheet.HasUnboundedDomain(), c.unbounded) << c.u.min << " " << c.u.max << " a " << c.a;
    }
}

// Extension: a box inside changes nothing; a plain direction widens; a periodic direction refuses more than one
// period (beyond the factor 1.000000000001); a different extend info is refused.
TEST(KvgSurfaceAlgorithmsTest, ExtendDomainWithinPeriodsAndExtendInfo) {
    const KvgPeriodicParam1d half(KvgInterval(0.0, M_PI), 0.0, kTwoPi);
    CandidateSurface sheet(half, kTen);
    KvgBox2d d;
    EXPECT_EQ(sheet.ExtendDomain({0.5, 1, 2, 9}), kKvOk);
    EXPECT_EQ(sheet.GetDomain(d), kKvOk);
    EXPECT_EQ(d.uMax, M_PI);
    EXPECT_EQ(sheet.ExtendDomain({-1, 2, 4, 12}), kKvOk);
    EXPECT_EQ(sheet.GetDomain(d), kKvOk);
    EXPECT_EQ(d.uMin, -1.0);
    EXPECT_EQ(d.uMax, 4.0);
    EXPECT_EQ(d.vMax, 12.0);
    EXPECT_EQ(sheet.ExtendDomain({0, 0, kTwoPi * 1.000000000002, 10}), kKvSevere);
    EXPECT_EQ(sheet.GetDomain(d), kKvOk);
    EXPECT_EQ(d.uMax, 4.0);

    const std::uint16_t info = 4;
    const std::uint16_t other = 6;
    EXPECT_EQ(sheet.ExtendDomain({0, 0, 1, 1}, &info), kKvOk);
    EXPECT_EQ(sheet.ExtendDomain({0, 0, 1, 1}, &other), kKvInvalidInput);
}

// Without a local singularity test the derivatives decide: a null v-derivative is singular along v, a regular
// point is not; a uniform scale goes into a copy (no straight direction: factors 1), a non-uniform one is refused.
TEST(KvgSurfaceAlgorithmsTest, SingularityByDerivativesAndScaleAbsorption) {
    FoldSurface fold;
    bool uDirection = true;
    bool found = false;
    ASSERT_EQ(fold.GetSingularity({0.3, 0.5}, 1e-9, uDirection, found), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_FALSE(uDirection);
    TestTorusSurface torus(1.0, 0.3);
    ASSERT_EQ(torus.GetParam2d().SetParams(KvgParam1d({0, kTwoPi}, 1, 0), KvgParam1d({0, kTwoPi}, 1, 0)), kKvOk);
    ASSERT_EQ(torus.GetSingularity({0.3, 0.5}, 1e-9, uDirection, found), kKvOk);
    EXPECT_FALSE(found);

    KvgSurface* made = nullptr;
    bool changed = true;
    double fu = 0, fv = 0;
    ASSERT_EQ(torus.AbsorbUniformScale(&made, changed, fu, fv), kKvOk);
    EXPECT_EQ(made, nullptr);
    const KvgVector3d three{3, 3, 3};
    ASSERT_EQ(torus.SetTransform(KvgTransform({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, &three)), kKvOk);
    ASSERT_EQ(torus.AbsorbUniformScale(&made, changed, fu, fv), kKvOk);
    const std::unique_ptr<KvgSurface> copy(made);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(fu, 1.0);
    EXPECT_EQ(fv, 1.0);
    EXPECT_EQ(copy->GetTransform().GetScale(), (KvgVector3d{1, 1, 1}));
    EXPECT_EQ(copy->GetTransform().GetOrigin(), (KvgVector3d{1, 2, 3}));
    const KvgVector3d uneven{3, 3, 2};
    ASSERT_EQ(torus.SetTransform(KvgTransform({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, &uneven)), kKvOk);
    EXPECT_EQ(torus.AbsorbUniformScale(&made, changed, fu, fv), kKvSevere);
    EXPECT_EQ(made, nullptr);
}

// Degenerate pieces of a split: of two, the degenerate one goes with all flags; of four, the pair that holds
// one goes with its flag.
TEST(KvgSurfaceAlgorithmsTest, DegeneratePiecesOfASplitAreDropped) {
    const KvgBox2d flat(0, 1, 2, 1);
    const KvgBox2d full(0, 0, 2, 3);
    const struct Case {
        std::vector<KvgBox2d> boxes;
        std::vector<std::uint8_t> flags;
        std::size_t boxesLeft;
        std::vector<std::uint8_t> flagsLeft;
    } cases[] = {
        {{full, flat}, {1}, 1, {}},
        {{full, full}, {1}, 2, {1}},
        {{flat, full, full, full}, {0, 1}, 3, {1}},
        {{full, full, full, flat}, {0, 1}, 3, {0}},
        {{flat, full, full, flat}, {0, 1}, 4, {0, 1}},
        {{flat, full, full}, {0}, 3, {0}},
    };
    for (const Case& c : cases) {
        KvgArrayOfBox2d boxes;
        for (const KvgBox2d& b : c.boxes)
            boxes.Append(b);
        KvgArrayOfByte flags;
        for (std::uint8_t f : c.flags)
            flags.Append(f);
        KvgSurface::RemoveDegenerateBoxes(boxes, flags);
        EXPECT_EQ(boxes.GetCount(), c.boxesLeft);
        ASSERT_EQ(flags.GetCount(), c.flagsLeft.size());
        for (std::size_t i = 0; i < c.flagsLeft.size(); ++i)
            EXPECT_EQ(flags[int(i)], c.flagsLeft[i]);
    }
}

} // namespace
