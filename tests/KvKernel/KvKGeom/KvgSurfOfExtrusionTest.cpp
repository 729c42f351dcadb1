// The surface of extrusion against Open CASCADE's linear extrusion and projector: a circle in the plane normal to
// the direction and a B-spline off every such plane; its box, its scaling and its caches.
#include "KvKernel/KvKGeom/KvgSurfOfExtrusion.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "support/TestLibraryCurve.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

// One constant serves the ranges, the periods and the exact comparison with turn in the last test,
// which holds because both sides are the same double.
constexpr double kTwoPi = 6.283185307179586;

// Ties the projection caches to a scope, so they are destroyed even when a failed ASSERT leaves
// the test early. Declare it before the surfaces: locals are destroyed in reverse order, so the
// caches then outlive them.
struct Caches {
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

// Turns library coordinates into the kernel's vector type for the comparisons.
KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// A basis curve with its library twin and its range.
struct Basis {
    // Labels failures through SCOPED_TRACE and also selects the expectation in the inversion test,
    // which looks for the text "spline". Renaming a basis changes that check.
    const char* name;
    // Has to be of unit length: v then measures distance along it, as it does in the library,
    // whose gp_Dir normalises what it is given.
    KvgVector3d direction;
    KvHandleT<KvgCurve> curve;
    // The same curve with the same parameter, so both surfaces can be evaluated at equal (u, v).
    // It stays null where a test needs no library surface.
    Handle(Geom_Curve) library;
    double t0 = 0.0, t1 = 1.0;
};

// The circle of radius 2 about (1, 0, 0) in the XY plane, extruded along Z.
Basis CircleBasis() {
    Basis b{"circle", {0.0, 0.0, 1.0}, nullptr, nullptr, 0.0, kTwoPi};
    KvgAxis2Placement frame;
    EXPECT_EQ(frame.SetFromAxes({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, false), 0u);
    const double radius = 2.0;
    KvgCircle* circle = nullptr;
    EXPECT_EQ(KvgCircle::CreateInRadians(frame, &radius, &circle), 0u);
    b.curve = circle;
    // The normal Z and the reference direction X make the library's angle start at (3, 0, 0) and
    // run towards +Y, like the circle made from the frame.
    b.library = new Geom_Circle(gp_Ax2(gp_Pnt(1, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 2.0);
    return b;
}

// A cubic that leaves every plane normal to the oblique direction.
Basis SplineBasis() {
    Handle(Geom_BSplineCurve) library = MakeOffPlaneCubic();
    Basis b{"spline", KvgVector3d{0.2, 0.3, 1.0}, nullptr, library, 0.0, 1.0};
    // The input is a temporary copy because the result is written into the same member. The length
    // before is sqrt(1.13), about 1.063; left so, v = 1 would travel farther here than on the
    // library surface.
    EXPECT_TRUE(NormalizeVector3d(KvgVector3d(b.direction), b.direction, nullptr, 1e-24));
    KvgBSplineCurve* curve = nullptr;
    EXPECT_EQ(KvgBSplineCurve::CreateFromLibraryCurve(library, 3, &curve), 0u);
    b.curve = curve;
    return b;
}

// A point is curve(u) + v * direction. The circle with u = 0 and v = 2 gives (3, 0, 0) + (0, 0, 2)
// = (3, 0, 2). The surface shares the basis curve with b through the handle.
std::unique_ptr<KvgSurfOfExtrusion> Extrude(const Basis& b, double v0, double v1) {
    auto s = std::make_unique<KvgSurfOfExtrusion>();
    s->direction = b.direction;
    s->basisCurve.object = b.curve;
    EXPECT_EQ(s->GetParam2d().SetParams(KvgParam1d(KvgInterval(b.t0, b.t1), 1.0, 0.0),
                                        KvgParam1d(KvgInterval(v0, v1), 1.0, 0.0)),
              0u);
    return s;
}

// The library surface has no bounds in v; a test that needs the patch gives the bounds to the
// projector. The basis must carry a library curve.
Handle(Geom_SurfaceOfLinearExtrusion) LibraryExtrusion(const Basis& b) {
    return new Geom_SurfaceOfLinearExtrusion(b.library, gp_Dir(b.direction.x, b.direction.y, b.direction.z));
}

TEST(SurfOfExtrusion, DerivativesAreTheLibraryExtrusionsToTheThirdOrder) {
    for (const Basis& b : {CircleBasis(), SplineBasis()}) {
        SCOPED_TRACE(b.name);
        const auto s = Extrude(b, -1.0, 2.0);
        const Handle(Geom_SurfaceOfLinearExtrusion) oracle = LibraryExtrusion(b);
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int k = 0; k < 100; ++k) {
            const double u = b.t0 + (b.t1 - b.t0) * unit(rng);
            const double v = -1.0 + 3.0 * unit(rng);
            // Orders up to 3 in both directions make 4 by 4 entries, the one for i derivatives in
            // u and j in v at 4i + j.
            KvgVector3d d[16];
            ASSERT_EQ(s->EvaluateLocalDerivatives({u, v}, 3, 3, KvgLocalEvaluation(), 0.0, d), 0u);
            gp_Pnt p;
            gp_Vec d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv;
            oracle->D3(u, v, p, d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv);
            // Entry 9 is twice u and once v, entry 6 once u and twice v. The rows with a default
            // gp_XYZ expect zero: in curve(u) + v * direction no mixed derivative survives. They
            // also show that entries above third order, such as 10 and 15, are written as zero.
            const struct {
                int index;
                gp_XYZ want;
            } rows[] = {{0, p.XYZ()},    {4, d1u.XYZ()},  {1, d1v.XYZ()}, {8, d2u.XYZ()},   {2, d2v.XYZ()},
                        {5, d2uv.XYZ()}, {12, d3u.XYZ()}, {3, d3v.XYZ()}, {9, d3uuv.XYZ()}, {6, d3uvv.XYZ()},
                        {10, gp_XYZ()},  {7, gp_XYZ()},   {13, gp_XYZ()}, {15, gp_XYZ()}};
            for (const auto& row : rows)
                EXPECT_LT((d[row.index] - V(row.want)).Length(), 1e-12) << row.index;
        }
        // Order 4 is refused with a status. The array still has the 5 by 5 entries that the orders
        // would need.
        KvgVector3d d[25];
        EXPECT_EQ(s->EvaluateLocalDerivatives({b.t0, 0.0}, 4, 4, KvgLocalEvaluation(), 0.0, d), kKvInvalidInput);
    }
}

TEST(SurfOfExtrusion, PointsInvertLikeTheLibraryProjector) {
    const Caches caches;
    for (const Basis& b : {CircleBasis(), SplineBasis()}) {
        SCOPED_TRACE(b.name);
        const auto s = Extrude(b, -1.0, 2.0);
        const Handle(Geom_SurfaceOfLinearExtrusion) oracle = LibraryExtrusion(b);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // Holds the planar curve seen after the first projection. Later rounds compare pointers
        // with it, so a curve made anew for another point would show up. For the circle it stays
        // null throughout.
        const KvgCurve* projected = nullptr;
        double worst = 0.0;
        int compared = 0;
        for (int k = 0; k < 1000; ++k) {
            // Base points keep 5 percent off both ends in u and lie in [-0.8, 1.8] in v, inside
            // the surface's [-1, 2]. The displacement added below is up to 0.15 or 1.5 per
            // coordinate.
            const double u = b.t0 + (b.t1 - b.t0) * (0.05 + 0.9 * unit(rng));
            const double v = -0.8 + 2.6 * unit(rng);
            KvgVector3d on;
            ASSERT_EQ(s->Evaluate({u, v}, on), 0u);
            // Every other point far off, often nearest to a border of the bounded surface.
            const double reach = k % 2 == 0 ? 0.3 : 3.0;
            const KvgVector3d off{reach * (unit(rng) - 0.5), reach * (unit(rng) - 0.5), reach * (unit(rng) - 0.5)};
            const KvgVector3d p = on + off;
            KvgArrayOfSurfaceProjection feet;
            ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, feet), 0u);
            ASSERT_FALSE(feet.IsEmpty());
            // Taken after the projection, not before the loop, because the projection is what
            // fills the cache.
            if (k == 0)
                projected = s->cachedPlanarCurve.Get();
            EXPECT_EQ(s->cachedPlanarCurve.Get(), projected);
            // The library may find no extremum for a point off the bounded surface.
            GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), oracle, b.t0, b.t1, -1.0, 2.0);
            if (projector.NbPoints() == 0)
                continue;
            ++compared;
            // The difference is signed on purpose. The library reports perpendicular feet, so for
            // a point beyond the border our foot on that border may be nearer; a foot that is
            // farther than the library's is what counts as an error.
            worst = std::max(worst, feet[0].distance - projector.LowerDistance());
        }
        // Guards the comparison itself: if the library skipped too many of the 1000 points, a
        // small worst value would prove little.
        EXPECT_GT(compared, 600);
        EXPECT_LT(worst, 1e-9);
        // The circle lies in a plane normal to D; the spline is projected into one, once, and nothing else is made.
        EXPECT_EQ(projected != nullptr, std::string(b.name) == "spline");
        EXPECT_FALSE(s->cachedBSplineSurface);
        // A clone starts without the projected curve and has to make its own when it needs one.
        // The cast fits because the source is a surface of extrusion.
        KvgSurface* copy = nullptr;
        ASSERT_EQ(s->Clone(&copy), 0u);
        const std::unique_ptr<KvgSurface> owned(copy);
        EXPECT_FALSE(static_cast<KvgSurfOfExtrusion*>(copy)->cachedPlanarCurve);
    }
}

TEST(SurfOfExtrusion, TheBoxWidensTheCurveBoxAlongTheDirection) {
    // The segment from (0, 0, 0) to (1, 0, 0) boxes [0, 1] along X; D . X = 0.5.
    KvgLine* segment = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints({0, 0, 0}, {1, 0, 0}, 3, &segment), 0u);
    Basis b{"segment", {0.5, std::sqrt(0.75), 0.0}, KvHandleT<KvgCurve>(segment), nullptr, 0.0, 1.0};
    const auto s = Extrude(b, -1.0, 2.0);
    KvgOrientedBox box;
    // Over v in [-1, 2] the direction shifts x by -0.5 to 1. Added to the segment's [0, 1], that
    // gives [-0.5, 2] along X.
    ASSERT_EQ(s->GetLocalOrientedBox(KvgBox2d(0.0, -1.0, 1.0, 2.0), box), 0u);
    // Looks for the box axis parallel to X in either sense, since neither the order nor the sign
    // of the axes is taken for granted.
    int along = -1;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(std::fabs(box.axes[k].x) - 1.0) < 1e-12)
            along = k;
    ASSERT_GE(along, 0);
    // Along an axis pointing to -X the interval is mirrored. With [-2, 0.5] on such an axis the
    // lowest x is -0.5 and the highest 2, hence the swapped and negated ends below.
    const double sign = box.axes[along].x;
    const KvgInterval i = box.intervals[along];
    EXPECT_NEAR(sign > 0 ? i.min : -i.max, -0.5, 1e-12);
    EXPECT_NEAR(sign > 0 ? i.max : -i.min, 2.0, 1e-12);
}

TEST(SurfOfExtrusion, ScalingKeepsTheModelPoints) {
    const Basis b = CircleBasis();
    auto s = Extrude(b, -1.0, 2.0);
    // The pointer is kept to show that scaling by 1 leaves the basis curve object itself in place,
    // which equal points alone would not tell.
    const KvgCurve* basis = s->GetBasisCurve();
    KvgVector3d before;
    ASSERT_EQ(s->Evaluate({1.0, 0.5}, before), 0u);
    EXPECT_EQ(s->ScaleSize(1.0), 0u);
    KvgVector3d after;
    ASSERT_EQ(s->Evaluate({1.0, 0.5}, after), 0u);
    EXPECT_EQ(s->GetBasisCurve(), basis);
    EXPECT_EQ((after - before).Length(), 0.0);

    // A placement of scale 3 and a v mapping with an offset: taking the scale into the size keeps every point.
    ASSERT_EQ(s->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, kTwoPi), 1.0, 0.0),
                                        KvgParam1d(KvgInterval(-1.0, 2.0), 1.0, 0.75)),
              0u);
    const KvgVector3d scale{3.0, 3.0, 3.0};
    ASSERT_EQ(s->SetTransform(KvgTransform({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, &scale)), 0u);
    KvgSurface* absorbed = nullptr;
    bool changed = false;
    double fu = 0.0, fv = 0.0;
    // Returns a new surface and the factors by which its parameters differ. The point at (u, v) on
    // the old surface is looked up at (u * fu, v * fv) on the new one, so a caller holding
    // parameters must scale them too.
    ASSERT_EQ(s->AbsorbUniformScale(&absorbed, changed, fu, fv), 0u);
    ASSERT_NE(absorbed, nullptr);
    const std::unique_ptr<KvgSurface> owned(absorbed);
    for (const KvgVector2d uv : {KvgVector2d{0.5, -1.0}, KvgVector2d{2.0, 0.0}, KvgVector2d{4.0, 1.5}}) {
        KvgVector3d p, q;
        ASSERT_EQ(s->Evaluate(uv, p), 0u);
        ASSERT_EQ(absorbed->Evaluate(KvgVector2d{uv.x * fu, uv.y * fv}, q), 0u);
        EXPECT_LT((p - q).Length(), 1e-12);
    }
}

TEST(SurfOfExtrusion, ChangesOfTheBasisCurveDropTheProjectedCurve) {
    const Caches caches;
    // Two calls that touch the basis curve's range: a narrower box with u in [0.1, 0.9], and a
    // question about extending u to [-0.2, 1.2] beyond the curve's [0, 1]. A curve projected for
    // the old range must survive neither.
    const std::function<KvStatus(KvgSurfOfExtrusion&)> changes[] = {
        [](KvgSurfOfExtrusion& s) {
            KvgArrayOfBox2d boxes;
            boxes.Append(KvgBox2d(0.1, -1.0, 0.9, 2.0));
            return s.OnRangeChanged(boxes);
        },
        [](KvgSurfOfExtrusion& s) {
            bool extended = false;
            return s.CanExtendDomain(KvgBox2d(-0.2, -1.0, 1.2, 2.0), extended);
        },
    };
    for (const auto& change : changes) {
        // A fresh surface for each change, so the cache dropped by one call cannot pass for the
        // work of the other.
        const auto s = Extrude(SplineBasis(), -1.0, 2.0);
        KvgArrayOfSurfaceProjection feet;
        ASSERT_EQ(s->ProjectPointAll({2.0, 0.0, 0.5}, true, nullptr, 1e-9, false, feet), 0u);
        // Without this check the final one would also hold for a surface that had made no
        // projected curve at all.
        ASSERT_TRUE(s->cachedPlanarCurve);
        ASSERT_EQ(change(*s), 0u);
        EXPECT_FALSE(s->cachedPlanarCurve);
    }
}

TEST(SurfOfExtrusion, AReplacedCircleKeepsTheSurfaceAndItsMapping) {
    // Nothing accepted: the circle becomes a B-spline and the periodic u mapping stays only over a whole turn.
    KvgArrayOfByte accepted;
    for (int i = 0; i < 600; ++i)
        accepted.Append(0);
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-7;
    // The options keep a pointer to the list, so it must live until the last conversion that uses
    // them.
    options.acceptedCurveClasses = &accepted;
    for (double turn : {kTwoPi, 2.0}) {
        SCOPED_TRACE(turn);
        auto s = Extrude(CircleBasis(), -1.0, 2.0);
        // Replaces the plain u mapping that Extrude set with one of period 2 pi. In the second
        // round its range ends at 2 and covers part of the period.
        ASSERT_EQ(s->GetParam2d().SetParams(KvgPeriodicParam1d(KvgInterval(0.0, turn), 0.0, kTwoPi),
                                            KvgParam1d(KvgInterval(-1.0, 2.0), 1.0, 0.0)),
                  0u);
        // Both ends are taken before the replacement, since the circle is gone afterwards. They
        // fix where the new curve must begin and stop.
        KvgVector3d start, end;
        ASSERT_EQ(s->Evaluate({0.0, 0.5}, start), 0u);
        ASSERT_EQ(s->Evaluate({turn, 0.5}, end), 0u);
        double deviation = -1.0;
        ASSERT_EQ(s->ReplaceUnsupported(options, deviation), 0u);
        EXPECT_TRUE(s->GetBasisCurve()->IsKindOf(KvgBSplineCurve::kClassId));
        // A B-spline over part of the circle does not close, so a periodic mapping would lead past
        // its ends; over the whole turn it may stay.
        EXPECT_EQ(s->GetParam2d().GetUParam(true)->IsPeriodic(), turn == kTwoPi);
        // The shape stays (the B-spline form need not run with the angle in between).
        KvgVector3d p;
        ASSERT_EQ(s->Evaluate({0.0, 0.5}, p), 0u);
        EXPECT_LT((p - start).Length(), 1e-7);
        ASSERT_EQ(s->Evaluate({turn, 0.5}, p), 0u);
        EXPECT_LT((p - end).Length(), 1e-7);
        for (double u : {0.3, 1.1, 0.9 * turn}) {
            ASSERT_EQ(s->Evaluate({u, 1.5}, p), 0u);
            // Inner points are held to the circle's equation, distance 2 from (1, 0), rather than
            // to the point at the same u. The height is v itself, as the circle lies in z = 0 and
            // the direction is Z.
            EXPECT_NEAR(std::hypot(p.x - 1.0, p.y), 2.0, 1e-7);
            EXPECT_NEAR(p.z, 1.5, 1e-12);
        }
    }
}

} // namespace
