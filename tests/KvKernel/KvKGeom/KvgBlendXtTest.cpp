#include "KvKernel/KvKGeom/KvgBlendXt.h"

#include "support/IntersectionChartFixtures.h"
#include "support/RollingBallFixtures.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kTol = 1e-9;

void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const KvgCurve& SpineOf(const KvgBlendXt& blend) {
    return *blend.GetSpine();
}

// C, C', C'' of the spine at u.
void SpineAt(const KvgBlendXt& blend, double u, KvgVector3d C[3]) {
    ASSERT_EQ(SpineOf(blend).EvaluateDerivatives(u, 2, kTol, false, C, false, 0), 0u);
}

KvgVector3d Contact(const KvgBlendXt& blend, int side, double u) {
    KvgVector3d P;
    double wt = 0.0;
    EXPECT_EQ(blend.ContactPoint(side, u, kTol, false, P, nullptr, nullptr, &wt, nullptr), 0u);
    return P;
}

KvgCurve* MakeLineSpine(const KvgVector3d& origin, const KvgVector3d& direction) {
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::Create(origin, direction, &line), 0u);
    return line;
}

} // namespace

TEST(RollingBallBlend, SetUpPairsSidesAndPreparesSamples) {
    struct Row {
        const char* name;
        RollingBallFixture fixture;
        bool periodic;
    };
    Row rows[] = {{"planes", MakePlanePlaneBlend(), false},
                  {"unequal radii", MakePlanePlaneBlend(2.0), false},
                  {"plane and cylinder", MakePlaneCylinderBlend(), true},
                  {"plane and cylinder, unequal radii", MakePlaneCylinderBlend(2.0), true}};
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.fixture.status, 0u);
        const KvgBlendXt& blend = *row.fixture.blend;
        EXPECT_EQ(blend.spineSurfaceOfSide[0], 0);
        EXPECT_EQ(blend.spineSurfaceOfSide[1], 1);
        const auto& chart = static_cast<const KvgIntersectionCurve&>(SpineOf(blend));
        ASSERT_EQ(blend.sampleParameter.GetCount(), chart.chartPoints.GetCount());
        for (int i = 0; i < static_cast<int>(blend.sampleParameter.GetCount()); ++i) {
            EXPECT_EQ(blend.sampleParameter[i], chart.chartPoints[i].parameter);
            for (int side = 0; side < 2; ++side)
                EXPECT_TRUE(blend.sampleUV[side][i] == (KvgVector2d{24690.0, 0.0}));
        }
        // The offset supports run through the spine at the signed radii.
        for (int side = 0; side < 2; ++side) {
            ASSERT_TRUE(blend.offsetSupport[side]);
            const KvgVector2d uv = side == 0 ? chart.chartPoints[3].uv1 : chart.chartPoints[3].uv2;
            KvgVector3d onOffset;
            ASSERT_EQ(blend.offsetSupport[side]->Evaluate(uv, onOffset), 0u);
            ExpectNear(onOffset, chart.chartPoints[3].point, 1e-9);
        }
        const KvgParam1d* u = blend.GetParam2d().GetUParam(false);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->IsKindOf(KvgPeriodicParam1d::kClassId), row.periodic);
        EXPECT_EQ(blend.IsClosed(true), row.periodic);
        EXPECT_EQ(blend.closedAlongSpine, row.periodic);
        EXPECT_EQ(blend.IsPeriodic(true), row.periodic);
        EXPECT_FALSE(blend.IsClosed(false));
        EXPECT_FALSE(blend.IsPeriodic(false));
    }
    // A domain restricted inside the spine's range does not close.
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    ASSERT_EQ(f2.blend->RestrictDomain(KvgBox2d(0.5, 0.0, 5.0, 1.0)), 0u);
    EXPECT_FALSE(f2.blend->IsClosed(true));
}

TEST(RollingBallBlend, SetUpWithoutIntersectionSpineOrSupports) {
    // A plain-curve spine gets nine rows, the last exactly at the range end.
    KvHandleT<KvgGeometry> spine(MakeLineSpine({1, 0, 1}, {0, 1, 0}));
    auto* curve = static_cast<KvgCurve*>(spine.Get());
    ASSERT_EQ(curve->SetParamInterval(KvgInterval(0.1, 0.7)), 0u);
    KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> wall(MakePlaneSurface({0, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    const double r = 1.0;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    ASSERT_EQ(blend->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(wall.Get()), curve,
                                   &r, &r, true, false),
              0u);
    ASSERT_EQ(blend->sampleParameter.GetCount(), 9u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(blend->sampleParameter[i], 0.1 + i * 0.6 / 8.0, 1e-15);
    EXPECT_EQ(blend->sampleParameter[8], 0.7);
    EXPECT_EQ(blend->spineSurfaceOfSide[0], -1);
    EXPECT_TRUE(blend->GetSpineFlag());
    EXPECT_FALSE(blend->HasCurveSide());

    // A side resting on a curve: no offset for it, both sides unpaired.
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXt> open(new KvgBlendXt());
    ASSERT_EQ(open->SetDefinition(const_cast<KvgSurface*>(f1.blend->GetSupportSurface(0)), nullptr,
                                  const_cast<KvgCurve*>(f1.blend->GetSpine()), &r, &r, true, false),
              0u);
    EXPECT_TRUE(open->offsetSupport[0]);
    EXPECT_FALSE(open->offsetSupport[1]);
    EXPECT_EQ(open->spineSurfaceOfSide[0], -1);
    EXPECT_EQ(open->spineSurfaceOfSide[1], -1);
    EXPECT_TRUE(open->HasCurveSide());
    EXPECT_EQ(open->GetSpineFlag(), static_cast<const KvgIntersectionCurve*>(open->GetSpine())->trailingFlag);
}

TEST(RollingBallBlend, CylinderRadiusCorrection) {
    struct Row {
        double spineCylinder, given, corrected;
    };
    const Row rows[] = {{25.5, 5.0, 5.5}, {25.5, -5.0, -5.5}, {25.1, 5.0, 5.0}};
    KvHandleT<KvgGeometry> support(MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 20.0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spineCylinder);
        KvgIntersectionCurve spine;
        spine.surface1.object = KvHandleT<KvgGeometry>(MakePlaneSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
        spine.surface2.object = KvHandleT<KvgGeometry>(MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, row.spineCylinder));
        double r = row.given;
        EXPECT_EQ(KvgBlendXt::AdjustRadiusToCylinder(r, static_cast<KvgSurface*>(support.Get()), spine), 0u);
        EXPECT_DOUBLE_EQ(r, row.corrected);
    }
    KvgIntersectionCurve spine;
    double r = 1.0;
    EXPECT_EQ(KvgBlendXt::AdjustRadiusToCylinder(r, nullptr, spine), 200u);
}

TEST(RollingBallBlend, SerialsCopiesAndSideCurves) {
    RollingBallFixture a = MakePlanePlaneBlend();
    RollingBallFixture b = MakePlanePlaneBlend();
    EXPECT_NE(a.blend->serial, 0u);
    EXPECT_EQ(b.blend->serial, a.blend->serial + 1);
    KvgSurface* copy = nullptr;
    ASSERT_EQ(a.blend->Clone(&copy), 0u);
    KvHandleT<KvgSurface> held(copy);
    const auto& clone = static_cast<const KvgBlendXt&>(*copy);
    EXPECT_EQ(clone.serial, a.blend->serial);
    EXPECT_EQ(clone.sectionU, 12355.0);
    EXPECT_EQ(clone.GetSpine(), a.blend->GetSpine());
    EXPECT_EQ(clone.GetSupportSurface(1), a.blend->GetSupportSurface(1));

    KvgBlendXt bare;
    KvgGeometryHandle first, second;
    first.object = KvHandleT<KvgGeometry>(MakeLineSpine({0, 0, 0}, {1, 0, 0}));
    second.object = KvHandleT<KvgGeometry>(MakeLineSpine({0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(bare.SetBoundaryCurve(1, first), 0u);
    EXPECT_EQ(bare.serial, b.blend->serial + 1);
    EXPECT_EQ(bare.SetBoundaryCurve(1, second), 0xFFFFFFFFu);
    EXPECT_EQ(bare.GetBoundaryCurve(1), first.object.Get());
    EXPECT_EQ(bare.SetBoundaryCurve(2, second), 20u);
    EXPECT_TRUE(bare.HasCurveSide());
}

TEST(RollingBallBlend, ContactPointsMatchTheAnalyticFeet) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    for (int i = 0; i < 1000; ++i) {
        const double y = -4.0 + 8.0 * i / 999.0;
        ExpectNear(Contact(*f1.blend, 0, y), {1, y, 0}, 1e-7);
        ExpectNear(Contact(*f1.blend, 1, y), {0, y, 1}, 1e-7);
        const double u = 2.0 * M_PI * i / 999.0;
        KvgVector3d C;
        ASSERT_EQ(SpineOf(*f2.blend).Evaluate(u, kTol, false, C), 0u);
        const double phi = std::atan2(C.y, C.x);
        ExpectNear(Contact(*f2.blend, 0, u), {4 * std::cos(phi), 4 * std::sin(phi), 0}, 1e-7);
        ExpectNear(Contact(*f2.blend, 1, u), {3 * std::cos(phi), 3 * std::sin(phi), 1}, 1e-7);
    }
    // Beyond the range without extrapolation: the contact at the range end.
    ExpectNear(Contact(*f1.blend, 0, 6.0), {1, 4, 0}, 1e-7);
    ExpectNear(Contact(*f1.blend, 1, -9.0), {0, -4, 1}, 1e-7);
}

TEST(RollingBallBlend, ContactFromTheSpineCacheAndSampleRows) {
    RollingBallFixture f1 = MakePlanePlaneBlend(1.0, true);
    ASSERT_EQ(f1.status, 0u);
    const KvgBlendXt& blend = *f1.blend;
    ASSERT_EQ(blend.spineSurfaceOfSide[0], 0);
    const auto* floor = static_cast<const ProjectionCountingPlane*>(blend.GetSupportSurface(0));
    // Evaluating the spine leaves its chart (u, v) in the cache: the contact needs no projection.
    KvgVector3d C, T;
    double wt = 0.0;
    ASSERT_EQ(blend.EvaluateSpine(0.3, kTol, false, C, T, wt, true), 0u);
    const int before = floor->projections;
    KvgVector3d P;
    KvgVector2d uv;
    ASSERT_EQ(blend.ContactPoint(0, 0.3, kTol, false, P, &C, &T, &wt, &uv), 0u);
    ExpectNear(P, {1, 0.3, 0}, 1e-9);
    EXPECT_EQ(floor->projections, before);
    // The cached contact is taken at the side's own radius: side 1 of radius 2 needs no projection either.
    RollingBallFixture wide = MakePlanePlaneBlend(2.0, true);
    const auto* wall = static_cast<const ProjectionCountingPlane*>(wide.blend->GetSupportSurface(1));
    ASSERT_EQ(wide.blend->EvaluateSpine(-1.2, kTol, false, C, T, wt, true), 0u);
    ASSERT_EQ(wide.blend->ContactPoint(1, -1.2, kTol, false, P, &C, &T, &wt, nullptr), 0u);
    ExpectNear(P, {0, -1.2, 1}, 1e-9);
    EXPECT_EQ(wall->projections, 0);
    EXPECT_TRUE(blend.sampleUV[0][0] == (KvgVector2d{24690.0, 0.0}));

    // A plain spine has no chart: the rows around u are searched once each, later calls start from them.
    RollingBallFixture plain = MakePlanePlaneBlend(1.0, true);
    KvHandleT<KvgGeometry> line(MakeLineSpine({1, 0, 1}, {0, 1, 0}));
    ASSERT_EQ(static_cast<KvgCurve*>(line.Get())->SetParamInterval(KvgInterval(-4.0, 4.0)), 0u);
    const double r = 1.0;
    auto* floorPlane = const_cast<KvgSurface*>(plain.blend->GetSupportSurface(0));
    auto* wallPlane = const_cast<KvgSurface*>(plain.blend->GetSupportSurface(1));
    KvHandleT<KvgBlendXt> lined(new KvgBlendXt());
    ASSERT_EQ(lined->SetDefinition(floorPlane, wallPlane, static_cast<KvgCurve*>(line.Get()), &r, &r, true, false), 0u);
    const auto* counter = static_cast<const ProjectionCountingPlane*>(floorPlane);
    struct Step {
        double u;
        int filledRows;
        int projections;
    };
    // Rows at -4, -3, ..., 4: 0.5 lies between rows 4 and 5; 0.7 too; 1.5 fills row 6.
    const Step steps[] = {{0.5, 2, 3}, {0.7, 2, 1}, {1.5, 3, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.u);
        const int start = counter->projections;
        double wt2 = 0.0;
        ASSERT_EQ(lined->ContactPoint(0, step.u, kTol, false, P, nullptr, nullptr, &wt2, nullptr), 0u);
        ExpectNear(P, {1, step.u, 0}, 1e-9);
        EXPECT_EQ(counter->projections - start, step.projections);
        int filled = 0;
        for (const KvgVector2d& row : lined->sampleUV[0])
            filled += row.x != 24690.0;
        EXPECT_EQ(filled, step.filledRows);
    }
    // Without the radius check the projection on the offset support gives the contact.
    KvHandleT<KvgBlendXt> unchecked(new KvgBlendXt());
    ASSERT_EQ(unchecked->SetDefinition(floorPlane, wallPlane, static_cast<KvgCurve*>(line.Get()), &r, &r, false, false),
              0u);
    for (double u : {-3.5, 0.25, 2.0}) {
        ExpectNear(Contact(*unchecked, 0, u), {1, u, 0}, 1e-9);
        ExpectNear(Contact(*unchecked, 1, u), {0, u, 1}, 1e-9);
    }
}

TEST(RollingBallBlend, ContactDerivativesOnPlanesAndCylinder) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    const double us[] = {-3.1, 0.2, 2.7};
    for (double u : us) {
        KvgVector3d C[3];
        SpineAt(*f1.blend, u, C);
        double wt = 1e-10;
        for (int side = 0; side < 2; ++side) {
            KvgVector3d P[3];
            ASSERT_EQ(f1.blend->ContactDerivatives(side, u, 2, kTol, false, C, &wt, P), 0u);
            ExpectNear(P[1], C[1], 1e-9);
            ExpectNear(P[2], {0, 0, 0}, 1e-9);
        }
    }
    for (double u : {0.4, 2.0, 5.5}) {
        KvgVector3d C[3];
        SpineAt(*f2.blend, u, C);
        double wt = 1e-10;
        KvgVector3d P[3];
        ASSERT_EQ(f2.blend->ContactDerivatives(1, u, 2, kTol, false, C, &wt, P), 0u);
        EXPECT_NEAR(P[1].Length(), C[1].Length() * 3.0 / 4.0, 1e-9);
        // The cylinder contact is (3/4) C + (0, 0, 1/4): its derivatives scale the spine's.
        ExpectNear(P[1], C[1] * 0.75, 1e-8);
        ExpectNear(P[2], C[2] * 0.75, 1e-6);
        ASSERT_EQ(f2.blend->ContactDerivatives(0, u, 2, kTol, false, C, &wt, P), 0u);
        ExpectNear(P[1], C[1], 1e-8);
        EXPECT_EQ(f2.blend->ContactDerivatives(0, u, 3, kTol, false, C, &wt, P), 0xFFFFFFFFu);
    }
}

TEST(RollingBallBlend, SectionsAreTheCylinderAndTorus) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    const double h = M_PI / 2.0;
    for (double u : {-2.5, 0.7, 3.3}) {
        for (double v : {0.0, 0.25, 0.5, 0.9, 1.0}) {
            SCOPED_TRACE(v);
            const double a = h * v;
            // Planes: C + cos a (0, 0, -1) + sin a (-1, 0, 0), its u-derivatives those of the spine.
            KvgVector3d C[3];
            SpineAt(*f1.blend, u, C);
            KvgVector3d D[9], spine[3];
            ASSERT_EQ(f1.blend->EvaluateLocalPartials({u, v}, 2, 2, true, true, false, kTol, false, D, spine), 0u);
            ExpectNear(spine[0], C[0], 1e-12);
            ExpectNear(D[0], C[0] + KvgVector3d{-std::sin(a), 0, -std::cos(a)}, kTol);
            ExpectNear(D[1], KvgVector3d{-std::cos(a), 0, std::sin(a)} * h, kTol);
            ExpectNear(D[2], KvgVector3d{std::sin(a), 0, std::cos(a)} * (h * h), kTol);
            ExpectNear(D[3], C[1], kTol);
            ExpectNear(D[4], {0, 0, 0}, kTol);
            ExpectNear(D[6], C[2], kTol);
            // Torus: S = C (1 - sin a / 4) + (0, 0, sin a / 4 - cos a).
            SpineAt(*f2.blend, u + 2.9, C);
            ASSERT_EQ(f2.blend->EvaluateLocalPartials({u + 2.9, v}, 2, 2, true, true, false, kTol, false, D, nullptr),
                      0u);
            const double s = std::sin(a), c = std::cos(a);
            const KvgVector3d radial = (C[0] - KvgVector3d{0, 0, 1}) * 0.25;
            ExpectNear(D[0], C[0] * (1 - s / 4) + KvgVector3d{0, 0, s / 4 - c}, kTol);
            ExpectNear(D[1], (radial * -c + KvgVector3d{0, 0, s}) * h, kTol);
            ExpectNear(D[2], (radial * s + KvgVector3d{0, 0, c}) * (h * h), kTol);
            ExpectNear(D[3], C[1] * (1 - s / 4), 1e-8);
            ExpectNear(D[4], C[1] * (-c * h / 4), 1e-8);
            ExpectNear(D[6], C[2] * (1 - s / 4), 1e-6);
        }
    }
}

TEST(RollingBallBlend, SectionRadiusAndOrders) {
    // Radii 1 and 3: the middle of the section lies at distance 2 from the spine, at half the opening angle.
    RollingBallFixture f = MakePlanePlaneBlend(3.0);
    ASSERT_EQ(f.status, 0u);
    KvgVector3d C[3];
    SpineAt(*f.blend, 0.5, C);
    KvgVector3d D[9];
    ASSERT_EQ(f.blend->EvaluateLocalPartials({0.5, 0.5}, 0, 0, true, true, false, kTol, false, D, nullptr), 0u);
    ExpectNear(D[0], C[0] + KvgVector3d{-1, 0, -1} * std::sqrt(2.0), kTol);
    for (double v : {0.0, 1.0}) {
        ASSERT_EQ(f.blend->EvaluateLocal({0.5, v}, kTol, false, D[0]), 0u);
        EXPECT_NEAR((D[0] - C[0]).Length(), v == 0.0 ? 1.0 : 3.0, 1e-12);
    }
    EXPECT_EQ(f.blend->EvaluateLocalPartials({0.5, 0.5}, 3, 3, true, true, false, kTol, false, D, nullptr),
              0xFFFFFFFFu);
}

TEST(RollingBallBlend, NormalIsoCurveBoxAndSectionCache) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    const KvgBlendXt& blend = *f1.blend;
    for (double v : {0.0, 0.3, 1.0}) {
        KvgVector3d P, N;
        ASSERT_EQ(blend.EvaluateLocal({1.5, v}, kTol, false, P), 0u);
        ASSERT_EQ(blend.EvaluateLocalNormal({1.5, v}, true, true, kTol, false, N), 0u);
        // From the surface towards the spine.
        ExpectNear(P + N, {1, 1.5, 1}, 1e-9);
    }
    KvgCurve* arc = nullptr;
    ASSERT_EQ(blend.GetLocalIsoCurve(true, 1.5, kTol, &arc), 0u);
    KvHandleT<KvgGeometry> held(arc);
    ASSERT_TRUE(arc->IsKindOf(KvgCircle::kClassId));
    KvgVector3d ends[2];
    ASSERT_EQ(arc->GetEndPoints(ends[0], ends[1]), 0u);
    ExpectNear(ends[0], {1, 1.5, 0}, 1e-9);
    ExpectNear(ends[1], {0, 1.5, 1}, 1e-9);
    KvgInterval range;
    ASSERT_EQ(arc->GetRange(range), 0u);
    EXPECT_NEAR(range.min, 0.0, 1e-12);
    EXPECT_NEAR(range.max, 1.0, 1e-12);
    KvgCurve* other = nullptr;
    EXPECT_EQ(blend.GetLocalIsoCurve(false, 0.5, kTol, &other), 22u);

    // The cache answers the same u under a looser tolerance only.
    KvgVector3d P0, P1, C, T;
    double wt = 0.0;
    ASSERT_EQ(blend.EvaluateSection(0.25, kTol, false, P0, P1, C, T, wt), 0u);
    EXPECT_EQ(blend.sectionU, 0.25);
    const double stored = blend.sectionTolerance;
    blend.sectionContact[0] = {9, 9, 9};
    ASSERT_EQ(blend.EvaluateSection(0.25, kTol, false, P0, P1, C, T, wt), 0u);
    ExpectNear(P0, {9, 9, 9}, 0.0);
    ASSERT_EQ(blend.EvaluateSection(0.25, stored * 0.5, false, P0, P1, C, T, wt), 0u);
    ExpectNear(P0, {1, 0.25, 0}, 1e-9);

    // The box holds both sides, the larger radius included.
    RollingBallFixture wide = MakePlanePlaneBlend(3.0);
    KvgOrientedBox box;
    ASSERT_EQ(wide.blend->GetLocalOrientedBox(KvgBox2d(), box), 0u);
    EXPECT_LE(box.intervals[0].min, 0.0);
    EXPECT_LE(box.intervals[2].min, 0.0);
    EXPECT_GE(box.intervals[2].max, 4.0 - 1e-9);
}

TEST(RollingBallBlend, ResultsDoNotDependOnTheEvaluationOrder) {
    // Rows first on one blend, columns first on another: different sample-row and spine-cache histories.
    RollingBallFixture byRows = MakePlaneCylinderBlend();
    RollingBallFixture byColumns = MakePlaneCylinderBlend();
    constexpr int kU = 12, kV = 5;
    KvgVector3d grid[kU][kV];
    for (int i = 0; i < kU; ++i)
        for (int j = 0; j < kV; ++j)
            ASSERT_EQ(byRows.blend->EvaluateLocal({0.05 + 0.5 * i, j / (kV - 1.0)}, kTol, false, grid[i][j]), 0u);
    for (int j = kV - 1; j >= 0; --j)
        for (int i = kU - 1; i >= 0; --i) {
            KvgVector3d P;
            ASSERT_EQ(byColumns.blend->EvaluateLocal({0.05 + 0.5 * i, j / (kV - 1.0)}, kTol, false, P), 0u);
            ExpectNear(P, grid[i][j], 1e-9);
        }
}

TEST(RollingBallBlend, DegenerateAndStraightSections) {
    // Beside a hard end of the chart the section is the straight segment between the contacts.
    RollingBallFixture f1 = MakePlanePlaneBlend();
    auto& chart = const_cast<KvgIntersectionCurve&>(static_cast<const KvgIntersectionCurve&>(*f1.blend->GetSpine()));
    const int n = static_cast<int>(chart.chartPoints.GetCount());
    chart.endLimit.kind = 1;
    chart.endLimit.point = chart.chartPoints[n - 1].point;
    const double u = 0.5 * (chart.chartPoints[n - 2].parameter + chart.chartPoints[n - 1].parameter);
    KvgVector3d D[9];
    ASSERT_EQ(f1.blend->EvaluateLocalPartials({u, 0.25}, 2, 2, true, true, false, kTol, false, D, nullptr), 0u);
    ExpectNear(D[0], KvgVector3d{1, u, 0} * 0.75 + KvgVector3d{0, u, 1} * 0.25, 1e-9);
    ExpectNear(D[1], {-1, 0, 1}, 1e-9);
    ExpectNear(D[2], {0, 0, 0}, 0.0);
    ExpectNear(D[3], {0, 1, 0}, 1e-9);
    KvgVector3d P[3];
    KvgVector3d C[3];
    SpineAt(*f1.blend, u, C);
    double wt = 1e-10;
    ASSERT_EQ(f1.blend->ContactDerivatives(1, u, 2, kTol, false, C, &wt, P), 0u);
    ExpectNear(P[0], {0, u, 1}, 1e-9);
    ExpectNear(P[1], {0, 1, 0}, 1e-9);

    // Contacts in opposite directions (floor z = 0, ceiling z = 2 reached with the negative radius): the
    // midpoint for every v.
    KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> ceiling(MakePlaneSurface({0, 0, 2}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> line(MakeLineSpine({0, 0, 1}, {0, 1, 0}));
    const double up = 1.0, down = -1.0;
    KvHandleT<KvgBlendXt> flat(new KvgBlendXt());
    ASSERT_EQ(flat->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(ceiling.Get()),
                                  static_cast<KvgCurve*>(line.Get()), &up, &down, true, false),
              0u);
    for (double v : {0.0, 0.3, 0.8}) {
        ASSERT_EQ(flat->EvaluateLocalPartials({0.4, v}, 1, 1, true, true, false, kTol, false, D, nullptr), 0u);
        ExpectNear(D[0], {0, 0.4, 1}, 1e-9);
    }

    // A zero side-0 radius gives no section direction.
    const double zero = 0.0;
    KvHandleT<KvgBlendXt> pinched(new KvgBlendXt());
    ASSERT_EQ(pinched->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(ceiling.Get()),
                                     static_cast<KvgCurve*>(line.Get()), &zero, &down, false, false),
              0u);
    EXPECT_EQ(pinched->EvaluateLocalPartials({0.4, 0.5}, 0, 0, true, true, false, kTol, false, D, nullptr),
              0xFFFFFFFFu);
}

TEST(RollingBallBlend, SideRestingOnACurve) {
    // F1 with side 1 replaced by the edge (0, y, 1), at exactly the radius from the spine.
    RollingBallFixture f1 = MakePlanePlaneBlend();
    const double r = 1.0;
    KvHandleT<KvgBlendXt> edged(new KvgBlendXt());
    ASSERT_EQ(edged->SetDefinition(const_cast<KvgSurface*>(f1.blend->GetSupportSurface(0)), nullptr,
                                   const_cast<KvgCurve*>(f1.blend->GetSpine()), &r, &r, true, false),
              0u);
    KvgGeometryHandle edge;
    edge.object = KvHandleT<KvgGeometry>(MakeLineSpine({0, 0, 1}, {0, 1, 0}));
    ASSERT_EQ(static_cast<KvgCurve*>(edge.object.Get())->SetParamInterval(KvgInterval(-10.0, 10.0)), 0u);
    ASSERT_EQ(edged->SetBoundaryCurve(1, edge), 0u);
    for (double u : {-2.0, 0.5, 3.0}) {
        ExpectNear(Contact(*edged, 1, u), {0, u, 1}, 1e-9);
        ExpectNear(Contact(*edged, 0, u), {1, u, 0}, 1e-7);
        KvgVector3d C[3], P[3];
        SpineAt(*edged, u, C);
        double wt = 1e-10;
        ASSERT_EQ(edged->ContactDerivatives(1, u, 2, kTol, false, C, &wt, P), 0u);
        ExpectNear(P[1], C[1], 1e-9);
        KvgVector3d S;
        ASSERT_EQ(edged->EvaluateLocal({u, 0.5}, kTol, false, S), 0u);
        ExpectNear(S, KvgVector3d{1, u, 1} + KvgVector3d{-1, 0, -1} * std::sqrt(0.5), 1e-9);
    }
}

namespace {

// A line whose curvature radius reads 0, so that |radius[0]| + R vanishes with a zero radius.
class ZeroRadiusLine : public KvgLine {
public:
    explicit ZeroRadiusLine(const KvgLine& line) : KvgLine(line) {}
    KvStatus ComputeCurvatureRadius(double, bool, double& radius) const override {
        radius = 0.0;
        return kKvOk;
    }
};

} // namespace

TEST(RollingBallBlend, BadInputGivesStatuses) {
    KvHandleT<KvgGeometry> plain(MakeLineSpine({0, 0, 1}, {0, 1, 0}));
    KvHandleT<KvgGeometry> line(new ZeroRadiusLine(static_cast<const KvgLine&>(*plain)));
    const double zero = 0.0;
    // No supports and no side curves.
    KvHandleT<KvgBlendXt> empty(new KvgBlendXt());
    ASSERT_EQ(empty->SetDefinition(nullptr, nullptr, static_cast<KvgCurve*>(plain.Get()), &zero, &zero, true, false),
              0u);
    EXPECT_FALSE(empty->offsetSupport[0]);
    KvgVector3d P;
    EXPECT_EQ(empty->EvaluateLocal({0.5, 0.0}, kTol, false, P), 200u);
    KvgVector3d D[4];
    EXPECT_EQ(empty->EvaluateLocalPartials({0.5, 0.5}, 1, 1, true, true, false, kTol, false, D, nullptr), 200u);
    // |radius[0]| + R = 0.
    KvHandleT<KvgBlendXt> flat(new KvgBlendXt());
    ASSERT_EQ(flat->SetDefinition(nullptr, nullptr, static_cast<KvgCurve*>(line.Get()), &zero, &zero, true, false), 0u);
    KvgVector3d C, T;
    double wt = 0.0;
    EXPECT_EQ(flat->EvaluateSpine(0.5, kTol, false, C, T, wt, true), 0xFFFFFFFFu);
    EXPECT_EQ(flat->EvaluateLocal({0.5, 0.5}, kTol, false, P), 0xFFFFFFFFu);
    EXPECT_EQ(flat->ContactPoint(0, 0.5, kTol, false, P, nullptr, nullptr, nullptr, nullptr), 0xFFFFFFFFu);
}

TEST(RollingBallBlend, ReplacesASpineTheOptionsDoNotAccept) {
    KvgBSplineOptions options;
    KvgArrayOfByte accepted;
    for (std::uint32_t id = 14001; id <= KvgLine::kClassId; ++id)
        accepted.Append(id == KvgLine::kClassId ? 1 : 0);
    struct Row {
        const char* name;
        const KvgArrayOfByte* table;
        bool kept;
    };
    const Row rows[] = {{"line accepted", &accepted, true}, {"no table", nullptr, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        KvHandleT<KvgGeometry> wall(MakePlaneSurface({0, 0, 0}, {0, 1, 0}, {0, 0, 1}));
        KvHandleT<KvgGeometry> line(MakeLineSpine({1, 0, 1}, {0, 1, 0}));
        ASSERT_EQ(static_cast<KvgCurve*>(line.Get())->SetParamInterval(KvgInterval(-2.0, 2.0)), 0u);
        const double r = 1.0;
        KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
        ASSERT_EQ(blend->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(wall.Get()),
                                       static_cast<KvgCurve*>(line.Get()), &r, &r, true, false),
                  0u);
        options.acceptedCurveClasses = row.table;
        double deviation = -1.0;
        ASSERT_EQ(blend->ReplaceUnsupported(options, deviation), 0u);
        EXPECT_EQ(blend->GetSpine() == static_cast<const KvgCurve*>(line.Get()), row.kept);
        EXPECT_EQ(blend->GetSpine()->IsKindOf(KvgLine::kClassId), row.kept);
        EXPECT_GE(deviation, 0.0);
        ExpectNear(Contact(*blend, 0, 0.5), {1, 0.5, 0}, 1e-7);
    }
}
