// The plane: its factory, local inversion and B-spline form, scale absorption, the unbounded limit and
// recentring, and its projections, iso lines and boxes against Open CASCADE's plane.
#include "KvKernel/KvKGeom/KvgPlane.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

std::unique_ptr<KvgPlane> MakePlane(const KvgAxis2Placement& placement) {
    KvgPlane* made = nullptr;
    EXPECT_EQ(KvgPlane::Create(placement, &made), kKvOk);
    return std::unique_ptr<KvgPlane>(made);
}

void ExpectBox(const KvgBox2d& b, double u0, double v0, double u1, double v1) {
    EXPECT_EQ(b.uMin, u0);
    EXPECT_EQ(b.vMin, v0);
    EXPECT_EQ(b.uMax, u1);
    EXPECT_EQ(b.vMax, v1);
}

// The factory: no placement for the identity, the unbounded domain, plain mappings; copies and class ids.
TEST(KvgPlaneTest, CreateFromPlacements) {
    const std::unique_ptr<KvgPlane> plane = MakePlane(KvgAxis2Placement());
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetReferenceCount(), 0u);
    EXPECT_FALSE(plane->HasTransform());
    KvgBox2d d;
    ASSERT_EQ(plane->GetDomain(d), kKvOk);
    ExpectBox(d, -12345, -12345, 12345, 12345);
    EXPECT_EQ(plane->GetClassId(), 15011u);
    for (std::uint32_t id : {15011u, 15031u, 12061u, 0u})
        EXPECT_TRUE(plane->IsKindOf(id)) << id;
    EXPECT_FALSE(plane->IsKindOf(15002));
    EXPECT_EQ(plane->GetPRCType(), 0u);

    KvgAxis2Placement placed({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    const std::unique_ptr<KvgPlane> other = MakePlane(placed);
    ASSERT_TRUE(other->HasTransform());
    EXPECT_EQ(other->GetTransform().GetOrigin(), (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(other->GetTransform().GetXDirection(), (KvgVector3d{0, 1, 0}));
    KvgSurface* copy = nullptr;
    ASSERT_EQ(other->Clone(&copy), kKvOk);
    const std::unique_ptr<KvgSurface> held(copy);
    EXPECT_EQ(copy->GetClassId(), 15011u);
    EXPECT_NE(&copy->GetTransform(), &other->GetTransform());
    KvgVector3d p;
    ASSERT_EQ(copy->Evaluate({1, 1}, p), kKvOk);
    EXPECT_EQ(p, (KvgVector3d{0, 3, 3}));
}

// Local inversion clamps into the own box unless told not to; the B-spline form is the degree-1 patch of the box's
// corners, u outer and v inner.
TEST(KvgPlaneTest, LocalInversionAndBSplineForm) {
    const std::unique_ptr<KvgPlane> plane = MakePlane(KvgAxis2Placement());
    const KvgBox2d box(0, 0, 2, 3);
    bool found = false;
    KvgVector2d out;
    ASSERT_EQ(plane->GetLocalParameter({5, -1, 7}, {0, 0}, box, 1e-9, 2e-9, false, found, out, false), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(out, (KvgVector2d{2, 0}));
    ASSERT_EQ(plane->GetLocalParameter({5, -1, 7}, {0, 0}, box, 1e-9, 2e-9, true, found, out, false), kKvOk);
    EXPECT_EQ(out, (KvgVector2d{5, -1}));
    KvgArrayOfVector2d list;
    ASSERT_EQ(plane->GetLocalParameters(box, false, {1, 4, 0}, 1e-9, 2e-9, false, list), kKvOk);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0], (KvgVector2d{1, 3}));

    KvgBSplineSurface* made = nullptr;
    double deviation = -1.0;
    const KvStatus status = plane->ConvertLocalToBSpline(box, KvgBSplineOptions(), &made, deviation);
    ASSERT_EQ(status, kKvOk);
    const std::unique_ptr<KvgBSplineSurface> bspline(made);
    EXPECT_EQ(deviation, 0.0);
    EXPECT_EQ(bspline->GetDegree(true), 1u);
    EXPECT_EQ(bspline->GetDegree(false), 1u);
    KvgArrayOfVector3d poles;
    ASSERT_EQ(bspline->GetPoles(poles), kKvOk);
    ASSERT_EQ(poles.GetCount(), 4u);
    const KvgVector3d want[4] = {{0, 0, 0}, {0, 3, 0}, {2, 0, 0}, {2, 3, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(poles[i], want[i]) << i;
}

// Scale and coefficients go into the copy's size and domain, the same plane in new user parameters: the copy at
// (fu u, fv v) is the plane at (u, v).
TEST(KvgPlaneTest, AbsorbUniformScaleKeepsThePlane) {
    const KvgVector3d two{2, 2, 2};
    const struct Case {
        const char* name;
        KvgVector3d scale;
        double au, av;
        KvgBox2d domain;
        bool changed;
        KvgBox2d copyDomain;
    } cases[] = {
        {"scale 2", two, 1, 1, {0, 0, 10, 5}, true, {0, 0, 20, 10}},
        {"scale 2 unbounded", two, 1, 1, {-12345, -12345, 12345, 12345}, true, {-12345, -12345, 12345, 12345}},
        {"coefficients", {1, 1, 1}, 2, 0.5, {0, 0, 10, 5}, true, {0, 0, 20, 2.5}},
        {"nothing to absorb", {1, 1, 1}, 1, 1, {0, 0, 10, 5}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvgPlane plane({1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
        KvgTransform placed(plane.GetTransform());
        placed.SetScale(c.scale);
        ASSERT_EQ(plane.SetTransform(placed), kKvOk);
        ASSERT_EQ(
            plane.GetParam2d().SetParams(KvgParam1d({-12345, 12345}, c.au, 0), KvgParam1d({-12345, 12345}, c.av, 0)),
            kKvOk);
        ASSERT_EQ(plane.SetDomain(c.domain), kKvOk);
        KvgSurface* made = nullptr;
        bool changed = !c.changed;
        double fu = 0, fv = 0;
        ASSERT_EQ(plane.AbsorbUniformScale(&made, changed, fu, fv), kKvOk);
        const std::unique_ptr<KvgSurface> copy(made);
        EXPECT_EQ(changed, c.changed);
        if (!c.changed) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(fu, c.au * c.scale.x);
        EXPECT_EQ(fv, c.av * c.scale.y);
        EXPECT_EQ(copy->GetTransform().GetScale(), (KvgVector3d{1, 1, 1}));
        KvgBox2d d;
        EXPECT_EQ(copy->GetDomain(d), kKvOk);
        ExpectBox(d, c.copyDomain.uMin, c.copyDomain.vMin, c.copyDomain.uMax, c.copyDomain.vMax);
        KvgVector2d a;
        ASSERT_EQ(copy->GetCoefficients(a), kKvOk);
        EXPECT_EQ(a, (KvgVector2d{1, 1}));
        for (const KvgVector2d uv : {KvgVector2d{0.5, 0.25}, KvgVector2d{3, 4}, KvgVector2d{-2, 1}}) {
            KvgVector3d p, q;
            ASSERT_EQ(plane.Evaluate(uv, p), kKvOk);
            ASSERT_EQ(copy->Evaluate({fu * uv.x, fv * uv.y}, q), kKvOk);
            EXPECT_LE((p - q).Length(), 1e-13);
        }
    }
}

// The unbounded limit: reached when the point, widened by the radius, meets +-12345 in user parameters; moving
// the origin to the foot of a point keeps the plane and reports the shift along X and Y.
TEST(KvgPlaneTest, UnboundedLimitAndRecentring) {
    KvgPlane plane({1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
    bool reached = true;
    ASSERT_EQ(plane.ReachesUnboundedLimit({5, 100, -4}, reached), kKvOk);
    EXPECT_FALSE(reached);
    const double radius = 10.0;
    // User u runs along model y from 2: model y = 12339 is user u 12337.
    ASSERT_EQ(plane.ReachesUnboundedLimit({5, 12339, -4}, reached, &radius), kKvOk);
    EXPECT_TRUE(reached);
    ASSERT_EQ(plane.ReachesUnboundedLimit({5, 12330, -4}, reached, &radius), kKvOk);
    EXPECT_FALSE(reached);

    KvgVector2d factors, offsets{9, 9};
    const KvgTransform before = plane.GetTransform();
    ASSERT_EQ(plane.RecentreOnPoint({1, 2, 3}, &factors, &offsets), kKvOk);
    EXPECT_EQ(factors, (KvgVector2d{1, 1}));
    EXPECT_EQ(offsets, (KvgVector2d{0, 0}));
    EXPECT_EQ(plane.GetTransform().GetOrigin(), before.GetOrigin());
    EXPECT_EQ(plane.GetTransform().GetXDirection(), before.GetXDirection());

    KvgVector3d old;
    ASSERT_EQ(plane.Evaluate({5, -3}, old), kKvOk);
    ASSERT_EQ(plane.RecentreOnPoint({4, 7, 10}, &factors, &offsets), kKvOk);
    EXPECT_EQ(offsets, (KvgVector2d{5, -3}));
    EXPECT_EQ(plane.GetTransform().GetOrigin(), (KvgVector3d{4, 7, 3}));
    KvgVector3d moved;
    ASSERT_EQ(plane.Evaluate({0, 0}, moved), kKvOk);
    EXPECT_EQ(moved, old);
}

// The B-spline form of a reversed or swapped plane over a box is the same patch in the same user parameters.
TEST(KvgPlaneTest, ApproximateBSplineKeepsTheUserParameters) {
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        KvgPlane plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        ASSERT_EQ(plane.GetParam2d().SetParams(KvgParam1d({-100, 100}, 2.0, 1.0), KvgParam1d({-100, 100}, 0.5, -3.0)),
                  kKvOk);
        if (variant & 1) {
            ASSERT_EQ(plane.ReverseDirection(true), kKvOk);
        }
        if (variant & 2) {
            ASSERT_EQ(plane.SwapUV(), kKvOk);
        }
        const KvgBox2d box(-1, 2, 3, 5);
        KvgBSplineOptions options;
        options.degree = 3;
        options.maxDegree = 9;
        options.tolerance = 1e-6;
        KvgBSplineSurface* made = nullptr;
        double achieved = -1;
        const KvStatus status = plane.ApproximateBSpline(&box, options, &made, &achieved);
        ASSERT_EQ(status, kKvOk);
        const std::unique_ptr<KvgBSplineSurface> bspline(made);
        EXPECT_EQ(achieved, 0.0);
        for (const KvgVector2d uv : {KvgVector2d{-1, 2}, KvgVector2d{3, 5}, KvgVector2d{0.5, 4.25}}) {
            KvgVector3d p, q;
            ASSERT_EQ(plane.Evaluate(uv, p), kKvOk);
            ASSERT_EQ(bspline->Evaluate(uv, q), kKvOk);
            EXPECT_LE((p - q).Length(), 1e-12) << uv.x << " " << uv.y;
        }
    }
}

// Seeded placed and scaled planes against Open CASCADE's plane: the nearest projection of random points, the
// generic projection in a box, iso lines and the box of a patch.
TEST(KvgPlaneTest, ProjectionsIsoLinesAndBoxesMatchTheLibraryPlane) {
    std::mt19937 rng(8103);
    std::uniform_real_distribution<double> coord(-20.0, 20.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> size(0.2, 4.0);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const gp_Ax3 frame(gp_Pnt(coord(rng), coord(rng), coord(rng)), gp_Dir(unit(rng), unit(rng), unit(rng) + 2.5),
                           gp_Dir(unit(rng) + 2.5, unit(rng), unit(rng)));
        const Handle(Geom_Plane) oracle = new Geom_Plane(frame);
        const double s = size(rng);
        KvgPlane plane(V(frame.Location().XYZ()), V(frame.XDirection().XYZ()), V(frame.YDirection().XYZ()));
        KvgTransform scaled(plane.GetTransform());
        const KvgVector3d scale{s, s, s};
        scaled.SetScale(scale);
        ASSERT_EQ(plane.SetTransform(scaled), kKvOk);
        for (int k = 0; k < 8; ++k) {
            const gp_Pnt p(coord(rng), coord(rng), coord(rng));
            GeomAPI_ProjectPointOnSurf projector(p, oracle);
            ASSERT_TRUE(projector.IsDone());
            double U = 0, W = 0;
            projector.LowerDistanceParameters(U, W);
            KvgArrayOfSurfaceProjection list;
            ASSERT_EQ(plane.ProjectPointAll(V(p.XYZ()), true, nullptr, 1e-9, false, list), kKvOk);
            ASSERT_EQ(list.GetCount(), 1u);
            EXPECT_NEAR(list[0].distance, projector.LowerDistance(), 1e-12);
            EXPECT_LE((list[0].point - V(projector.NearestPoint().XYZ())).Length(), 1e-12);
            EXPECT_NEAR(list[0].u, U / s, 1e-12);
            EXPECT_NEAR(list[0].v, W / s, 1e-12);

            // The generic projection in a box ending at the foot's u: the foot moves onto that line.
            const KvgBox2d box(-100, -100, U / s, 100);
            bool found = false;
            KvgSurfaceProjection record;
            ASSERT_EQ(plane.ProjectPoint(box, V(p.XYZ()), {0, 0}, 1e-9, false, false, found, record, false), kKvOk);
            ASSERT_TRUE(found);
            EXPECT_NEAR(record.u, U / s, 1e-12);
            EXPECT_NEAR(record.distance, projector.LowerDistance(), 1e-10);
        }

        // Iso lines: the line at user u = c passes through the plane's points (c, t) at its parameter t, also
        // when the directions run backwards.
        KvgSurface* reversedCopy = nullptr;
        ASSERT_EQ(plane.Clone(&reversedCopy), kKvOk);
        const std::unique_ptr<KvgSurface> reversed(reversedCopy);
        ASSERT_EQ(reversed->ReverseDirection(true), kKvOk);
        ASSERT_EQ(reversed->ReverseDirection(false), kKvOk);
        for (const KvgSurface* surface :
             {static_cast<const KvgSurface*>(&plane), static_cast<const KvgSurface*>(reversed.get())}) {
            for (bool inU : {true, false}) {
                KvgCurve* made = nullptr;
                ASSERT_EQ(surface->GetIsoCurve(1.5, 1e-9, inU, &made), kKvOk);
                const std::unique_ptr<KvgCurve> line(made);
                EXPECT_EQ(line->GetReferenceCount(), 0u);
                for (double t : {-3.0, 0.0, 2.5}) {
                    KvgVector3d onLine, onPlane;
                    ASSERT_EQ(line->Evaluate(t, 1e-9, false, onLine), kKvOk);
                    ASSERT_EQ(surface->Evaluate(inU ? KvgVector2d{1.5, t} : KvgVector2d{t, 1.5}, onPlane), kKvOk);
                    EXPECT_LE((onLine - onPlane).Length(), 1e-11) << inU << " " << t;
                }
            }
        }

        // The box of a patch holds exactly its four corners.
        KvBoundingBox box;
        ASSERT_EQ(plane.GetBoundingBox({-1, 0, 2, 3}, box), kKvOk);
        KvBoundingBox corners;
        bool first = true;
        for (const KvgVector2d uv : {KvgVector2d{-1, 0}, KvgVector2d{2, 0}, KvgVector2d{-1, 3}, KvgVector2d{2, 3}}) {
            KvgVector3d c;
            ASSERT_EQ(plane.Evaluate(uv, c), kKvOk);
            corners.AddPoint(c, !first);
            first = false;
        }
        EXPECT_LE((box.min - corners.min).Length(), 1e-12);
        EXPECT_LE((box.max - corners.max).Length(), 1e-12);
    }
}

} // namespace
