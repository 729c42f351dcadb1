// The analytic iso curve against Open CASCADE's iso curves of the torus and the cylinder, its range, its refusals,
// its cached approximation and its B-spline form.
#include "KvKernel/KvKGeom/KvgAnalyticIsoCurve.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvHandle.h"
#include "support/TestCylinderSurface.h"
#include "support/TestTorusSurface.h"

#include <gtest/gtest.h>

#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// Puts a heap surface into the handle form the curve constructor takes. Callers pass the result of
// new and never delete it; where they keep the raw pointer, they use it only while the handle
// lives.
KvgGeometryHandle Hold(KvgSurface* surface) {
    KvgGeometryHandle handle;
    handle.object = KvHandleT<KvgGeometry>(surface);
    return handle;
}

KvgPeriodicParam1d Turn() {
    return KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi);
}

// Points and derivatives to order 3 of both iso directions, at several fixed values, against the library's iso
// curves of the same surface.
void CompareIsoCurves(const KvgGeometryHandle& surface, const Handle(Geom_Surface) & oracle, double vLow,
                      double vHigh) {
    // With alongV true the curve holds u and runs in v, which is the library's UIso; with false it
    // holds v and runs in u, the library's VIso.
    for (const bool alongV : {true, false}) {
        for (const double fixed : {0.3, 1.7, 4.0}) {
            // The three fixed values are angles, used as they stand for u. For v they are
            // stretched onto its range: with vLow -1 and vHigh 3, 1.7 becomes -1 + 4 * 1.7 / 6.283
            // = 0.082, so the held value stays inside the surface.
            const double fixedValue = alongV ? fixed : vLow + (vHigh - vLow) * fixed / kTwoPi;
            const KvgAnalyticIsoCurve curve(surface, alongV, fixedValue, 1e-6);
            const Handle(Geom_Curve) iso = alongV ? oracle->UIso(fixedValue) : oracle->VIso(fixedValue);
            for (int k = 0; k <= 12; ++k) {
                // Thirteen samples that include both ends of the running parameter, so a full turn
                // is sampled at both sides of its seam.
                const double t = alongV ? vLow + (vHigh - vLow) * k / 12.0 : kTwoPi * k / 12.0;
                gp_Pnt p;
                gp_Vec d1, d2, d3;
                iso->D3(t, p, d1, d2, d3);
                KvgVector3d out[4];
                // Order 3 fills four entries, the point first and then the derivatives by rising
                // order, which is the layout of expected below.
                ASSERT_EQ(curve.EvaluateDerivatives(t, 3, 1e-9, false, out, false, 0), kKvOk);
                const KvgVector3d expected[4] = {V(p.XYZ()), V(d1.XYZ()), V(d2.XYZ()), V(d3.XYZ())};
                for (int i = 0; i < 4; ++i) {
                    EXPECT_NEAR(out[i].x, expected[i].x, 1e-12) << alongV << " " << fixed << " " << t << " " << i;
                    EXPECT_NEAR(out[i].y, expected[i].y, 1e-12) << alongV << " " << fixed << " " << t << " " << i;
                    EXPECT_NEAR(out[i].z, expected[i].z, 1e-12) << alongV << " " << fixed << " " << t << " " << i;
                }
                KvgVector3d point;
                // The point-only call is checked against the library too, not against the table
                // above, so neither entry point can hide an error in the other.
                ASSERT_EQ(curve.Evaluate(t, 1e-9, false, point), kKvOk);
                EXPECT_NEAR((point - expected[0]).Length(), 0.0, 1e-12);
            }
        }
    }
}

TEST(AnalyticIsoCurve, TorusAndCylinderAgreeWithOpenCascade) {
    auto* torus = new TestTorusSurface(5.0, 1.0);
    ASSERT_EQ(torus->GetParam2d().SetParams(Turn(), Turn()), kKvOk);
    CompareIsoCurves(Hold(torus), new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.0), 0.0, kTwoPi);
    auto* cylinder = new TestCylinderSurface(2.0);
    ASSERT_EQ(cylinder->GetParam2d().SetParams(Turn(), KvgParam1d({-1.0, 3.0}, 1.0, 0.0)), kKvOk);
    CompareIsoCurves(Hold(cylinder), new Geom_CylindricalSurface(gp_Ax3(), 2.0), -1.0, 3.0);
    // The kernel's own classes: the curve lives in the surface's local frame, so a placement does not show.
    CompareIsoCurves(Hold(new KvgTorus(KvgVector3d{1, 2, 3}, KvgVector3d{0, 1, 0}, KvgVector3d{0, 0, 1}, 5.0, 1.0)),
                     new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.0), 0.0, kTwoPi);
    auto* kernelCylinder = new KvgCylinder(KvgAxis2Placement(), 2.0);
    // The box takes uMin, vMin, uMax, vMax: one turn by the same heights -1 to 3 that the
    // comparison samples.
    ASSERT_EQ(kernelCylinder->SetDomain(KvgBox2d(0.0, -1.0, kTwoPi, 3.0)), kKvOk);
    CompareIsoCurves(Hold(kernelCylinder), new Geom_CylindricalSurface(gp_Ax3(), 2.0), -1.0, 3.0);
}

// The two directions get ranges of different length, half a turn in u and a whole one in v, so a
// curve that read the range of its held parameter in place of the running one would fail.
TEST(AnalyticIsoCurve, RangeFromTheSplitDomain) {
    auto* torus = new TestTorusSurface(5.0, 1.0);
    ASSERT_EQ(torus->GetParam2d().SetParams(KvgParam1d({0.0, M_PI}, 1.0, 0.0), Turn()), kKvOk);
    const KvgGeometryHandle held = Hold(torus);
    KvgInterval range;
    ASSERT_EQ(KvgAnalyticIsoCurve(held, false, 1.0, 1e-6).GetRange(range), kKvOk);
    EXPECT_DOUBLE_EQ(range.min, 0.0);
    EXPECT_DOUBLE_EQ(range.max, M_PI);
    ASSERT_EQ(KvgAnalyticIsoCurve(held, true, 1.0, 1e-6).GetRange(range), kKvOk);
    EXPECT_DOUBLE_EQ(range.min, 0.0);
    EXPECT_DOUBLE_EQ(range.max, kTwoPi);
    // No mappings: the domain does not split.
    const KvgGeometryHandle bare = Hold(new TestTorusSurface(5.0, 1.0));
    ASSERT_EQ(KvgAnalyticIsoCurve(bare, true, 1.0, 1e-6).GetRange(range), kKvOk);
    // GetRange still answers kKvOk here; the reversed interval, min above max, is the sign that
    // there is no range.
    EXPECT_EQ(range.min, 1.0);
    EXPECT_EQ(range.max, -1.0);
}

TEST(AnalyticIsoCurve, RefusalsAndTheCachedApproximation) {
    // Projections onto the B-spline approximation keep their trees in the session's caches.
    struct Caches {
        Caches() { CreateProjectionCaches(); }
        ~Caches() { DestroyProjectionCaches(); }
    } caches;
    auto* torus = new TestTorusSurface(5.0, 1.0);
    ASSERT_EQ(torus->GetParam2d().SetParams(Turn(), Turn()), kKvOk);
    const KvgGeometryHandle held = Hold(torus);
    const KvgVector3d mark{7, 7, 7};
    // Filled with a mark so that a write shows. Five entries, because order 4 would need that many
    // if it were accepted.
    KvgVector3d out[5] = {mark, mark, mark, mark, mark};
    const KvgAnalyticIsoCurve curve(held, false, 0.5, 1e-6);
    EXPECT_EQ(curve.EvaluateDerivatives(1.0, 4, 1e-9, false, out, false, 0), kKvSevere);
    EXPECT_EQ(out[0], mark);
    // Order 0 writes the point alone: out[1] must keep its mark.
    ASSERT_EQ(curve.EvaluateDerivatives(1.0, 0, 1e-9, false, out, false, 0), kKvOk);
    EXPECT_NE(out[0], mark);
    EXPECT_EQ(out[1], mark);
    // The constructor accepts a zero tolerance, and below an empty handle, without complaint; the
    // failure comes from the evaluation calls, with a different status for each case.
    const KvgAnalyticIsoCurve untolerant(held, false, 0.5, 0.0);
    EXPECT_EQ(untolerant.Evaluate(1.0, 1e-9, false, out[0]), kKvSevere);
    EXPECT_EQ(untolerant.EvaluateDerivatives(1.0, 1, 1e-9, false, out, false, 0), kKvSevere);
    const KvgAnalyticIsoCurve empty(KvgGeometryHandle(), false, 0.5, 1e-6);
    EXPECT_EQ(empty.Evaluate(1.0, 1e-9, false, out[0]), kKvNullPointer);

    // The first projection makes the approximation, the second uses it; a copy starts without one.
    // B-spline projections keep their trees in the process-wide caches of an import.
    CreateProjectionCaches();
    struct CachesGone {
        ~CachesGone() { DestroyProjectionCaches(); }
    } cachesGone;
    // The evaluations above have built no approximation; the projection below does.
    EXPECT_EQ(curve.GetApproximation(), nullptr);
    KvgArrayOfCurveProjection list;
    KvgInterval range;
    ASSERT_EQ(curve.GetRange(range), kKvOk);
    // The curve is a circle of radius 5 + cos 0.5 = 5.878 at height 0.479, so this point lies
    // about 0.79 off it; the next one is the same point a quarter turn on.
    ASSERT_EQ(curve.ProjectPointAll(&range, KvgVector3d{6.5, 0, 0}, true, nullptr, 1e-8, false, list), kKvOk);
    const KvgCurve* first = curve.GetApproximation();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(curve.ProjectPointAll(&range, KvgVector3d{0, 6.5, 0}, true, nullptr, 1e-8, false, list), kKvOk);
    // The same address shows that the second projection reused the curve.
    EXPECT_EQ(curve.GetApproximation(), first);
    KvgCurve* copy = nullptr;
    ASSERT_EQ(curve.Clone(&copy), kKvOk);
    const KvHandleT<KvgCurve> copyHeld(copy);
    EXPECT_EQ(static_cast<const KvgAnalyticIsoCurve*>(copy)->GetApproximation(), nullptr);
    KvgArrayOfPointer referenced;
    // The surface is reported as the very object the curve was built on, not as a copy.
    ASSERT_EQ(curve.CollectReferencedGeometry(referenced), kKvOk);
    ASSERT_EQ(referenced.GetCount(), 1u);
    EXPECT_EQ(referenced[0], torus);
}

TEST(AnalyticIsoCurve, BSplineFormWithinTheRequestedTolerance) {
    auto* torus = new TestTorusSurface(5.0, 1.0);
    ASSERT_EQ(torus->GetParam2d().SetParams(Turn(), Turn()), kKvOk);
    const KvgAnalyticIsoCurve curve(Hold(torus), true, 0.8, 1e-6);
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-4;
    options.factor = 1.0;
    // Goes in non-null, so the null checked below proves that the conversion cleared it.
    void* extra = &options;
    KvgCurve* made = nullptr;
    ASSERT_EQ(curve.ConvertToBSpline(nullptr, options, &extra, &made, nullptr), kKvOk);
    const KvHandleT<KvgCurve> bspline(made);
    ASSERT_TRUE(bspline);
    EXPECT_EQ(extra, nullptr);
    for (int k = 0; k <= 200; ++k) {
        const double t = kTwoPi * k / 200.0;
        KvgVector3d exact;
        KvgVector3d approximate;
        ASSERT_EQ(curve.Evaluate(t, 1e-9, false, exact), kKvOk);
        ASSERT_EQ(bspline->Evaluate(t, 1e-9, false, approximate), kKvOk);
        // Both curves are taken at the same t, so the B-spline must keep the parameter as well as
        // the shape.
        EXPECT_LE((exact - approximate).Length(), 1e-4) << t;
    }
}

} // namespace
