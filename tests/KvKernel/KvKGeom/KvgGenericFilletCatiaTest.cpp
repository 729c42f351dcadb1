// The generic fillet from exact sections of a radius-1 fillet between the planes y = 0 and x = 0: the library
// cylinder to second order, degenerate sections, iso curves, inversion, boxes, conversion and too few sections.
#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvHandle.h"

#include "support/VectorExpectations.h"

#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fills fillets with hand-written sections, builds their curves and checks what the surface
// answers against a quarter cylinder of radius 1. The parameter u runs through the sections and v
// runs from the first rail at 0 to the second at the section extent. The builder only fills arrays
// and the parameter domain; BuildCurves then has to succeed, since evaluation, boxes, inversion
// and conversion work from the curves it fits. Tests that need another shape therefore edit the
// arrays between those two steps.
constexpr double kExtent = 2.0;

// Sections at u = 0 .. count - 1 of centre (1, 1, u) and rails (1, 0, u) and (secondRailX, 1, u), each point
// moving with derivative (0, 0, 1); opening angle pi / 2, section extent 2.
KvgGenericFilletCatia* Fillet(int count, double secondRailX = 0.0, double secondRailY = 1.0) {
    // Returned as a raw pointer; callers put it into a handle at once, which then owns it.
    auto* fillet = new KvgGenericFilletCatia;
    fillet->sectionCount = static_cast<std::uint32_t>(count);
    for (int i = 0; i < count; ++i) {
        const double u = i;
        fillet->sectionParameters.Append(u);
        fillet->sectionIntegers.Append(0);
        // Three entries per section in one flat array, in the order first rail, second rail,
        // centre: four sections give 12 points. The derivative arrays follow the same order, while
        // the angles have one entry per section.
        for (const KvgVector3d& p :
             {KvgVector3d{1.0, 0.0, u}, KvgVector3d{secondRailX, secondRailY, u}, KvgVector3d{1.0, 1.0, u}}) {
            fillet->sectionPoints.Append(p);
            fillet->sectionFirstDerivatives.Append(KvgVector3d{0.0, 0.0, 1.0});
            fillet->sectionSecondDerivatives.Append(KvgVector3d{0.0, 0.0, 0.0});
        }
        fillet->angles.Append(M_PI / 2);
        fillet->angleFirstDerivatives.Append(0.0);
        fillet->angleSecondDerivatives.Append(0.0);
    }
    fillet->sectionExtent = kExtent;
    fillet->orientationSign = 1;
    // The domain ends at the last section, count - 1. For a single section u shrinks to the
    // interval [0, 0].
    EXPECT_EQ(fillet->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, count - 1.0), 1.0, 0.0),
                                             KvgParam1d(KvgInterval(0.0, kExtent), 1.0, 0.0)),
              kKvOk);
    EXPECT_EQ(fillet->SetDomain(KvgBox2d(0.0, 0.0, count - 1.0, kExtent)), kKvOk);
    return fillet;
}

// The fillet's cylinder: axis (1, 1, z) running down, X towards the first rail, so that S(u, v) = C(U, V) with
// U = (pi / 2) v / 2 and V = -u.
const Handle(Geom_CylindricalSurface) & LibraryCylinder() {
    // With Z down and X = (0, -1, 0), Y = Z x X is (-1, 0, 0), so U = 0 lies at (1, 0) and U = pi
    // / 2 at (0, 1), from rail to rail. With Z up, Y would be (1, 0, 0) and the arc would turn
    // away from the second rail.
    static const Handle(Geom_CylindricalSurface) cylinder =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1.0, 1.0, 0.0), gp_Dir(0.0, 0.0, -1.0), gp_Dir(0.0, -1.0, 0.0)), 1.0);
    return cylinder;
}

TEST(GenericFillet, ExactSectionsGiveTheLibraryCylinderToSecondOrder) {
    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(4));
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    // The library's angle per unit of v, pi / 4 here. By the chain rule each derivative in v
    // brings one factor k, and each in u one change of sign.
    const double k = M_PI / 2 / kExtent;
    for (double u : {0.0, 0.4, 1.5, 3.0})
        for (double v : {0.0, 0.3, 1.0, 2.0}) {
            gp_Pnt p;
            gp_Vec dU, dV, dUU, dVV, dUV;
            LibraryCylinder()->D2(k * v, -u, p, dU, dV, dUU, dVV, dUV);
            // The derivative of order i in u and j in v sits at (orders in v + 1) * i + j. For
            // orders (2, 2), d[1] is Sv, d[3] is Su, d[4] is Suv and d[6] is Suu; for orders (3,
            // 3) the stride becomes 4.
            KvgVector3d d[9], d3[16];
            ASSERT_EQ(fillet->EvaluateLocalDerivatives({u, v}, 2, 2, KvgLocalEvaluation(), 1e-9, d), kKvOk);
            ExpectNearVector(d[0], KvgVector3d{p.X(), p.Y(), p.Z()}, 1e-9);
            ExpectNearVector(d[1], k * FromLibraryVector(dU), 1e-9);
            ExpectNearVector(d[2], (k * k) * FromLibraryVector(dUU), 1e-9);
            ExpectNearVector(d[3], -FromLibraryVector(dV), 1e-9);
            ExpectNearVector(d[4], -k * FromLibraryVector(dUV), 1e-9);
            ExpectNearVector(d[6], FromLibraryVector(dVV), 1e-9);
            // Orders (3, 3) are taken; what has total order three or more stays zero.
            ASSERT_EQ(fillet->EvaluateLocalDerivatives({u, v}, 3, 3, KvgLocalEvaluation(), 1e-9, d3), kKvOk);
            for (int i = 0; i <= 3; ++i)
                for (int j = 0; j <= 3; ++j) {
                    if (i + j >= 3)
                        ExpectNearVector(d3[4 * i + j], {0.0, 0.0, 0.0}, 0.0);
                    else
                        ExpectNearVector(d3[4 * i + j], d[3 * i + j], 1e-15);
                }
            // The normal Su x Sv points away from the centre here.
            KvgVector3d n;
            ASSERT_EQ(fillet->EvaluateLocalNormal({u, v}, KvgLocalEvaluation(), 1e-9, n), kKvOk);
            // With radius 1, the vector from the centre to the point is already a unit normal. At
            // v = 0, (0, 0, 1) x (-1, 0, 0) = (0, -1, 0) leads from (1, 1) towards the first rail.
            ExpectNearVector(n, d[0] - KvgVector3d{1.0, 1.0, u}, 1e-9);
        }
    KvgVector3d p, d[16];
    // Between two sections the fitted rail must still be exact, because the section points move
    // linearly in u.
    ASSERT_EQ(fillet->EvaluateLocal({1.25, 0.0}, 1e-9, false, p), kKvOk);
    ExpectNearVector(p, {1.0, 0.0, 1.25}, 1e-12);
    // Order 4 in one direction is refused even though none is asked for in the other.
    EXPECT_EQ(fillet->EvaluateLocalDerivatives({0.0, 0.0}, 4, 0, KvgLocalEvaluation(), 1e-9, d), kKvInvalidInput);
}

TEST(GenericFillet, RailsCloserThanTheChordLimitMakeAStraightSegment) {
    // The rails are 5e-6 apart in y, so v = 0.5 out of 2 lies a quarter of the way along, at y =
    // 1.25e-6.
    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(3, 1.0, 5e-6));
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    KvgVector3d d[9];
    ASSERT_EQ(fillet->EvaluateLocalDerivatives({1.0, 0.5}, 2, 2, KvgLocalEvaluation(), 1e-9, d), kKvOk);
    ExpectNearVector(d[0], {1.0, 0.25 * 5e-6, 1.0}, 1e-15);
    ExpectNearVector(d[3], {0.0, 0.0, 1.0}, 1e-12);
    // The segment counts as constant in v for derivatives: its slope 5e-6 / 2 = 2.5e-6 would not
    // pass the tolerance of 1e-12.
    for (int k : {1, 2, 4, 5, 6, 7, 8})
        ExpectNearVector(d[k], {0.0, 0.0, 0.0}, 1e-12);
}

TEST(GenericFillet, ASectionThatDoesNotOpenTurnsItsRadialNormalLikeItsNeighbours) {
    // The opening angle grows as (pi / 2) u: the section at u = 0 is a single point for every v.
    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(4));
    for (int i = 0; i < 4; ++i) {
        // Angles and their derivatives are changed together, so the fitted angle is the straight
        // line (pi / 2) u. This has to happen before BuildCurves, which reads the arrays.
        fillet->angles[i] = M_PI / 2 * i;
        fillet->angleFirstDerivatives[i] = M_PI / 2;
    }
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    KvgVector3d d[4], n, neighbour;
    ASSERT_EQ(fillet->EvaluateLocalDerivatives({0.0, 1.0}, 1, 1, KvgLocalEvaluation(), 1e-9, d), kKvOk);
    // Sv vanishes where the section is a point, so Su x Sv gives no direction there and the normal
    // has to come from the radius, from the centre to the first rail.
    ExpectNearVector(d[1], {0.0, 0.0, 0.0}, 1e-12);
    ASSERT_EQ(fillet->EvaluateLocalNormal({0.0, 1.0}, KvgLocalEvaluation(), 1e-9, n), kKvOk);
    ExpectNearVector(n, {0.0, -1.0, 0.0}, 1e-12);
    ASSERT_EQ(fillet->EvaluateLocalNormal({0.01, 1.0}, KvgLocalEvaluation(), 1e-9, neighbour), kKvOk);
    // At u = 0.01 and v = 1 the radius has turned by less than 0.01 radian. A normal that flipped
    // its side at the closed section would give a product near -1.
    EXPECT_GT(n.Dot(neighbour), 0.99);
}

TEST(GenericFillet, IsoCurvesAreTheRailsAndTheSectionEllipse) {
    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(4));
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    KvgCurve* made = nullptr;
    for (double v : {0.0, kExtent}) {
        ASSERT_EQ(fillet->GetLocalIsoCurve(false, v, 1e-9, &made), kKvOk);
        KvHandleT<KvgCurve> rail(made);
        // The rail is handed out as a copy, so that the caller's handle and the fillet do not own
        // the same object.
        EXPECT_NE(rail.Get(), v == 0.0 ? fillet->firstRailCurve.Get() : fillet->secondRailCurve.Get());
        KvgVector3d p;
        ASSERT_EQ(rail->Evaluate(2.5, 1e-9, false, p), kKvOk);
        ExpectNearVector(p, v == 0.0 ? KvgVector3d{1.0, 0.0, 2.5} : KvgVector3d{0.0, 1.0, 2.5}, 1e-12);
    }
    // Along constant v, curves exist for the two rails; a value between them is answered with a
    // status.
    EXPECT_EQ(fillet->GetLocalIsoCurve(false, kExtent / 2, 1e-9, &made), kKvUndefinedFct);
    // The section at u runs from the first rail (0) to the second (h) over the quarter circle.
    ASSERT_EQ(fillet->GetLocalIsoCurve(true, 1.5, 1e-9, &made), kKvOk);
    KvHandleT<KvgCurve> section(made);
    for (double v : {0.0, 0.7, kExtent}) {
        KvgVector3d onSection, onSurface;
        // Section and surface are compared at equal v, so the section must keep the surface's
        // parameter and not merely its shape.
        ASSERT_EQ(section->Evaluate(v, 1e-9, false, onSection), kKvOk);
        ASSERT_EQ(fillet->EvaluateLocal({1.5, v}, 1e-9, false, onSurface), kKvOk);
        ExpectNearVector(onSection, onSurface, 1e-9);
    }
}

TEST(GenericFillet, PointsInvertOntoTheirSections) {
    // Projections on the fitted B-splines keep their trees in the session's caches.
    struct Caches {
        // Creation and destruction are tied to a scope, so the caches are also released when an
        // ASSERT leaves the test early.
        Caches() { CreateProjectionCaches(); }
        ~Caches() { DestroyProjectionCaches(); }
    } caches;
    // Declared after the caches and hence destroyed before them, so the fillet's curves go while
    // the caches still exist.
    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(4));
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    const KvgBox2d box(0.0, 0.0, 3.0, kExtent);
    for (const KvgVector2d& uv : {KvgVector2d{0.5, 0.3}, KvgVector2d{2.2, 1.7}, KvgVector2d{1.0, 0.0}}) {
        KvgVector3d p;
        ASSERT_EQ(fillet->EvaluateLocal(uv, 1e-9, false, p), kKvOk);
        KvgArrayOfVector2d found;
        ASSERT_EQ(fillet->GetLocalParameters(box, false, p, 1e-9, 1e-9, false, found), kKvOk);
        ASSERT_GE(found.GetCount(), 1u);
        EXPECT_NEAR(found[0].x, uv.x, 1e-7);
        EXPECT_NEAR(found[0].y, uv.y, 1e-7);
        // A wanted distance keeps the first candidate at that distance only.
        const KvgVector3d off = p + 0.5 * (p - KvgVector3d{1.0, 1.0, uv.x});
        const double wanted = 0.5;
        ASSERT_EQ(fillet->GetLocalParameters(box, true, off, 1e-9, 1e-9, false, found, &wanted), kKvOk);
        ASSERT_EQ(found.GetCount(), 1u);
        EXPECT_NEAR(found[0].x, uv.x, 1e-6);
        EXPECT_NEAR(found[0].y, uv.y, 1e-6);
    }
}

TEST(GenericFillet, BoxesAndConversionFollowTheSections) {
    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(6));
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    const KvgBox2d box(0.5, 0.0, 3.5, kExtent);
    KvgOrientedBox out;
    ASSERT_EQ(fillet->GetLocalOrientedBox(box, out), kKvOk);
    // The samples include all four edges of the box and are compared without slack, so the
    // intervals must really enclose the surface.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            KvgVector3d p;
            ASSERT_EQ(fillet->EvaluateLocal({0.5 + 0.3 * i, 0.2 * j}, 1e-9, false, p), kKvOk);
            EXPECT_TRUE(out.intervals[0].min <= p.x && p.x <= out.intervals[0].max);
            EXPECT_TRUE(out.intervals[1].min <= p.y && p.y <= out.intervals[1].max);
            EXPECT_TRUE(out.intervals[2].min <= p.z && p.z <= out.intervals[2].max);
        }
    // Sections 1, 2 and 3 lie inside, 0 and 4 are the nearest outside, 5 is left out: five sections, three
    // u poles each.
    KvgBSplineSurface* made = nullptr;
    // Starts at 1 so that the 0 expected below proves that the call wrote it.
    double deviation = 1.0;
    ASSERT_EQ(fillet->ConvertLocalToBSpline(box, KvgBSplineOptions{}, &made, deviation), kKvOk);
    KvHandleT<KvgBSplineSurface> converted(made);
    EXPECT_EQ(deviation, 0.0);
    EXPECT_EQ(made->GetPoleCount(true), 15u);
    // Six samples across each section.
    EXPECT_EQ(made->GetPoleCount(false), 6u);
    for (double u : {0.5, 1.7, 3.5})
        for (double v : {0.0, 0.9, kExtent}) {
            KvgVector3d a, b;
            ASSERT_EQ(fillet->EvaluateLocal({u, v}, 1e-9, false, a), kKvOk);
            ASSERT_EQ(made->Evaluate({u, v}, b), kKvOk);
            // Six samples across a quarter circle approximate the arc, so the tolerance is 1e-3
            // instead of the 1e-9 used for the fillet itself. Both surfaces are evaluated at the
            // same u and v, so the parameters must agree too.
            ExpectNearVector(a, b, 1e-3);
        }
}

TEST(GenericFillet, OneSectionAnswersStatusesAndCopiesOwnTheirCurves) {
    KvHandleT<KvgGenericFilletCatia> one(Fillet(1));
    // One section leaves nothing to fit along u. No curves are made, and each of the following
    // calls has to notice that and answer a status.
    EXPECT_EQ(one->BuildCurves(), kKvInvalidInput);
    KvgVector3d p, d[4];
    EXPECT_EQ(one->EvaluateLocal({0.0, 0.0}, 1e-9, false, p), kKvNullPointer);
    EXPECT_EQ(one->EvaluateLocalDerivatives({0.0, 0.0}, 1, 1, KvgLocalEvaluation(), 1e-9, d), kKvNullPointer);
    EXPECT_EQ(one->EvaluateLocalNormal({0.0, 0.0}, KvgLocalEvaluation(), 1e-9, p), kKvNullPointer);
    KvgOrientedBox box;
    EXPECT_EQ(one->GetLocalOrientedBox(KvgBox2d(0.0, 0.0, 1.0, 1.0), box), kKvNullPointer);
    KvgCurve* curve = nullptr;
    EXPECT_EQ(one->GetLocalIsoCurve(true, 0.0, 1e-9, &curve), kKvNullPointer);
    KvgArrayOfVector2d found;
    EXPECT_EQ(one->GetLocalParameters(KvgBox2d(0.0, 0.0, 1.0, 1.0), false, p, 1e-9, 1e-9, false, found),
              kKvNullPointer);
    KvgBSplineSurface* bspline = nullptr;
    double deviation = 0.0;
    EXPECT_EQ(one->ConvertLocalToBSpline(KvgBox2d(0.0, 0.0, 1.0, 1.0), KvgBSplineOptions{}, &bspline, deviation),
              kKvNullPointer);

    KvHandleT<KvgGenericFilletCatia> fillet(Fillet(4));
    ASSERT_EQ(fillet->BuildCurves(), kKvOk);
    KvgSurface* copy = nullptr;
    ASSERT_EQ(fillet->Clone(&copy), kKvOk);
    KvHandleT<KvgSurface> held(copy);
    const auto& clone = static_cast<const KvgGenericFilletCatia&>(*copy);
    // The pointers are compared while the original is still alive; after its release there would
    // be nothing valid to compare with.
    EXPECT_NE(clone.centreCurve.Get(), fillet->centreCurve.Get());
    EXPECT_NE(clone.sectionCurve.Get(), fillet->sectionCurve.Get());
    EXPECT_EQ(clone.sectionPoints.GetCount(), 12u);
    // Drops the original, so the evaluation that follows can succeed only on curves the clone
    // owns. At v = 2 and u = 1 it gives the second rail's point (0, 1, 1).
    fillet = nullptr;
    ASSERT_EQ(clone.EvaluateLocal({1.0, kExtent}, 1e-9, false, p), kKvOk);
    ExpectNearVector(p, {0.0, 1.0, 1.0}, 1e-12);
    KvgArrayOfPointer referenced;
    ASSERT_EQ(clone.CollectReferencedGeometry(referenced), kKvOk);
    // The fitted curves belong to the fillet itself and are not reported as referenced geometry.
    EXPECT_EQ(referenced.GetCount(), 0u);
}

} // namespace
