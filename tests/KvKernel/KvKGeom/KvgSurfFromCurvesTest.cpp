// The surface from two curves: the unit square of two lines, a cylinder patch of an arc and a line against Open
// CASCADE's cylinder, its iso curves, its box without an approximation and its inversion.
#include "KvKernel/KvKGeom/KvgSurfFromCurves.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Brings the library's coordinates into the kernel's vector type, so that expected and computed
// values can be subtracted and measured with one set of operators.
KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// The checks here and in Sum are EXPECT, not ASSERT: a fatal gtest assertion returns without a
// value and does not compile in a function that returns one. After a failed creation the test
// therefore runs on, with a handle made from whatever the call left in line.
KvHandleT<KvgGeometry> Segment(const KvgVector3d& a, const KvgVector3d& b) {
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::CreateThroughPoints(a, b, 3, &line), 0u);
    return KvHandleT<KvgGeometry>(line);
}

// A surface point is cu(u) + cv(v) - origin, so the origin takes out the start that both curves
// share. For the patch below, u = 0 and v = 3 give (1, 0, 0) + (5, 5, 3) - (5, 5, 0) = (1, 0, 3).
std::unique_ptr<KvgSurfFromCurves> Sum(const KvHandleT<KvgGeometry>& cu, const KvHandleT<KvgGeometry>& cv,
                                       const KvgVector3d& origin) {
    auto s = std::make_unique<KvgSurfFromCurves>();
    s->uCurve.object = cu;
    s->vCurve.object = cv;
    s->origin = origin;
    KvgInterval u, v;
    // Both handles must hold curves, since the cast is not checked and a null handle would be
    // dereferenced. The ranges read here become the surface's domain, and with factor 1 and offset
    // 0 the surface parameters are the curves' own.
    EXPECT_EQ(static_cast<const KvgCurve&>(*cu).GetRange(u), 0u);
    EXPECT_EQ(static_cast<const KvgCurve&>(*cv).GetRange(v), 0u);
    EXPECT_EQ(s->GetParam2d().SetParams(KvgParam1d(u, 1.0, 0.0), KvgParam1d(v, 1.0, 0.0)), 0u);
    return s;
}

// The arc of radius 1 about Z from angle 0 to 2 (u) plus the segment from (5, 5, 0) to (5, 5, 3) (v), about
// the origin (5, 5, 0): the cylinder of radius 1 about Z, heights 0 to 3.
std::unique_ptr<KvgSurfFromCurves> CylinderPatch() {
    KvgAxis2Placement frame;
    const double radius = 1.0;
    KvgCircle* circle = nullptr;
    EXPECT_EQ(KvgCircle::CreateInRadians(frame, &radius, &circle), 0u);
    KvHandleT<KvgGeometry> arc(circle);
    // Must come before Sum, which reads the curve's range at that moment. The raw pointer stays
    // usable here because arc holds the circle.
    EXPECT_EQ(circle->RestrictRange(KvgInterval(0.0, 2.0)), 0u);
    KvHandleT<KvgGeometry> up = Segment({5, 5, 0}, {5, 5, 3});
    // Makes v the height: the segment is 3 long and now runs over [0, 3], so v = 1.5 lies at z =
    // 1.5. The cylinder it is compared with measures its v in the same way.
    EXPECT_EQ(static_cast<KvgCurve&>(*up).Reparameterize(KvgInterval(0.0, 3.0)), 0u);
    return Sum(arc, up, {5, 5, 0});
}

TEST(SurfFromCurves, TwoLinesMakeTheUnitSquare) {
    const auto s = Sum(Segment({0, 0, 0}, {1, 0, 0}), Segment({0, 0, 0}, {0, 1, 0}), {0, 0, 0});
    KvgVector3d p;
    ASSERT_EQ(s->EvaluateLocal({0.5, 0.5}, 1e-9, false, p), 0u);
    EXPECT_EQ(p, (KvgVector3d{0.5, 0.5, 0.0}));
    // Orders up to 1 fill a 2 by 2 table, the entry for i derivatives in u and j in v at 2i + j.
    // Entry 3 is the mixed one; it vanishes because u and v sit in separate terms of the sum.
    KvgVector3d d[4];
    ASSERT_EQ(s->EvaluateDerivatives({0.25, 0.75}, 1, 1e-9, false, d), 0u);
    EXPECT_EQ(d[3], (KvgVector3d{}));
}

TEST(SurfFromCurves, AnArcAndALineMakeTheCylinder) {
    const auto s = CylinderPatch();
    // A default gp_Ax3 is the origin with Z as main axis and X as reference, so the library's u is
    // the angle from +X and its v the height, as in the patch.
    const Handle(Geom_CylindricalSurface) oracle = new Geom_CylindricalSurface(gp_Ax3(), 1.0);
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 50; ++k) {
        const double u = 2.0 * unit(rng);
        const double v = 3.0 * unit(rng);
        // Orders up to 2 in both directions need 3 by 3 entries, at 3i + j. That puts the u
        // derivatives at 3 and 6, the v derivatives at 1 and 2 and the mixed one at 4.
        KvgVector3d d[9];
        ASSERT_EQ(s->EvaluateDerivatives({u, v}, 2, 1e-9, false, d), 0u);
        gp_Pnt p;
        gp_Vec d1u, d1v, d2u, d2v, d2uv;
        oracle->D2(u, v, p, d1u, d1v, d2u, d2v, d2uv);
        const struct {
            int index;
            gp_XYZ want;
        } rows[] = {{0, p.XYZ()}, {3, d1u.XYZ()}, {1, d1v.XYZ()}, {6, d2u.XYZ()}, {2, d2v.XYZ()}, {4, d2uv.XYZ()}};
        for (const auto& row : rows)
            EXPECT_LT((d[row.index] - V(row.want)).Length(), 1e-12) << row.index;
    }
    double worst = 0.0;
    for (int k = 0; k < 200; ++k) {
        // The angle stays in [0.1, 1.9] and the height in [0.2, 2.8], clear of the patch's
        // borders, so the nearest point is a perpendicular foot inside. The library projector
        // finds just such feet. With r = 1.3 the distance is 0.3.
        const double a = 0.1 + 1.8 * unit(rng);
        const double r = 0.5 + unit(rng);
        const KvgVector3d p{r * std::cos(a), r * std::sin(a), 0.2 + 2.6 * unit(rng)};
        KvgArrayOfSurfaceProjection feet;
        ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, feet), 0u);
        ASSERT_FALSE(feet.IsEmpty());
        GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), oracle, 0.0, 2.0, 0.0, 3.0);
        ASSERT_GT(projector.NbPoints(), 0);
        // The first foot is read as the nearest one; the loop keeps the largest gap, so one check
        // after it covers the 200 points.
        worst = std::max(worst, std::fabs(feet[0].distance - projector.LowerDistance()));
    }
    EXPECT_LT(worst, 1e-9);
}

TEST(SurfFromCurves, TheIsoCurveAtAFixedUIsTheVCurveMoved) {
    const auto s = CylinderPatch();
    KvgCurve* iso = nullptr;
    // With true the u is held fixed, which leaves the v curve moved by arc(1.2) - origin. At t = 1
    // that is the point (cos 1.2, sin 1.2, 1), and t must still be the surface's own v.
    ASSERT_EQ(s->GetLocalIsoCurve(true, 1.2, 1e-9, &iso), 0u);
    ASSERT_NE(iso, nullptr);
    const KvHandleT<KvgCurve> held(iso);
    for (double t : {0.0, 1.0, 2.5}) {
        KvgVector3d on, want;
        ASSERT_EQ(iso->Evaluate(t, 1e-9, false, on), 0u);
        ASSERT_EQ(s->EvaluateLocal({1.2, t}, 1e-9, false, want), 0u);
        EXPECT_LT((on - want).Length(), 1e-14);
    }
}

TEST(SurfFromCurves, WithoutAnApproximationTheCurveBoxesBoundIt) {
    auto s = CylinderPatch();
    // The placement sends local X to world Y and local Y to world Z. The box below has to follow
    // it, since Evaluate returns placed points while EvaluateLocal leaves the placement out.
    ASSERT_EQ(s->SetTransform(KvgTransform({1, 2, 3}, {0, 1, 0}, {0, 0, 1})), 0u);
    KvBoundingBox box;
    ASSERT_EQ(s->GetBoundingBox(s->GetParam2d().GetDomain(), box), 0u);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            KvgVector3d p;
            ASSERT_EQ(s->Evaluate({0.2 * i, 0.3 * j}, p), 0u);
            EXPECT_TRUE(KvBoundingBox::Contains(box, p)) << i << " " << j;
        }
    // Placed, the surface still inverts: the seeds from the curves are own parameters of the local point.
    KvgVector3d placed;
    // The local point lies 1.3 from the axis at angle 1 and height 1.5. The placement is rigid, so
    // the foot keeps distance 1.3 - 1 = 0.3 and parameters (1, 1.5).
    s->GetTransform().TransformPoint(KvgVector3d{1.3 * std::cos(1.0), 1.3 * std::sin(1.0), 1.5}, placed);
    KvgArrayOfSurfaceProjection feet;
    ASSERT_EQ(s->ProjectPointAll(placed, true, nullptr, 1e-9, false, feet), 0u);
    ASSERT_FALSE(feet.IsEmpty());
    EXPECT_NEAR(feet[0].distance, 0.3, 1e-9);
    EXPECT_NEAR(feet[0].u, 1.0, 1e-9);
    EXPECT_NEAR(feet[0].v, 1.5, 1e-9);
    // Not a surface to fit without its fitting: the conversion leaves it to the general fitting.
    KvgBSplineSurface* made = nullptr;
    double deviation = 0.0;
    EXPECT_EQ(s->ConvertLocalToBSpline(KvgBox2d(0.0, 0.0, 2.0, 3.0), KvgBSplineOptions{}, &made, deviation),
              kKvUndefinedFct);
}

} // namespace
