// The two tube surfaces of a PRC library file, built over a polyline and over a cubic B-spline: their sections,
// normals, derivatives, inversion and boxes, and the cubic tube against Open CASCADE's pipe.
#include "GeometrySection.h"
#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "support/VectorExpectations.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomFill_Pipe.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test declares this first. Locals are destroyed in reverse order, so the section and the
// geometry handles are gone before the caches are.
struct Caches {
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

// Where a tube's record starts, as handed to ReadAt, and the range of its v parameter.
struct Tube {
    std::uint64_t bit;
    double vMin, vMax;
};

// Both tubes have radius 0.2 and u over [0, 2 pi]; the polyline one runs over v in [0, 3], the cubic over [1, 2].
const Tube kTubes[] = {{2123, 0.0, 3.0}, {2637, 1.0, 2.0}};

// Compares each tube with its own centre and origin curves, taken at the same v, so no outside
// reference is needed.
TEST(ThreeCurveBlendCorpus, TubesKeepTheirRadiusAboutTheCentreCurve) {
    Caches caches;
    GeometrySection section("prclib_analytic_surfaces.prc");
    ASSERT_TRUE(section.Loaded());
    for (const Tube& tube : kTubes) {
        SCOPED_TRACE(tube.bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(tube.bit, true);
        const KvgBlendProeNeu& blend = As<KvgBlendProeNeu>(read);
        const KvgCurve& centre = *blend.GetCentreCurve();
        const KvgCurve& origin = *blend.GetOriginCurve();
        const KvgBox2d box(0.0, tube.vMin, 2.0 * M_PI, tube.vMax);
        // One box for the whole tube, which every sample below must fall into.
        KvgOrientedBox bounds;
        ASSERT_EQ(blend.GetLocalOrientedBox(box, bounds), kKvOk);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 25; ++j) {
                // Off the polyline's corners, where its tangent jumps.
                const double u = 2.0 * M_PI * i / 39.0;
                // The offset 0.37 keeps v away from whole numbers. On the polyline tube the
                // nearest case is j = 8 with v = 3 * 8.37 / 25 = 1.0044, still far more than the
                // difference step of 1e-6 from the corner at 1.
                const double v = tube.vMin + (tube.vMax - tube.vMin) * (j + 0.37) / 25.0;
                // Derivatives are stored at 3 * (order in u) + (order in v): d[1] is Sv, d[2] Svv,
                // d[3] Su, d[4] Suv and d[6] Suu.
                KvgVector3d d[9], c[2], o;
                ASSERT_EQ(blend.EvaluateLocalDerivatives({u, v}, 2, 2, KvgLocalEvaluation(), 1e-9, d), kKvOk);
                ASSERT_EQ(centre.EvaluateDerivatives(v, 1, 1e-9, false, c, false, 0), kKvOk);
                const KvgVector3d radial = d[0] - c[0];
                EXPECT_NEAR(radial.Length(), 0.2, 1e-12);
                // The section lies in the plane perpendicular to the centre curve's tangent.
                EXPECT_NEAR(radial.Dot(c[1]), 0.0, 1e-12);
                // At u = 0 the section starts on the origin curve, which fixes where the angle is
                // counted from.
                if (i == 0) {
                    ASSERT_EQ(origin.Evaluate(v, 1e-9, false, o), kKvOk);
                    ExpectNearVector(d[0], o, 1e-12);
                }
                // The box is given as an interval along each of three axes, so a point is inside
                // when its projection on every axis is. No tolerance is added.
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(bounds.intervals[k].min <= d[0].Dot(bounds.axes[k]) &&
                                d[0].Dot(bounds.axes[k]) <= bounds.intervals[k].max);
                // The normal Su x Sv points from the centre out through the surface, as the triangles wind.
                KvgVector3d n;
                ASSERT_EQ(blend.EvaluateLocalNormal({u, v}, KvgLocalEvaluation(), 1e-9, n), kKvOk);
                // The factor 5 is 1 / 0.2 and makes the radial vector a unit one. Comparing
                // vectors rather than angles also fixes the sign: a normal pointing inwards would
                // fail.
                ExpectNearVector(n, 5.0 * radial, 1e-9);
                // Five values of v and eight of u remain, 40 points on each tube, for the costlier
                // difference checks.
                if (j % 6 != 0 || i % 5 != 0)
                    continue;
                // First and second derivatives against central differences of the order below.
                const double h = 1e-6;
                KvgVector3d lo[9], hi[9];
                ASSERT_EQ(blend.EvaluateLocalDerivatives({u, v - h}, 2, 2, KvgLocalEvaluation(), 1e-9, lo), kKvOk);
                ASSERT_EQ(blend.EvaluateLocalDerivatives({u, v + h}, 2, 2, KvgLocalEvaluation(), 1e-9, hi), kKvOk);
                // First derivatives are checked against differences of points, second ones against
                // differences of first derivatives. The mixed one, d[4], is the change of Su along
                // v.
                ExpectNearVector(d[1], (0.5 / h) * (hi[0] - lo[0]), 1e-6);
                ExpectNearVector(d[2], (0.5 / h) * (hi[1] - lo[1]), 1e-6);
                ExpectNearVector(d[4], (0.5 / h) * (hi[3] - lo[3]), 1e-6);
                // For i = 0 the lower sample lies at u = -1e-6, just outside [0, 2 pi], and must
                // evaluate all the same.
                ASSERT_EQ(blend.EvaluateLocalDerivatives({u - h, v}, 2, 2, KvgLocalEvaluation(), 1e-9, lo), kKvOk);
                ASSERT_EQ(blend.EvaluateLocalDerivatives({u + h, v}, 2, 2, KvgLocalEvaluation(), 1e-9, hi), kKvOk);
                ExpectNearVector(d[3], (0.5 / h) * (hi[0] - lo[0]), 1e-6);
                ExpectNearVector(d[6], (0.5 / h) * (hi[3] - lo[3]), 1e-6);
            }
        // A point on the origin curve lies on the seam: its nearest foot is given at both ends of the period.
        const double v = 0.5 * (tube.vMin + tube.vMax) + 0.1;
        KvgVector3d p;
        ASSERT_EQ(blend.EvaluateLocal({0.0, v}, 1e-9, false, p), kKvOk);
        KvgArrayOfVector2d found;
        ASSERT_EQ(blend.GetLocalParameters(box, true, p, 1e-9, 1e-9, false, found), kKvOk);
        // Stops the test before the two feet are indexed; the end at 0 is expected first and the
        // one at 2 pi second.
        ASSERT_EQ(found.GetCount(), 2u);
        EXPECT_NEAR(found[0].x, 0.0, 1e-12);
        EXPECT_NEAR(found[1].x, 2.0 * M_PI, 1e-12);
        EXPECT_NEAR(found[0].y, v, 1e-9);
        EXPECT_NEAR(found[1].y, v, 1e-9);
    }
}

TEST(ThreeCurveBlendCorpus, InsideEachPolylineSegmentTheTubeIsTheLibraryCylinder) {
    Caches caches;
    GeometrySection section("prclib_analytic_surfaces.prc");
    ASSERT_TRUE(section.Loaded());
    const KvHandleT<KvgGeometry> read = section.ReadAt(kTubes[0].bit, true);
    const KvgBlendProeNeu& blend = As<KvgBlendProeNeu>(read);
    // Centre polyline (0, 0, -2), (1, 0, -2), (1, 1, -2), (2, 1, -2); u = 0 lies 0.2 above it: on segment k the tube
    // is the cylinder about it with X = Z, at (U, V) = (u, v - k).
    const gp_Pnt corners[] = {{0, 0, -2}, {1, 0, -2}, {1, 1, -2}, {2, 1, -2}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The cylinder's axis runs along the segment and its X direction is Z, so its angle starts
        // above the centre line as the tube's does.
        const Handle(Geom_CylindricalSurface) cylinder =
            new Geom_CylindricalSurface(gp_Ax3(corners[k], gp_Dir(gp_Vec(corners[k], corners[k + 1])), gp::DZ()), 0.2);
        for (int i = 0; i < 8; ++i)
            for (double f : {0.05, 0.5, 0.93}) {
                // Each segment has length 1, so the tube's v and the cylinder's height differ only
                // by k: for k = 1 and f = 0.5, v = 1.5 and the section's centre is (1, 0.5, -2).
                const double u = 2.0 * M_PI * i / 8.0 + 0.1, v = k + f;
                gp_Pnt p;
                gp_Vec dU, dV, dUU, dVV, dUV;
                // The library returns both pure second derivatives before the mixed one, an order
                // unlike that of d, so the comparisons below pair them by meaning.
                cylinder->D2(u, f, p, dU, dV, dUU, dVV, dUV);
                KvgVector3d d[9];
                ASSERT_EQ(blend.EvaluateLocalDerivatives({u, v}, 2, 2, KvgLocalEvaluation(), 1e-9, d), kKvOk);
                ExpectNearVector(d[0], KvgVector3d{p.X(), p.Y(), p.Z()}, 1e-12);
                ExpectNearVector(d[1], FromLibraryVector(dV), 1e-12);
                ExpectNearVector(d[3], FromLibraryVector(dU), 1e-12);
                ExpectNearVector(d[6], FromLibraryVector(dUU), 1e-12);
                ExpectNearVector(d[4], FromLibraryVector(dUV), 1e-12);
                ExpectNearVector(d[2], FromLibraryVector(dVV), 1e-12);
            }
    }
}

TEST(ThreeCurveBlendCorpus, TheCubicTubeLiesOnTheLibraryPipe) {
    Caches caches;
    GeometrySection section("prclib_analytic_surfaces.prc");
    ASSERT_TRUE(section.Loaded());
    const KvHandleT<KvgGeometry> read = section.ReadAt(2637, true);
    const KvgBlendProeNeu& blend = As<KvgBlendProeNeu>(read);
    TColgp_Array1OfPnt poles(1, 4);
    poles(1) = gp_Pnt(0, 0, -3);
    poles(2) = gp_Pnt(1, 1, -3);
    poles(3) = gp_Pnt(2, -1, -3);
    poles(4) = gp_Pnt(3, 0, -3);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 1.0;
    knots(2) = 2.0;
    TColStd_Array1OfInteger mults(1, 2);
    // Multiplicity 4 at both knots clamps a cubic: the curve is a single span from the first pole
    // at v = 1 to the last at v = 2.
    mults.Init(4);
    GeomFill_Pipe pipe(new Geom_BSplineCurve(poles, knots, mults, 3), 0.2);
    // The sweep has to be performed before its surface or its error can be asked for.
    pipe.Perform(1e-7, Standard_False);
    ASSERT_TRUE(pipe.IsDone());
    // The pipe is itself an approximation, so the limit is the error it reports plus a small
    // margin.
    const double allowed = pipe.ErrorOnSurf() + 1e-7;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j <= 10; ++j) {
            KvgVector3d p;
            // The angle stops short of 2 pi, which would repeat u = 0, while v includes both ends
            // of the tube.
            ASSERT_EQ(blend.EvaluateLocal({2.0 * M_PI * i / 12.0, 1.0 + j / 10.0}, 1e-9, false, p), kKvOk);
            // Distance to the pipe is measured instead of comparing points at equal parameters, so
            // the two surfaces need not share a parametrisation.
            GeomAPI_ProjectPointOnSurf onPipe(gp_Pnt(p.x, p.y, p.z), pipe.Surface());
            // The lowest distance exists only if the projection found a foot.
            ASSERT_GT(onPipe.NbPoints(), 0);
            EXPECT_LE(onPipe.LowerDistance(), allowed);
        }
}

} // namespace
