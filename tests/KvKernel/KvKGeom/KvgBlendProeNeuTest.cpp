// The three-curve blend: exact cylinders and tori from line and circle curves, derivatives against Open CASCADE's
// torus, the centre-parameter Newton, inversion on the seam, boxes and copies.
#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/base/KvHandle.h"

#include "support/VectorExpectations.h"

#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// KvgLine maps t to origin + t * direction, so a zero direction gives a curve that stays at its
// origin for every t. The tests use this both for a constant tangent and for a centre that stands
// still. The range of -10 to 10 matters as well: the Newton test expects a clamp at 10, and the
// domain test has to extend past it.
KvgCurve* Line(const KvgVector3d& origin, const KvgVector3d& direction) {
    return new KvgLine(origin, direction, KvgInterval(-10.0, 10.0), 3);
}

// The angle t runs from x towards y about the world origin, so the point is radius * (cos t * x +
// sin t * y). The EXPECT checks record a failure but do not stop the helper, so a failed creation
// returns null.
KvgCurve* Circle(const KvgVector3d& x, const KvgVector3d& y, double radius) {
    KvgAxis2Placement frame;
    EXPECT_EQ(frame.SetFromAxes(KvgVector3d{0.0, 0.0, 0.0}, x, y, false), kKvOk);
    KvgCircle* circle = nullptr;
    EXPECT_EQ(KvgCircle::CreateInRadians(frame, &radius, &circle), kKvOk);
    return circle;
}

// Centre (0, 0, v), origin (1, 0, v), with or without the tangent (0, 0, 1): the unit cylinder.
KvgBlendProeNeu* Cylinder(bool withTangent) {
    // The blend comes back as a raw pointer, and each caller puts it straight into a KvHandleT.
    auto* blend = new KvgBlendProeNeu;
    blend->centreCurve.object = Line({0.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    blend->originCurve.object = Line({1.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    // The section's axis is read from the tangent curve's position, not from its derivative. A
    // line with zero direction therefore supplies (0, 0, 1) at every v.
    if (withTangent)
        blend->tangentCurve.object = Line({0.0, 0.0, 1.0}, {0.0, 0.0, 0.0});
    return blend;
}

// Centre the circle of radius 3 in XY, origin the circle of radius 3.5: the torus of radii 3 and 0.5, whose
// library form is T(U = v, V = -u). The tangent curve, when asked, is the circle's unit tangent.
KvgBlendProeNeu* Torus(bool withTangent) {
    auto* blend = new KvgBlendProeNeu;
    blend->centreCurve.object = Circle({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 3.0);
    blend->originCurve.object = Circle({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 3.5);
    // Taking (0, 1, 0) and (-1, 0, 0) as axes gives (-sin v, cos v, 0), for example (0, 1, 0) at v
    // = 0. The centre circle's own derivative has the same direction but length 3, so the blend
    // without a tangent curve gives the same torus only if that length drops out.
    if (withTangent)
        blend->tangentCurve.object = Circle({0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}, 1.0);
    return blend;
}

TEST(ThreeCurveBlend, LineCurvesMakeTheUnitCylinderWithAndWithoutTangentCurve) {
    for (bool withTangent : {true, false}) {
        SCOPED_TRACE(withTangent);
        KvHandleT<KvgBlendProeNeu> blend(Cylinder(withTangent));
        for (double u : {0.0, 0.7, 3.0, 5.9})
            for (double v : {-2.0, 0.0, 2.5}) {
                KvgVector3d p, d[9], n;
                ASSERT_EQ(blend->EvaluateLocal({u, v}, 1e-9, false, p), kKvOk);
                ExpectNearVector(p, {std::cos(u), std::sin(u), v}, 1e-14);
                // The results are laid out as d[3 * i + j], with i the order in u and j the order
                // in v. Orders 2 by 2 therefore fill nine entries.
                ASSERT_EQ(blend->EvaluateLocalDerivatives({u, v}, 2, 2, KvgLocalEvaluation(), 1e-9, d), kKvOk);
                ExpectNearVector(d[0], p, 1e-14);
                ExpectNearVector(d[1], {0.0, 0.0, 1.0}, 1e-14);                   // S_v
                ExpectNearVector(d[3], {-std::sin(u), std::cos(u), 0.0}, 1e-14);  // S_u
                ExpectNearVector(d[6], {-std::cos(u), -std::sin(u), 0.0}, 1e-14); // S_uu
                // S_v is the constant (0, 0, 1), so S_vv and each derivative that mixes u and v
                // must vanish. These are the entries 2, 4, 5, 7 and 8.
                for (int k : {2, 4, 5, 7, 8})
                    ExpectNearVector(d[k], {0.0, 0.0, 0.0}, 1e-14);
                // Su x Sv points from the centre out through the surface.
                ASSERT_EQ(blend->EvaluateLocalNormal({u, v}, KvgLocalEvaluation(), 1e-9, n), kKvOk);
                ExpectNearVector(n, {std::cos(u), std::sin(u), 0.0}, 1e-14);
            }
        KvgVector3d d[9];
        // Unequal orders (1, 2) and orders above two (3, 3) are both rejected as input, even
        // though the blend itself is complete and evaluates at this point.
        EXPECT_EQ(blend->EvaluateLocalDerivatives({0.0, 0.0}, 1, 2, KvgLocalEvaluation(), 1e-9, d), kKvInvalidInput);
        EXPECT_EQ(blend->EvaluateLocalDerivatives({0.0, 0.0}, 3, 3, KvgLocalEvaluation(), 1e-9, d), kKvInvalidInput);
    }
}

TEST(ThreeCurveBlend, CircleCurvesMakeTheLibraryTorusToSecondOrder) {
    const Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(gp::XOY()), 3.0, 0.5);
    // The generator is seeded once, outside the loop over withTangent, so the second pass
    // continues the sequence and tests other points than the first.
    std::mt19937 random(60);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    for (bool withTangent : {true, false}) {
        SCOPED_TRACE(withTangent);
        KvHandleT<KvgBlendProeNeu> blend(Torus(withTangent));
        for (int i = 0; i < 40; ++i) {
            const double u = angle(random), v = angle(random);
            gp_Pnt p;
            gp_Vec dU, dV, dUU, dVV, dUV;
            // A positive u turns the section from the outward radius towards -z, while the
            // library's V rises towards +z, hence -u. At v = 0 and u = pi / 2 the point is (3, 0,
            // -0.5). The library's U is the blend's v, so dU is compared with S_v and dUU with
            // S_vv.
            torus->D2(v, -u, p, dU, dV, dUU, dVV, dUV);
            KvgVector3d d[9];
            ASSERT_EQ(blend->EvaluateLocalDerivatives({u, v}, 2, 2, KvgLocalEvaluation(), 1e-9, d), kKvOk);
            ExpectNearVector(d[0], KvgVector3d{p.X(), p.Y(), p.Z()}, 1e-12);
            ExpectNearVector(d[1], FromLibraryVector(dU), 1e-12);
            ExpectNearVector(d[2], FromLibraryVector(dUU), 1e-12);
            // By the chain rule each derivative in u brings one factor of -1. S_u and S_uv
            // therefore change sign against dV and dUV, while S_uu below has the factor twice and
            // keeps its sign.
            ExpectNearVector(d[3], -FromLibraryVector(dV), 1e-12);
            ExpectNearVector(d[4], -FromLibraryVector(dUV), 1e-12);
            ExpectNearVector(d[6], FromLibraryVector(dVV), 1e-12);
            // The third-order terms against central differences of the second order.
            const double h = 1e-5;
            KvgVector3d lo[9], hi[9];
            ASSERT_EQ(blend->EvaluateLocalDerivatives({u, v - h}, 2, 2, KvgLocalEvaluation(), 1e-9, lo), kKvOk);
            ASSERT_EQ(blend->EvaluateLocalDerivatives({u, v + h}, 2, 2, KvgLocalEvaluation(), 1e-9, hi), kKvOk);
            // Entry 5 is entry 4 differentiated once more in v, and entry 8 is entry 7
            // differentiated likewise. With h = 1e-5 the truncation error is of the order of h
            // squared, 1e-10, which leaves ample room below the 1e-7 allowed.
            ExpectNearVector(d[5], (1.0 / (2.0 * h)) * (hi[4] - lo[4]), 1e-7);
            ExpectNearVector(d[8], (1.0 / (2.0 * h)) * (hi[7] - lo[7]), 1e-7);
            // The buffers lo and hi are reused for steps in u, so the differences in v have to be
            // compared before this call overwrites them.
            ASSERT_EQ(blend->EvaluateLocalDerivatives({u - h, v}, 2, 2, KvgLocalEvaluation(), 1e-9, lo), kKvOk);
            ASSERT_EQ(blend->EvaluateLocalDerivatives({u + h, v}, 2, 2, KvgLocalEvaluation(), 1e-9, hi), kKvOk);
            // Entry 7 is checked here against entry 4, which the library has already confirmed.
            // This also supports the check of entry 8 above, which was built from entry 7.
            ExpectNearVector(d[7], (1.0 / (2.0 * h)) * (hi[4] - lo[4]), 1e-7);
        }
    }
}

TEST(ThreeCurveBlend, CentreParameterNewtonStepsOntoTheSectionPlane) {
    const KvHandleT<KvgCurve> centre(Line({0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}));
    const KvHandleT<KvgCurve> tangent(Line({0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}));
    // Both casts are needed because a braced list in a range-based for must have elements of one
    // type, and a bare nullptr would not match the pointer beside it.
    for (const KvgCurve* t : {static_cast<const KvgCurve*>(tangent.Get()), static_cast<const KvgCurve*>(nullptr)}) {
        bool found = false;
        double v = 0.0;
        // The search looks for the v at which (P - C(v)) . T is zero. From 2.5 the value is 3 -
        // 2.5 = 0.5 and the slope is -1, so a single step lands on 3. The point's x offset of 1 is
        // perpendicular to T and plays no part. All these numbers are exact in binary, which
        // allows EXPECT_EQ on v.
        ASSERT_EQ(KvgBlendProeNeu::RefineCentreParameter(*centre, t, {1.0, 0.0, 3.0}, 2.5, 1e-9, found, v, false),
                  kKvOk);
        EXPECT_TRUE(found);
        EXPECT_EQ(v, 3.0);
    }
    // Beyond the range end the step is clamped, and a clamped value that stays at the end ends the search.
    bool found = true;
    double v = 0.0;
    ASSERT_EQ(
        KvgBlendProeNeu::RefineCentreParameter(*centre, tangent.Get(), {1.0, 0.0, 30.0}, 2.5, 1e-9, found, v, false),
        kKvOk);
    // The flag was set to true before the call, so false must have been written by it. The
    // parameter still reports the clamped end, 10, although the plane through the point lies at z
    // = 30.
    EXPECT_FALSE(found);
    EXPECT_EQ(v, 10.0);
    // A tangent perpendicular to the centre line leaves f' = 0.
    const KvHandleT<KvgCurve> across(Line({1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}));
    // With T = (1, 0, 0) the value is 1 for every v and the slope is 0, so no Newton step can be
    // formed. This is reported as a failed status, unlike the clamped search above, which returns
    // kKvOk with found false.
    EXPECT_EQ(
        KvgBlendProeNeu::RefineCentreParameter(*centre, across.Get(), {1.0, 0.0, 3.0}, 2.5, 1e-9, found, v, false),
        kKvSevere);
}

TEST(ThreeCurveBlend, PointsInvertThroughTheCentreAndTheSeamGivesBothEnds) {
    for (bool withTangent : {true, false}) {
        SCOPED_TRACE(withTangent);
        KvHandleT<KvgBlendProeNeu> blend(Cylinder(withTangent));
        ASSERT_EQ(blend->GetParam2d().SetParams(KvgAngleRadParam1d(KvgInterval(0.0, 2.0 * M_PI)),
                                                KvgParam1d(KvgInterval(-10.0, 10.0), 1.0, 0.0)),
                  kKvOk);
        ASSERT_EQ(blend->SetDomain(KvgBox2d(0.0, -10.0, 2.0 * M_PI, 10.0)), kKvOk);
        const KvgBox2d box(0.0, -10.0, 2.0 * M_PI, 10.0);
        KvgArrayOfVector2d found;
        // The point lies at radius 2, one unit off the cylinder, and is still answered. The
        // inversion reads the angle of the direction from the centre to the point, and the
        // distance does not reject it.
        ASSERT_EQ(blend->GetLocalParameters(box, false, {0.0, 2.0, 1.25}, 1e-9, 1e-9, false, found), kKvOk);
        ASSERT_EQ(found.GetCount(), 1u);
        EXPECT_NEAR(found[0].x, M_PI / 2, 1e-12);
        EXPECT_NEAR(found[0].y, 1.25, 1e-12);
        ASSERT_EQ(blend->GetLocalParameters(box, false, {1.0, 0.0, 1.5}, 1e-9, 1e-9, false, found), kKvOk);
        ASSERT_EQ(found.GetCount(), 2u);
        // The angle 0 and the angle 2 pi are the same point, and both lie in the box, so two pairs
        // come back with the lower end first and the same v.
        EXPECT_EQ(found[0].x, 0.0);
        EXPECT_NEAR(found[1].x, 2.0 * M_PI, 1e-15);
        EXPECT_NEAR(found[0].y, 1.5, 1e-12);
        EXPECT_NEAR(found[1].y, 1.5, 1e-12);
    }
    KvHandleT<KvgBlendProeNeu> torus(Torus(false));
    KvgArrayOfVector2d found;
    const KvgBox2d box(0.0, 0.0, 2.0 * M_PI, 2.0 * M_PI);
    KvgVector3d p;
    ASSERT_EQ(torus->EvaluateLocal({2.0, 1.0}, 1e-9, false, p), kKvOk);
    ASSERT_EQ(torus->GetLocalParameters(box, true, p, 1e-9, 1e-9, false, found), kKvOk);
    // The plane through the torus axis and the point cuts the centre circle twice, at v = 1 and at
    // 1 + pi. The count is therefore only bounded from below, and the first pair has to be the one
    // the point was made from.
    ASSERT_GE(found.GetCount(), 1u);
    EXPECT_NEAR(found[0].x, 2.0, 1e-8);
    EXPECT_NEAR(found[0].y, 1.0, 1e-8);
}

TEST(ThreeCurveBlend, BoxesHoldTheSurfaceAndCopiesShareTheCurves) {
    for (bool cylinder : {true, false}) {
        SCOPED_TRACE(cylinder);
        // Neither shape is given a tangent curve, so the box has to be formed from the centre and
        // origin curves alone.
        KvHandleT<KvgBlendProeNeu> blend(cylinder ? Cylinder(false) : Torus(false));
        // Neither line nor circle curves are B-splines: the box converts them first.
        const KvgBox2d box(0.0, 0.5, 2.0 * M_PI, 2.0);
        KvgOrientedBox out;
        ASSERT_EQ(blend->GetLocalOrientedBox(box, out), kKvOk);
        // The samples include all four edges of the box: u moves in steps of 18 degrees and v in
        // steps of 1.5 / 20 = 0.075.
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                KvgVector3d p;
                ASSERT_EQ(blend->EvaluateLocal(
                              {box.uMin + i * (box.uMax - box.uMin) / 20, box.vMin + j * (box.vMax - box.vMin) / 20},
                              1e-9, false, p),
                          kKvOk);
                // The three intervals are compared with the world x, y and z directly. The 1e-12
                // allows for rounding where the surface touches a face of the box.
                EXPECT_TRUE(out.intervals[0].min <= p.x + 1e-12 && p.x <= out.intervals[0].max + 1e-12);
                EXPECT_TRUE(out.intervals[1].min <= p.y + 1e-12 && p.y <= out.intervals[1].max + 1e-12);
                EXPECT_TRUE(out.intervals[2].min <= p.z + 1e-12 && p.z <= out.intervals[2].max + 1e-12);
            }
    }
    KvHandleT<KvgBlendProeNeu> blend(Cylinder(false));
    KvgSurface* copy = nullptr;
    ASSERT_EQ(blend->Clone(&copy), kKvOk);
    // The handle keeps the clone alive to the end of the test, because the reference taken from it
    // is read again after the original has been extended.
    KvHandleT<KvgSurface> held(copy);
    const auto& clone = static_cast<const KvgBlendProeNeu&>(*copy);
    EXPECT_EQ(clone.centreCurve.object.Get(), blend->centreCurve.object.Get());
    EXPECT_TRUE(clone.centreCurve.shared);
    KvgArrayOfPointer referenced;
    ASSERT_EQ(clone.CollectReferencedGeometry(referenced), kKvOk);
    // The list keeps three slots even without a tangent curve: the origin curve comes first and
    // the absent tangent stands as null at the end.
    ASSERT_EQ(referenced.GetCount(), 3u);
    EXPECT_EQ(referenced[0], blend->originCurve.object.Get());
    EXPECT_EQ(referenced[2], nullptr);
    // A domain outside the curves' range extends clones; a u span beyond 360 is refused.
    bool extended = false;
    EXPECT_EQ(blend->CanExtendDomain(KvgBox2d(0.0, 0.0, 400.0, 1.0), extended), kKvInvalidInput);
    // The v range 0 to 1 lies inside the curves' -10 to 10, so the request succeeds and leaves the
    // curves alone.
    ASSERT_EQ(blend->CanExtendDomain(KvgBox2d(0.0, 0.0, 1.0, 1.0), extended), kKvOk);
    EXPECT_FALSE(extended);
    const KvgGeometry* before = blend->centreCurve.object.Get();
    ASSERT_EQ(blend->CanExtendDomain(KvgBox2d(0.0, 0.0, 1.0, 15.0), extended), kKvOk);
    EXPECT_TRUE(extended);
    // Extending puts a new curve into the blend and does not lengthen the shared one. If it
    // changed the curve in place, the clone's surface would change along with the original's.
    EXPECT_NE(blend->centreCurve.object.Get(), before);
    EXPECT_EQ(clone.centreCurve.object.Get(), before);
    KvgInterval range;
    ASSERT_EQ(blend->GetCentreCurve()->GetRange(range), kKvOk);
    // The new range must reach 15 but may go past it, so only the lower bound is checked.
    EXPECT_GE(range.max, 15.0);
    KvgVector3d p;
    // At u = 0 the point comes from the origin curve, and v = 14 was outside its old range. The
    // evaluation thus shows that the origin curve was extended together with the centre curve.
    ASSERT_EQ(blend->EvaluateLocal({0.0, 14.0}, 1e-9, false, p), kKvOk);
    ExpectNearVector(p, {1.0, 0.0, 14.0}, 1e-12);
}

TEST(ThreeCurveBlend, MissingCurvesAndAVanishingCentreTangentGiveStatuses) {
    KvgBlendProeNeu empty;
    KvgVector3d p, d[4], n;
    EXPECT_EQ(empty.EvaluateLocal({0.0, 0.0}, 1e-9, false, p), kKvNullPointer);
    EXPECT_EQ(empty.EvaluateLocalNormal({0.0, 0.0}, KvgLocalEvaluation(), 1e-9, n), kKvNullPointer);
    KvgOrientedBox box;
    EXPECT_EQ(empty.GetLocalOrientedBox(KvgBox2d(0.0, 0.0, 1.0, 1.0), box), kKvNullPointer);
    KvgArrayOfVector2d found;
    EXPECT_EQ(empty.GetLocalParameters(KvgBox2d(0.0, 0.0, 1.0, 1.0), false, p, 1e-9, 1e-9, false, found),
              kKvNullPointer);
    // A centre that stands still has no tangent to turn the section about: its point is the origin curve's, its
    // derivatives cannot be formed.
    KvgBlendProeNeu still;
    still.centreCurve.object = Line({0.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
    still.originCurve.object = Line({1.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    ASSERT_EQ(still.EvaluateLocal({0.0, 0.0}, 1e-9, false, p), kKvOk);
    // At u = 0 no turn is needed, so the result is exactly the origin curve's point and the
    // tolerance can be zero.
    ExpectNearVector(p, {1.0, 0.0, 0.0}, 0.0);
    EXPECT_EQ(still.EvaluateLocalDerivatives({0.0, 0.0}, 1, 1, KvgLocalEvaluation(), 1e-9, d), kKvSevere);
}

} // namespace
