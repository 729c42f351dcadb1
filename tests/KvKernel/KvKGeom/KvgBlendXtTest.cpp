#include "KvKernel/KvKGeom/KvgBlendXt.h"

#include "support/IntersectionChartFixtures.h"
#include "support/RollingBallFixtures.h"
#include "support/VectorExpectations.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"

#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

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

// The blend on `from`'s support 0 and spine whose side 1 rests on the curve (held from here on).
KvHandleT<KvgBlendXt> WithSideCurve(const KvgBlendXt& from, KvgCurve* edge, double r0, double r1) {
    KvgGeometryHandle held;
    held.object = KvHandleT<KvgGeometry>(edge);
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    EXPECT_EQ(blend->SetDefinition(const_cast<KvgSurface*>(from.GetSupportSurface(0)), nullptr,
                                   const_cast<KvgCurve*>(from.GetSpine()), &r0, &r1, true, false),
              0u);
    EXPECT_EQ(blend->SetBoundaryCurve(1, held), 0u);
    return blend;
}

// A line along Y through the point, over y in [-10, 10].
KvgCurve* MakeEdgeLine(const KvgVector3d& through) {
    KvgCurve* line = MakeLineSpine(through, {0, 1, 0});
    EXPECT_EQ(line->SetParamInterval(KvgInterval(-10.0, 10.0)), 0u);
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
        if (row.periodic) {
            double period = 0.0;
            ASSERT_EQ(u->GetPeriod(period), 0u);
            EXPECT_EQ(period,
                      chart.chartPoints[chart.chartPoints.GetCount() - 1].parameter - chart.chartPoints[0].parameter);
        }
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
    auto& chart = const_cast<KvgIntersectionCurve&>(static_cast<const KvgIntersectionCurve&>(*open->GetSpine()));
    for (bool flag : {false, true}) {
        chart.trailingFlag = flag;
        EXPECT_EQ(open->GetSpineFlag(), flag);
    }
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
        ExpectNear(Contact(*f1.blend, 0, y), {1, y, 0}, 1e-9);
        ExpectNear(Contact(*f1.blend, 1, y), {0, y, 1}, 1e-9);
        const double u = 2.0 * M_PI * i / 999.0;
        KvgVector3d C;
        ASSERT_EQ(SpineOf(*f2.blend).Evaluate(u, kTol, false, C), 0u);
        const double phi = std::atan2(C.y, C.x);
        ExpectNear(Contact(*f2.blend, 0, u), {4 * std::cos(phi), 4 * std::sin(phi), 0}, 1e-9);
        ExpectNear(Contact(*f2.blend, 1, u), {3 * std::cos(phi), 3 * std::sin(phi), 1}, 1e-9);
    }
    // Beyond the range without extrapolation: the contact at the range end.
    ExpectNear(Contact(*f1.blend, 0, 6.0), {1, 4, 0}, 1e-9);
    ExpectNear(Contact(*f1.blend, 1, -9.0), {0, -4, 1}, 1e-9);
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
    // A cached chart point inside the ball is refused: here its support point lies 0.5 from the centre.
    auto& chart = const_cast<KvgIntersectionCurve&>(static_cast<const KvgIntersectionCurve&>(*blend.GetSpine()));
    const KvgVector3d inside{1, 0.3, 0.5};
    chart.cachePoint = inside;
    EXPECT_NE(blend.ContactPoint(0, 0.3, kTol, false, P, &inside, &T, &wt, nullptr), 0u);
    EXPECT_GT(floor->projections, before);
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
            ASSERT_EQ(f1.blend->EvaluateLocalPartials({u, v}, 2, 2, KvgLocalEvaluation(), kTol, D, spine), 0u);
            ExpectNear(spine[0], C[0], 1e-12);
            ExpectNear(D[0], C[0] + KvgVector3d{-std::sin(a), 0, -std::cos(a)}, kTol);
            ExpectNear(D[1], KvgVector3d{-std::cos(a), 0, std::sin(a)} * h, kTol);
            ExpectNear(D[2], KvgVector3d{std::sin(a), 0, std::cos(a)} * (h * h), kTol);
            ExpectNear(D[3], C[1], kTol);
            ExpectNear(D[4], {0, 0, 0}, kTol);
            ExpectNear(D[6], C[2], kTol);
            // Torus: S = C (1 - sin a / 4) + (0, 0, sin a / 4 - cos a).
            SpineAt(*f2.blend, u + 2.9, C);
            ASSERT_EQ(f2.blend->EvaluateLocalPartials({u + 2.9, v}, 2, 2, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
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
    ASSERT_EQ(f.blend->EvaluateLocalPartials({0.5, 0.5}, 0, 0, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
    ExpectNear(D[0], C[0] + KvgVector3d{-1, 0, -1} * std::sqrt(2.0), kTol);
    for (double v : {0.0, 1.0}) {
        ASSERT_EQ(f.blend->EvaluateLocal({0.5, v}, kTol, false, D[0]), 0u);
        EXPECT_NEAR((D[0] - C[0]).Length(), v == 0.0 ? 1.0 : 3.0, 1e-12);
    }
    EXPECT_EQ(f.blend->EvaluateLocalPartials({0.5, 0.5}, 3, 3, KvgLocalEvaluation(), kTol, D, nullptr), 0xFFFFFFFFu);
}

TEST(RollingBallBlend, NormalIsoCurveBoxAndSectionCache) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    const KvgBlendXt& blend = *f1.blend;
    for (double v : {0.0, 0.3, 1.0}) {
        KvgVector3d P, N;
        ASSERT_EQ(blend.EvaluateLocal({1.5, v}, kTol, false, P), 0u);
        ASSERT_EQ(blend.EvaluateLocalNormal({1.5, v}, KvgLocalEvaluation(), kTol, N), 0u);
        // From the surface towards the spine; the edges are the contacts.
        ExpectNear(P + N, {1, 1.5, 1}, 1e-9);
        if (v != 0.3)
            ExpectNear(P, v == 0.0 ? KvgVector3d{1, 1.5, 0} : KvgVector3d{0, 1.5, 1}, 1e-9);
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
    for (KvgVector3d& d : D)
        d = {7, 7, 7};
    ASSERT_EQ(f1.blend->EvaluateLocalPartials({u, 0.25}, 2, 2, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
    ExpectNear(D[0], KvgVector3d{1, u, 0} * 0.75 + KvgVector3d{0, u, 1} * 0.25, 1e-9);
    ExpectNear(D[1], {-1, 0, 1}, 1e-9);
    ExpectNear(D[2], {0, 0, 0}, 0.0);
    ExpectNear(D[3], {0, 1, 0}, 1e-9);
    // The contacts run straight along the spine: every higher entry of the segment is null.
    for (int k : {4, 5, 6, 7, 8})
        ExpectNear(D[k], {0, 0, 0}, 1e-9);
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
        ASSERT_EQ(flat->EvaluateLocalPartials({0.4, v}, 1, 1, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
        ExpectNear(D[0], {0, 0.4, 1}, 1e-9);
    }

    // A zero side-0 radius gives no section direction.
    const double zero = 0.0;
    KvHandleT<KvgBlendXt> pinched(new KvgBlendXt());
    ASSERT_EQ(pinched->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(ceiling.Get()),
                                     static_cast<KvgCurve*>(line.Get()), &zero, &down, false, false),
              0u);
    EXPECT_EQ(pinched->EvaluateLocalPartials({0.4, 0.5}, 0, 0, KvgLocalEvaluation(), kTol, D, nullptr), 0xFFFFFFFFu);
}

TEST(RollingBallBlend, SideRestingOnACurve) {
    // F1 with side 1 replaced by the edge (0, y, 1), at exactly the radius from the spine.
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXt> edged = WithSideCurve(*f1.blend, MakeEdgeLine({0, 0, 1}), 1.0, 1.0);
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
    EXPECT_EQ(empty->EvaluateLocalPartials({0.5, 0.5}, 1, 1, KvgLocalEvaluation(), kTol, D, nullptr), 200u);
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

namespace {

// A plane that records the replacement asked of it and answers with a deviation and a status of its own.
class ReplacementRecordingPlane : public KvgPlane {
public:
    ReplacementRecordingPlane(const KvgPlane& plane, int& calls, KvStatus answer)
        : KvgPlane(plane), m_calls(calls), m_answer(answer) {}
    KvStatus ReplaceUnsupported(const KvgBSplineOptions&, double& deviation) override {
        ++m_calls;
        deviation = 0.25;
        return m_answer;
    }

private:
    int& m_calls;
    KvStatus m_answer;
};

} // namespace

// A spine the options accept is kept: an intersection curve hands the replacement to both of its surfaces, which
// stay in place; the first failing status ends it.
TEST(RollingBallBlend, AnAcceptedIntersectionSpineHandsTheReplacementToItsSurfaces) {
    KvgArrayOfByte accepted;
    for (std::uint32_t id = 14001; id <= KvgIntersectionCurve::kClassId; ++id)
        accepted.Append(id == KvgIntersectionCurve::kClassId ? 1 : 0);
    KvgBSplineOptions options;
    options.acceptedCurveClasses = &accepted;
    struct Row {
        const char* name;
        KvStatus first;
        int secondCalls;
        KvStatus result;
    };
    const Row rows[] = {{"both surfaces", kKvOk, 1, kKvOk}, {"the first fails", 7, 0, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RollingBallFixture f1 = MakePlanePlaneBlend();
        ASSERT_EQ(f1.status, kKvOk);
        auto& chart =
            const_cast<KvgIntersectionCurve&>(static_cast<const KvgIntersectionCurve&>(*f1.blend->GetSpine()));
        int calls[2] = {0, 0};
        KvgGeometryHandle* handles[2] = {&chart.surface1, &chart.surface2};
        KvgGeometry* recording[2] = {};
        for (int i = 0; i < 2; ++i) {
            recording[i] = new ReplacementRecordingPlane(static_cast<const KvgPlane&>(*handles[i]->object), calls[i],
                                                         i == 0 ? row.first : kKvOk);
            handles[i]->object.Assign(recording[i]);
        }
        double deviation = -1.0;
        EXPECT_EQ(f1.blend->ReplaceUnsupported(options, deviation), row.result);
        EXPECT_EQ(f1.blend->GetSpine(), &chart);
        EXPECT_EQ(calls[0], 1);
        EXPECT_EQ(calls[1], row.secondCalls);
        // The supports' own replacement writes its deviation after the spine's surfaces.
        EXPECT_EQ(deviation, row.result == kKvOk ? 0.0 : 0.25);
        EXPECT_EQ(chart.surface1.object.Get(), recording[0]);
        EXPECT_EQ(chart.surface2.object.Get(), recording[1]);
    }
}

namespace {

// The chart of F1 or F2 with a hard end after its last chart point; u in the middle of the last segment.
double HardEnd(const KvgBlendXt& blend) {
    auto& chart = const_cast<KvgIntersectionCurve&>(static_cast<const KvgIntersectionCurve&>(*blend.GetSpine()));
    const int n = static_cast<int>(chart.chartPoints.GetCount());
    chart.endLimit.kind = 1;
    chart.endLimit.point = chart.chartPoints[n - 1].point;
    return 0.5 * (chart.chartPoints[n - 2].parameter + chart.chartPoints[n - 1].parameter);
}

// P, P', P'' of side's contact at u against ContactPoint and its central differences (step h).
void ExpectContactDerivativesMatchDifferences(const KvgBlendXt& blend, int side, double u, double h, double tol1,
                                              double tol2) {
    KvgVector3d C[3], P[3];
    SpineAt(blend, u, C);
    double wt = 1e-10;
    ASSERT_EQ(blend.ContactDerivatives(side, u, 0, kTol, false, C, &wt, P), 0u);
    const KvgVector3d at = Contact(blend, side, u);
    ExpectNear(P[0], at, 1e-12);
    ASSERT_EQ(blend.ContactDerivatives(side, u, 2, kTol, false, C, &wt, P), 0u);
    ExpectNear(P[0], at, 1e-12);
    const KvgVector3d lo = Contact(blend, side, u - h), hi = Contact(blend, side, u + h);
    ExpectNear(P[1], (hi - lo) * (0.5 / h), tol1);
    ExpectNear(P[2], (hi - at * 2.0 + lo) * (1.0 / (h * h)), tol2);
}

} // namespace

TEST(RollingBallBlend, ContactDerivativesAgreeWithDifferencesOfContacts) {
    struct Row {
        const char* name;
        RollingBallFixture fixture;
        double us[3];
    };
    // F2's chart spine keeps its points within its chart tolerance of the circle, not smoothly in its parameter:
    // its second differences stray from its own C'' by about 1 %, so F2 is taken on its circle here.
    Row rows[] = {{"planes", MakePlanePlaneBlend(), {-3.1, 0.2, 2.7}},
                  {"plane and cylinder", MakePlaneCylinderBlendOnCircle(), {0.4, 2.0, 5.5}}};
    for (Row& row : rows) {
        ASSERT_EQ(row.fixture.status, 0u);
        for (double u : row.us)
            for (int side = 0; side < 2; ++side) {
                SCOPED_TRACE(testing::Message() << row.name << " u " << u << " side " << side);
                ExpectContactDerivativesMatchDifferences(*row.fixture.blend, side, u, 1e-3, 1e-6, 1e-4);
            }
    }
    // On the chart spine the first derivatives still agree.
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    for (double u : {0.4, 5.5})
        for (int side = 0; side < 2; ++side) {
            KvgVector3d C[3], P[3];
            SpineAt(*f2.blend, u, C);
            double wt = 1e-10;
            ASSERT_EQ(f2.blend->ContactDerivatives(side, u, 1, kTol, false, C, &wt, P), 0u);
            const double h = 1e-4;
            ExpectNear(P[1], (Contact(*f2.blend, side, u + h) - Contact(*f2.blend, side, u - h)) * (0.5 / h), 1e-6);
        }
}

TEST(RollingBallBlend, ContactsOnAChartSegmentEndingAtAHardLimit) {
    // F2's floor contact moves linearly in the plane's chart there: it lies on the chord of the contact circle, not
    // on the circle; the cylinder contact follows the linear chart angle. The derivatives are the chain rule of the
    // support along that chart line, its quadratic terms alone in the second.
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    const KvgBlendXt& blend = *f2.blend;
    const double u = HardEnd(blend);
    const auto& chart = static_cast<const KvgIntersectionCurve&>(*blend.GetSpine());
    const int n = static_cast<int>(chart.chartPoints.GetCount());
    KvgVector3d ends[2];
    for (int k = 0; k < 2; ++k) {
        const KvgVector2d uv = chart.chartPoints[n - 2 + k].uv1;
        ASSERT_EQ(blend.GetSupportSurface(0)->Evaluate(uv, ends[k]), 0u);
    }
    const KvgVector3d chord = (ends[0] + ends[1]) * 0.5;
    ExpectNear(Contact(blend, 0, u), chord, 1e-12);
    EXPECT_LT(chord.Length(), 4.0 - 1e-4);
    const double span = chart.chartPoints[n - 1].parameter - chart.chartPoints[n - 2].parameter;
    KvgVector3d C[3], P[3];
    SpineAt(blend, u, C);
    double wt = 1e-10;
    ASSERT_EQ(blend.ContactDerivatives(0, u, 2, kTol, false, C, &wt, P), 0u);
    ExpectNear(P[1], (ends[1] - ends[0]) * (1.0 / span), 1e-12);
    ExpectNear(P[2], {0, 0, 0}, 1e-12);
    const KvgVector3d cylinder = Contact(blend, 1, u);
    EXPECT_NEAR(std::hypot(cylinder.x, cylinder.y), 3.0, 1e-12);
    EXPECT_NEAR(cylinder.z, 1.0, 1e-12);
    ExpectContactDerivativesMatchDifferences(blend, 1, u, 1e-4, 1e-7, 1e-5);
}

TEST(RollingBallBlend, CurveSideDerivativesFollowTheSidesOwnRadius) {
    // F2 with radii 1 and 2 (spine r 5) and side 1 resting on the circle r 3 at z = 1: P = (3/5) C + (0, 0, 2/5).
    RollingBallFixture f2 = MakePlaneCylinderBlend(2.0);
    ASSERT_EQ(f2.status, 0u);
    KvgAxis2Placement frame;
    ASSERT_EQ(frame.SetFromAxes({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, false), 0u);
    const double three = 3.0;
    KvgCircle* rim = nullptr;
    ASSERT_EQ(KvgCircle::CreateInRadians(frame, &three, &rim), 0u);
    KvHandleT<KvgBlendXt> edged = WithSideCurve(*f2.blend, rim, 1.0, 2.0);
    for (double u : {0.3, 2.5, 4.4}) {
        SCOPED_TRACE(u);
        KvgVector3d C[3], P[3];
        SpineAt(*edged, u, C);
        double wt = 1e-10;
        ASSERT_EQ(edged->ContactDerivatives(1, u, 2, kTol, false, C, &wt, P), 0u);
        ExpectNear(P[0], C[0] * 0.6 + KvgVector3d{0, 0, 0.4}, 1e-9);
        ExpectNear(P[1], C[1] * 0.6, 1e-9);
        ExpectNear(P[2], C[2] * 0.6, 1e-8);
    }
    // A side curve through the spine point leaves no direction towards the ball's centre: -1, not a half answer.
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXt> through = WithSideCurve(*f1.blend, MakeEdgeLine({1, 0, 1}), 1.0, 1.0);
    KvgVector3d C[3], P[3];
    SpineAt(*through, 0.5, C);
    double wt = 1e-10;
    EXPECT_EQ(through->ContactDerivatives(1, 0.5, 1, kTol, false, C, &wt, P), 0xFFFFFFFFu);
}

TEST(RollingBallBlend, SectionsMatchTheLibraryCylinderAndTorus) {
    // F1 is the quarter of the cylinder of radius 1 about the spine from (0, 0, -1) to (-1, 0, 0); F2 (on its circle,
    // whose parameter is the angle) the part of the torus (centre (0, 0, 1), axis Z, radii 4 and 1) between its
    // contacts. With h the opening angle pi / 2: F1 (u, v) = cylinder (h v, u), F2 (u, v) = torus (u, 3 pi / 2 - h v).
    // Every entry of the 3 x 3 array, the mixed third and fourth derivatives too.
    const double h = M_PI / 2.0;
    const Handle(Geom_CylindricalSurface) cylinder =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, 0, 1), gp_Dir(0, 1, 0), gp_Dir(0, 0, -1)), 1.0);
    const Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 1), gp::DZ()), 4.0, 1.0);
    RollingBallFixture f1 = MakePlanePlaneBlend();
    RollingBallFixture f2 = MakePlaneCylinderBlendOnCircle();
    ASSERT_EQ(f2.status, 0u);
    std::mt19937 random(61);
    std::uniform_real_distribution<double> along(0.0, 1.0);
    for (int i = 0; i < 60; ++i) {
        const double v = along(random);
        for (int which = 0; which < 2; ++which) {
            const double u = which == 0 ? -4.0 + 8.0 * along(random) : 2.0 * M_PI * along(random);
            SCOPED_TRACE(testing::Message() << (which == 0 ? "cylinder" : "torus") << " u " << u << " v " << v);
            gp_Pnt p;
            gp_Vec dU, dV, dUU, dVV, dUV;
            KvgVector3d expected[9];
            if (which == 0) {
                cylinder->D2(h * v, u, p, dU, dV, dUU, dVV, dUV);
                // Entries (i, j) = d^(i + j) / du^i dv^j of the blend.
                expected[1] = FromLibraryVector(dU) * h;
                expected[2] = FromLibraryVector(dUU) * (h * h);
                expected[3] = FromLibraryVector(dV);
                expected[4] = FromLibraryVector(dUV) * h;
                expected[5] = FromLibraryVector(cylinder->DN(h * v, u, 2, 1)) * (h * h);
                expected[6] = FromLibraryVector(dVV);
                expected[7] = FromLibraryVector(cylinder->DN(h * v, u, 1, 2)) * h;
                expected[8] = FromLibraryVector(cylinder->DN(h * v, u, 2, 2)) * (h * h);
            } else {
                torus->D2(u, 1.5 * M_PI - h * v, p, dU, dV, dUU, dVV, dUV);
                expected[1] = FromLibraryVector(dV) * -h;
                expected[2] = FromLibraryVector(dVV) * (h * h);
                expected[3] = FromLibraryVector(dU);
                expected[4] = FromLibraryVector(dUV) * -h;
                expected[5] = FromLibraryVector(torus->DN(u, 1.5 * M_PI - h * v, 1, 2)) * (h * h);
                expected[6] = FromLibraryVector(dUU);
                expected[7] = FromLibraryVector(torus->DN(u, 1.5 * M_PI - h * v, 2, 1)) * -h;
                expected[8] = FromLibraryVector(torus->DN(u, 1.5 * M_PI - h * v, 2, 2)) * (h * h);
            }
            expected[0] = {p.X(), p.Y(), p.Z()};
            const KvgBlendXt& blend = which == 0 ? *f1.blend : *f2.blend;
            KvgVector3d D[9];
            ASSERT_EQ(blend.EvaluateLocalPartials({u, v}, 2, 2, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
            for (int k = 0; k < 9; ++k) {
                SCOPED_TRACE(k);
                ExpectNear(D[k], expected[k], 1e-9);
            }
        }
    }
}

TEST(RollingBallBlend, CoincidentContactsGiveTheStraightPoint) {
    // Both sides on the floor z = 0 under the spine (0, y, 1): one contact, (0, y, 0), for every v.
    KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> line(MakeLineSpine({0, 0, 1}, {0, 1, 0}));
    ASSERT_EQ(static_cast<KvgCurve*>(line.Get())->SetParamInterval(KvgInterval(-2.0, 2.0)), 0u);
    const double r = 1.0;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    auto* plane = static_cast<KvgSurface*>(floor.Get());
    ASSERT_EQ(blend->SetDefinition(plane, plane, static_cast<KvgCurve*>(line.Get()), &r, &r, true, false), 0u);
    for (double v : {0.0, 0.4, 1.0}) {
        SCOPED_TRACE(v);
        KvgVector3d D[9];
        ASSERT_EQ(blend->EvaluateLocalPartials({0.7, v}, 2, 2, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
        ExpectNear(D[0], {0, 0.7, 0}, 1e-9);
        ExpectNear(D[3], {0, 1, 0}, 1e-9);
        for (int k : {1, 2, 4})
            ExpectNear(D[k], {0, 0, 0}, 0.0);
    }
}

TEST(RollingBallBlend, AFailedSampleRowSendsItsIntervalsToTheLastResort) {
    // The floor is bounded to y >= -2.5: the row at y = -3 finds no foot at distance 1 and stays failed; calls in
    // its intervals still find their contacts, by the last-resort search, and never refill the row.
    RollingBallFixture counted = MakePlanePlaneBlend(1.0, true);
    auto* floor = const_cast<KvgSurface*>(counted.blend->GetSupportSurface(0));
    ASSERT_EQ(floor->RestrictDomain(KvgBox2d(-10.0, -2.5, 10.0, 10.0)), 0u);
    auto* wall = const_cast<KvgSurface*>(counted.blend->GetSupportSurface(1));
    KvHandleT<KvgGeometry> line(MakeLineSpine({1, 0, 1}, {0, 1, 0}));
    ASSERT_EQ(static_cast<KvgCurve*>(line.Get())->SetParamInterval(KvgInterval(-4.0, 4.0)), 0u);
    const double r = 1.0;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    ASSERT_EQ(blend->SetDefinition(floor, wall, static_cast<KvgCurve*>(line.Get()), &r, &r, true, false), 0u);
    const auto* counter = static_cast<const ProjectionCountingPlane*>(floor);
    for (double u : {-2.2, -2.4, -2.3}) {
        SCOPED_TRACE(u);
        const int before = counter->nearest;
        ExpectNear(Contact(*blend, 0, u), {1, u, 0}, 1e-9);
        EXPECT_EQ(blend->sampleUV[0][1].x, 37035.0);
        // The search from the interpolated row start (a nearest-point projection) is never tried.
        EXPECT_EQ(counter->nearest, before);
    }
    EXPECT_NE(blend->sampleUV[0][2].x, 24690.0);
}

TEST(RollingBallBlend, ContactOnASupportThatIsItselfABlend) {
    // The support is the blend of radius 2 between z = 0 and x = 0 about the spine (2, y, 2); a ball of radius 1
    // whose centre lies at distance 3 from that spine touches it from outside: at distance 1 from C towards the
    // support's spine point, at the middle of its section.
    KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> wall(MakePlaneSurface({0, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    KvHandleT<KvgGeometry> axis(MakeLineSpine({2, 0, 2}, {0, 1, 0}));
    ASSERT_EQ(static_cast<KvgCurve*>(axis.Get())->SetParamInterval(KvgInterval(-4.0, 4.0)), 0u);
    const double two = 2.0, one = 1.0;
    KvHandleT<KvgBlendXt> support(new KvgBlendXt());
    ASSERT_EQ(support->SetDefinition(static_cast<KvgSurface*>(floor.Get()), static_cast<KvgSurface*>(wall.Get()),
                                     static_cast<KvgCurve*>(axis.Get()), &two, &two, true, false),
              0u);
    const double c = 2.0 - 3.0 / std::sqrt(2.0);
    KvHandleT<KvgGeometry> below(MakePlaneSurface({0, 0, c - 1.0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgGeometry> line(MakeLineSpine({c, 0, c}, {0, 1, 0}));
    ASSERT_EQ(static_cast<KvgCurve*>(line.Get())->SetParamInterval(KvgInterval(-3.0, 3.0)), 0u);
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    ASSERT_EQ(blend->SetDefinition(support.Get(), static_cast<KvgSurface*>(below.Get()),
                                   static_cast<KvgCurve*>(line.Get()), &one, &one, true, false),
              0u);
    for (double u : {-2.5, 0.3, 1.9}) {
        SCOPED_TRACE(u);
        KvgVector3d P;
        KvgVector2d uv;
        double wt = 0.0;
        ASSERT_EQ(blend->ContactPoint(0, u, kTol, false, P, nullptr, nullptr, &wt, &uv), 0u);
        const KvgVector3d C{c, u, c};
        ExpectNear(P, C + KvgVector3d{1, 0, 1} * std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(uv.x, u, 1e-9);
        EXPECT_NEAR(uv.y, 0.5, 1e-9);
        // Its derivatives come from the support's radial normal: the contact slides with the spine.
        KvgVector3d S[3], D[9];
        SpineAt(*blend, u, S);
        wt = 1e-10;
        ASSERT_EQ(blend->ContactDerivatives(0, u, 2, kTol, false, S, &wt, D), 0u);
        ExpectNear(D[1], {0, 1, 0}, 1e-9);
        ExpectNear(D[2], {0, 0, 0}, 1e-9);
        ExpectContactDerivativesMatchDifferences(*blend, 0, u, 1e-3, 1e-6, 1e-4);
        ASSERT_EQ(blend->EvaluateLocalPartials({u, 0.5}, 2, 2, KvgLocalEvaluation(), kTol, D, nullptr), 0u);
        ExpectNear(D[3], {0, 1, 0}, 1e-9);
    }
    // Asked to replace blend supports, the definition takes the cylinder about that blend's line spine instead,
    // with the same contact.
    KvHandleT<KvgBlendXt> replaced(new KvgBlendXt());
    ASSERT_EQ(replaced->SetDefinition(support.Get(), static_cast<KvgSurface*>(below.Get()),
                                      static_cast<KvgCurve*>(line.Get()), &one, &one, true, true),
              0u);
    ASSERT_TRUE(replaced->GetSupportSurface(0)->IsKindOf(KvgCylinder::kClassId));
    ExpectNear(Contact(*replaced, 0, 0.3), KvgVector3d{c, 0.3, c} + KvgVector3d{1, 0, 1} * std::sqrt(0.5), 1e-9);
    // The same support on side 1 with a radius-5 side 0 (the plane 5 below the spine): side 1's own ball of radius
    // 1 touches it, not one of side 0's radius 5 (|5 - 2| is the spine distance 3 too).
    const double five = 5.0;
    KvHandleT<KvgGeometry> deep(MakePlaneSurface({0, 0, c - 5.0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<KvgBlendXt> second(new KvgBlendXt());
    ASSERT_EQ(second->SetDefinition(static_cast<KvgSurface*>(deep.Get()), support.Get(),
                                    static_cast<KvgCurve*>(line.Get()), &five, &one, true, false),
              0u);
    ExpectNear(Contact(*second, 1, 0.3), KvgVector3d{c, 0.3, c} + KvgVector3d{1, 0, 1} * std::sqrt(0.5), 1e-9);
    // A ball of the support's own radius about the support's own spine has no direction to it: the general search
    // still gives a point of the support at the radius.
    KvHandleT<KvgBlendXt> same(new KvgBlendXt());
    ASSERT_EQ(same->SetDefinition(support.Get(), static_cast<KvgSurface*>(floor.Get()),
                                  static_cast<KvgCurve*>(axis.Get()), &two, &two, true, false),
              0u);
    KvgVector3d P{99, 99, 99};
    double wt = 0.0;
    ASSERT_EQ(same->ContactPoint(0, 0.5, kTol, false, P, nullptr, nullptr, &wt, nullptr), 0u);
    EXPECT_NEAR((P - KvgVector3d{2, 0.5, 2}).Length(), 2.0, 1e-9);
    EXPECT_NEAR(P.y, 0.5, 1e-9);
}

TEST(RollingBallBlend, ASupportCurvedAboutTheSpineGivesNoDerivative) {
    // The cylinder of radius 1 about Z reached from its axis (radius -1 against its outward normal): S_s + r N_s
    // vanishes, so the contact's motion along the spine cannot be solved for.
    KvHandleT<KvgGeometry> drum(MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 1.0));
    KvHandleT<KvgGeometry> wall(MakePlaneSurface({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    KvHandleT<KvgGeometry> line(MakeLineSpine({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(static_cast<KvgCurve*>(line.Get())->SetParamInterval(KvgInterval(-0.5, 0.5)), 0u);
    const double inward = -1.0, one = 1.0;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    ASSERT_EQ(blend->SetDefinition(static_cast<KvgSurface*>(drum.Get()), static_cast<KvgSurface*>(wall.Get()),
                                   static_cast<KvgCurve*>(line.Get()), &inward, &one, true, false),
              0u);
    KvgVector3d C[3], P[3];
    SpineAt(*blend, 0.2, C);
    double wt = 1e-10;
    ASSERT_EQ(blend->ContactDerivatives(0, 0.2, 0, kTol, false, C, &wt, P), 0u);
    EXPECT_NEAR(std::hypot(P[0].x, P[0].y), 1.0, 1e-9);
    EXPECT_EQ(blend->ContactDerivatives(0, 0.2, 1, kTol, false, C, &wt, P), 0xFFFFFFFFu);
}
