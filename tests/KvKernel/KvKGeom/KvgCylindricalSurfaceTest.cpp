// The cylindrical-coordinates surface: over a plane at radius one it is Open CASCADE's cylinder; its derivative
// orders, its cached approximation, its split values, its axis points and its box.
#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Creates the projection caches on entry and destroys them on leaving the scope, so a test that
// stops early at an ASSERT still releases them.
struct Caches {
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// The cylindrical-coordinates surface over the plane (u, v) -> origin + u X + v Y on the box.
std::unique_ptr<KvgCylindricalSurface> OverPlane(const KvgVector3d& origin, const KvgVector3d& x, const KvgVector3d& y,
                                                 const KvgBox2d& box) {
    // The surrounding function returns a value, and GoogleTest's ASSERT macros work only in
    // functions returning void. The setup is therefore checked with EXPECT, and a failed setup
    // still hands a surface back to the test.
    auto* plane = new KvgPlane(origin, x, y);
    EXPECT_EQ(plane->SetDomain(box), 0u);
    auto s = std::make_unique<KvgCylindricalSurface>();
    s->baseSurface.object = KvHandleT<KvgGeometry>(plane);
    EXPECT_EQ(s->GetParam2d().SetParams(KvgParam1d(box.GetURange(), 1.0, 0.0), KvgParam1d(box.GetVRange(), 1.0, 0.0)),
              0u);
    return s;
}

// Radius 1, angle u, height v.
std::unique_ptr<KvgCylindricalSurface> UnitCylinder() {
    // The plane sends (u, v) to (1, u, v), and the surface reads these three coordinates as
    // radius, angle and height. For example u = pi/2 and v = 0.5 give (1, pi/2, 0.5), which is the
    // point (0, 1, 0.5).
    return OverPlane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, KvgBox2d(0.0, -1.0, kTwoPi, 2.0));
}

TEST(CylindricalSurface, OverAPlaneAtRadiusOneItIsTheCylinder) {
    const Caches caches;
    const auto s = UnitCylinder();
    const Handle(Geom_CylindricalSurface) oracle = new Geom_CylindricalSurface(gp_Ax3(), 1.0);
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const double u = kTwoPi * unit(rng);
        const double v = -1.0 + 3.0 * unit(rng);
        // Orders 0 to 2 in both directions need 3 x 3 slots, and the derivative i times in u and j
        // times in v sits at 3 i + j. So d1u is at 3, d2u at 6 and the mixed one at 4; slots 5, 7
        // and 8 have no counterpart in D2 and are not compared.
        KvgVector3d d[9];
        ASSERT_EQ(s->EvaluateLocalDerivatives({u, v}, 2, 2, KvgLocalEvaluation(), 0.0, d), 0u);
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
    for (int k = 0; k < 300; ++k) {
        // The angle keeps 2% of a turn away from the seam at 0 and 2 pi, the radius stays between
        // 0.6 and 1.4, off the axis, and the height stays inside the domain. The nearest foot is
        // then unique and interior.
        const double a = kTwoPi * (0.02 + 0.96 * unit(rng));
        const double r = 0.6 + 0.8 * unit(rng);
        const KvgVector3d p{r * std::cos(a), r * std::sin(a), -0.8 + 2.6 * unit(rng)};
        KvgArrayOfSurfaceProjection feet;
        ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, feet), 0u);
        ASSERT_FALSE(feet.IsEmpty());
        GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), oracle, 0.0, kTwoPi, -1.0, 2.0);
        ASSERT_GT(projector.NbPoints(), 0);
        // The first foot is compared with the oracle's lowest distance, so the test also depends
        // on the nearest foot coming first in the array.
        worst = std::max(worst, std::fabs(feet[0].distance - projector.LowerDistance()));
    }
    EXPECT_LT(worst, 1e-9);
}

TEST(CylindricalSurface, OnlyEqualOrdersUpToTwoAreAnswered) {
    const auto s = UnitCylinder();
    // Sixteen slots would hold the 4 x 4 results of order 3, so the array is large enough for the
    // refused calls too.
    KvgVector3d d[16];
    EXPECT_EQ(s->EvaluateLocalDerivatives({1.0, 0.5}, 3, 3, KvgLocalEvaluation(), 0.0, d), kKvInvalidInput);
    EXPECT_EQ(s->EvaluateLocalDerivatives({1.0, 0.5}, 1, 2, KvgLocalEvaluation(), 0.0, d), kKvInvalidInput);
    // With orders (1, 1) the row length is 2: slot 1 is d/dv, slot 2 is d/du and slot 3 the mixed
    // derivative. The marker in slot 3 must survive, because mixed derivatives are skipped.
    const KvgVector3d untouched{7.0, 8.0, 9.0};
    d[3] = untouched;
    ASSERT_EQ(s->EvaluateLocalDerivatives({1.0, 0.5}, 1, 1, KvgLocalEvaluation().SkippingMixed(true), 0.0, d), 0u);
    EXPECT_EQ((d[3] - untouched).Length(), 0.0);
    EXPECT_LT((d[2] - KvgVector3d{-std::sin(1.0), std::cos(1.0), 0.0}).Length(), 1e-15);
}

TEST(CylindricalSurface, TheApproximationIsRebuiltOnlyForAFinerTolerance) {
    const auto s = UnitCylinder();
    ASSERT_EQ(s->GetApproximation(1e-3), 0u);
    const KvgSurface* first = s->approximation.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_LE(s->approximationTolerance, 1e-3);
    // An equal tolerance must give back the same object; the pointer is compared because equal
    // shape alone would not show that the cache was used.
    ASSERT_EQ(s->GetApproximation(1e-3), 0u);
    EXPECT_EQ(s->approximation.Get(), first);
    ASSERT_EQ(s->GetApproximation(1e-6), 0u);
    EXPECT_NE(s->approximation.Get(), first);
    EXPECT_LE(s->approximationTolerance, 1e-6);
}

TEST(CylindricalSurface, ThreeHalfTurnsOfAngleGiveTwoInteriorSplits) {
    const auto s = OverPlane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, KvgBox2d(0.0, 0.0, 1.5 * kTwoPi, 3.0));
    KvgArrayOfDouble uSplits, vSplits;
    ASSERT_EQ(s->GetSplitValues(KvgBox2d(0.0, 0.0, 1.5 * kTwoPi, 3.0), uSplits, vSplits), 0u);
    // The angle runs over 3 pi, so there are three pieces and two values between them. They arrive
    // as v values, cutting 0 to 3 at 1 and 2, while the u array stays empty.
    ASSERT_EQ(vSplits.GetCount(), 2u);
    EXPECT_NEAR(vSplits[0], 1.0, 1e-15);
    EXPECT_NEAR(vSplits[1], 2.0, 1e-15);
    EXPECT_TRUE(uSplits.IsEmpty());
}

TEST(CylindricalSurface, ARadiusOfZeroLiesOnTheAxis) {
    const auto s = OverPlane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, KvgBox2d(0.0, -1.0, kTwoPi, 2.0));
    for (double a : {0.0, 1.0, 2.5, 4.0})
        for (double z : {-1.0, 0.5}) {
            KvgVector3d p;
            ASSERT_EQ(s->EvaluateLocal({a, z}, 0.0, false, p), 0u);
            // A radius of exactly zero times a cosine or sine is zero without rounding, and a
            // negative zero compares equal, so no tolerance is needed.
            EXPECT_EQ(p.x, 0.0);
            EXPECT_EQ(p.y, 0.0);
            EXPECT_EQ(p.z, z);
        }
}

TEST(CylindricalSurface, TheBoxHoldsRadiiThatAreNotTheOwnParameter) {
    // Radius 3 + u for u in [0, 1] and angle v in [0.2, 2.0]: the own u bounds say nothing of the radius.
    const auto s = OverPlane({3, 0, 0}, {1, 0, 0}, {0, 1, 0}, KvgBox2d(0.0, 0.2, 1.0, 2.0));
    KvgOrientedBox box;
    ASSERT_EQ(s->GetLocalOrientedBox(KvgBox2d(0.0, 0.2, 1.0, 2.0), box), 0u);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            KvgVector3d p;
            // The plane gives radius 3 + u and angle v. At u = 1 and v = 0.2 the point is about
            // (3.92, 0.79, 0), far outside anything built from a radius of 0 to 1.
            ASSERT_EQ(s->EvaluateLocal({i / 10.0, 0.2 + 1.8 * j / 10.0}, 0.0, false, p), 0u);
            for (int k = 0; k < 3; ++k) {
                // The box intervals are measured along its axes from the coordinate origin, so a
                // plain dot product is enough to test a point.
                const double t = p.Dot(box.axes[k]);
                EXPECT_GE(t, box.intervals[k].min - 1e-12);
                EXPECT_LE(t, box.intervals[k].max + 1e-12);
            }
        }
}

} // namespace
