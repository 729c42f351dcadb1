// The blend tube against Open CASCADE's cylinder about the same spine.
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"

#include "support/IntersectionChartFixtures.h"
#include "support/RollingBallFixtures.h"
#include "support/VectorExpectations.h"

#include "KvKernel/KvKGeom/KvgLine.h"

#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double kTol = 1e-9;

// The tube is built from the blend by const reference and is a separate object with its own
// reference count.
KvHandleT<KvgBlendXtLineairV> TubeOf(const KvgBlendXt& blend) {
    return KvHandleT<KvgBlendXtLineairV>(new KvgBlendXtLineairV(blend));
}

// The full cylinder of radius 1 about F1's spine (1, y, 1): angle 0 towards the floor contact, a quarter turn
// towards the wall contact; its (U, V) is the tube's (v, u).
Handle(Geom_CylindricalSurface) Cylinder() {
    // The second axis is the main direction crossed with the first, (0, 1, 0) x (0, 0, -1) = (-1,
    // 0, 0). U = 0 thus gives (1, V, 0) on the floor and U = pi / 2 gives (0, V, 1) on the wall.
    // The origin has y = 0, so V equals the spine's y.
    return new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, 0, 1), gp_Dir(0, 1, 0), gp_Dir(0, 0, -1)), 1.0);
}

} // namespace

TEST(BlendTube, MadeFromABlend) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    ASSERT_EQ(f1.status, 0u);
    KvHandleT<KvgBlendXtLineairV> tube = TubeOf(*f1.blend);
    EXPECT_EQ(tube->GetClassId(), 15043u);
    EXPECT_TRUE(tube->IsKindOf(15039));
    KvgBox2d domain, blendDomain;
    ASSERT_EQ(tube->GetDomain(domain), 0u);
    ASSERT_EQ(f1.blend->GetDomain(blendDomain), 0u);
    EXPECT_EQ(domain.uMin, blendDomain.uMin);
    EXPECT_EQ(domain.uMax, blendDomain.uMax);
    // The u range is the blend's own, but v now measures an angle over a full turn, where the
    // blend's v is a fraction of the opening between the contacts.
    EXPECT_EQ(domain.vMin, 0.0);
    EXPECT_EQ(domain.vMax, 2.0 * M_PI);
    EXPECT_EQ(tube->serial, f1.blend->serial);
    EXPECT_EQ(tube->radius[0], f1.blend->radius[0]);
    EXPECT_EQ(tube->radius[1], f1.blend->radius[1]);
    EXPECT_TRUE(tube->IsClosed(false));
    EXPECT_TRUE(tube->IsPeriodic(false));
    // The flag true asks about u, along the spine, and false about v, around it. This spine is a
    // straight line, so only v closes.
    EXPECT_FALSE(tube->IsClosed(true));
    KvgSurface* copy = nullptr;
    ASSERT_EQ(tube->Clone(&copy), 0u);
    KvHandleT<KvgSurface> held(copy);
    // The copy is made through the base class pointer, and the unchanged class id shows that it is
    // still a tube and not a plain blend.
    EXPECT_EQ(copy->GetClassId(), 15043u);
    // A tube about a closed spine is closed both ways.
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    EXPECT_TRUE(TubeOf(*f2.blend)->IsClosed(true));
}

TEST(BlendTube, EqualsTheCylinderAboutTheSpine) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXtLineairV> tube = TubeOf(*f1.blend);
    Handle(Geom_CylindricalSurface) oracle = Cylinder();
    std::mt19937 random(15043);
    std::uniform_real_distribution<double> u(-4.0, 4.0), v(0.0, 2.0 * M_PI);
    for (int i = 0; i < 200; ++i) {
        const KvgVector2d uv{u(random), v(random)};
        SCOPED_TRACE(i);
        KvgVector3d d[9];
        ASSERT_EQ(tube->EvaluateDerivatives(uv, 2, kTol, false, d), 0u);
        gp_Pnt P;
        gp_Vec dU, dV, dUU, dVV, dUV;
        // The parameters are swapped but keep their signs, so dU pairs with the tube's v and dV
        // with its u. No derivative needs a change of sign.
        oracle->D2(uv.y, uv.x, P, dU, dV, dUU, dVV, dUV);
        ExpectNearVector(d[0], {P.X(), P.Y(), P.Z()}, 1e-9);
        ExpectNearVector(d[3], FromLibraryVector(dV), 1e-9);  // (1, 0)
        ExpectNearVector(d[1], FromLibraryVector(dU), 1e-9);  // (0, 1)
        ExpectNearVector(d[6], FromLibraryVector(dVV), 1e-9); // (2, 0)
        ExpectNearVector(d[4], FromLibraryVector(dUV), 1e-9); // (1, 1)
        ExpectNearVector(d[2], FromLibraryVector(dUU), 1e-9); // (0, 2)
        // The normal points into the tube, at the spine.
        KvgVector3d normal;
        ASSERT_EQ(tube->EvaluateNormal(uv, kTol, false, normal), 0u);
        // The vector from the surface to the spine already has length 1 because the radius is 1.
        // At (0.5, 0) it is (1, 0.5, 1) - (1, 0.5, 0) = (0, 0, 1).
        ExpectNearVector(normal, KvgVector3d{1.0, uv.x, 1.0} - d[0], 1e-9);
    }
    KvgVector3d p;
    ASSERT_EQ(tube->Evaluate({0.5, 0.0}, p), 0u);
    ExpectNearVector(p, {1, 0.5, 0}, 1e-12);
    ASSERT_EQ(tube->Evaluate({0.5, M_PI / 2}, p), 0u);
    ExpectNearVector(p, {0, 0.5, 1}, 1e-12);
    KvgVector3d third[4];
    // Order 3 in u by order 0 in v would fill four entries, hence the size of the array. The tube
    // refuses third order with this status.
    EXPECT_EQ(tube->EvaluateLocalPartials({0.5, 1.0}, 3, 0, KvgLocalEvaluation(), kTol, third, nullptr), 0xFFFFFFFFu);
}

TEST(BlendTube, OppositeAndAngularParameters) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXtLineairV> tube = TubeOf(*f1.blend);
    KvgVector2d out;
    ASSERT_EQ(tube->GetOppositeParameters({0.3, 1.0}, kTol, out), 0u);
    EXPECT_EQ(out.x, 0.3);
    // Half a turn is added below pi and subtracted above it, so the answer stays within one turn:
    // 1 becomes about 4.14 and 4 becomes about 0.86.
    EXPECT_DOUBLE_EQ(out.y, 1.0 + M_PI);
    ASSERT_EQ(tube->GetOppositeParameters({0.3, 4.0}, kTol, out), 0u);
    EXPECT_DOUBLE_EQ(out.y, 4.0 - M_PI);
    double v = -1.0;
    ASSERT_EQ(tube->GetAngularParameter({0.3, 0.0}, v), 0u);
    EXPECT_EQ(v, 0.0);
    // Half the 90-degree opening is the blend's middle.
    ASSERT_EQ(tube->GetAngularParameter({0.3, M_PI / 4}, v), 0u);
    // The tube's angle is divided by the blend's opening to get the blend's fraction, here (pi /
    // 4) / (pi / 2) = 0.5. The wall contact at pi / 2 therefore gives 1.
    EXPECT_NEAR(v, 0.5, 1e-12);
    ASSERT_EQ(tube->GetAngularParameter({-2.0, M_PI / 2}, v), 0u);
    EXPECT_NEAR(v, 1.0, 1e-12);
}

TEST(BlendTube, CoincidentContactsKeepTheCircleDerivatives) {
    // Both sides on the floor under a line spine: one contact point for every section.
    KvgLine* line = nullptr;
    ASSERT_EQ(KvgLine::Create({1, 0, 1}, {0, 1, 0}, &line), 0u);
    KvHandleT<KvgGeometry> spine(line);
    ASSERT_EQ(line->SetParamInterval(KvgInterval(-4.0, 4.0)), 0u);
    KvHandleT<KvgGeometry> floor(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    auto* support = static_cast<KvgSurface*>(floor.Get());
    const double r = 1.0;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    // With the floor as both supports the two contacts coincide at (1, y, 0) and the opening is
    // zero. Derivatives scaled by the opening would vanish here, whereas those by the tube's own
    // angle must keep unit length.
    ASSERT_EQ(blend->SetDefinition(support, support, line, &r, &r, true, false), 0u);
    KvHandleT<KvgBlendXtLineairV> tube = TubeOf(*blend);
    for (double v : {0.0, 1.0, 2.5, 5.0}) {
        SCOPED_TRACE(v);
        KvgVector3d d[9];
        ASSERT_EQ(tube->EvaluateLocalPartials({0.5, v}, 2, 2, KvgLocalEvaluation(), kTol, d, nullptr), 0u);
        // The position stays at the single contact for every v, while the derivatives below still
        // turn with v.
        ExpectNearVector(d[0], {1, 0.5, 0}, 1e-9);
        // e1 towards the contact (0, 0, -1), e2 = C' x e1 = (-1, 0, 0).
        ExpectNearVector(d[1], {-std::cos(v), 0.0, std::sin(v)}, 1e-9);
        ExpectNearVector(d[2], {std::sin(v), 0.0, std::cos(v)}, 1e-9);
        // The spine is straight, so the section's frame does not turn along u and the mixed
        // derivative is zero.
        ExpectNearVector(d[4], {0, 0, 0}, 1e-12);
    }
}

TEST(BlendTube, InversionAnswersAnglesInOneTurn) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXtLineairV> tube = TubeOf(*f1.blend);
    std::mt19937 random(2);
    std::uniform_real_distribution<double> u(-4.0, 4.0), v(0.0, 2.0 * M_PI);
    int misses = 0;
    for (int i = 0; i < 1000; ++i) {
        const KvgVector2d uv{u(random), v(random)};
        KvgVector3d X;
        ASSERT_EQ(tube->Evaluate(uv, X), 0u);
        KvgArrayOfSurfaceProjection all;
        ASSERT_EQ(tube->ProjectPointAll(X, true, nullptr, kTol, false, all), 0u);
        // An empty answer counts as a miss and must skip the rest, which reads the first entry.
        if (all.IsEmpty()) {
            ++misses;
            continue;
        }
        KvgVector3d back;
        ASSERT_EQ(tube->Evaluate({all[0].u, all[0].v}, back), 0u);
        // The angle must lie in the half-open turn, so 2 pi itself is not accepted. The round trip
        // compares points and not angles, which keeps a sample next to the seam from failing when
        // it comes back at the other end.
        if (!(all[0].v >= 0.0 && all[0].v < 2.0 * M_PI) || (back - X).Length() > 1e-9)
            ++misses;
    }
    EXPECT_EQ(misses, 0);

    // The clamp wraps an angle into one turn and a reversed v mirrors it there, never into [0, 1].
    RollingBallFixture reversed = MakePlanePlaneBlend();
    KvHandleT<KvgBlendXtLineairV> turned = TubeOf(*reversed.blend);
    ASSERT_EQ(turned->ReverseDirection(false), 0u);
    const double y = 0.5;
    KvgVector3d spineAt[2];
    double w = 0.0;
    // The spine data for y has to be evaluated first, because each call in the loop below takes it
    // as input.
    ASSERT_EQ(turned->EvaluateSpine(y, kTol, false, spineAt[0], spineAt[1], w, true), 0u);
    struct Row {
        KvgVector3d point;
        bool keep;
        double v;
    };
    // The point (2, y, 1) lies a quarter turn backwards, so -pi / 2 wraps to 1.5 pi. When keep is
    // false the reversal mirrors v to 2 pi - v, which turns pi / 2 into 1.5 pi and the reverse.
    // The last row shows that a mirrored 0 comes back as 0 and not as 2 pi.
    const Row rows[] = {{{0, y, 1}, true, M_PI / 2},
                        {{0, y, 1}, false, 1.5 * M_PI},
                        {{2, y, 1}, true, 1.5 * M_PI},
                        {{2, y, 1}, false, M_PI / 2},
                        {{1, y, 0}, false, 0.0}};
    for (const Row& row : rows) {
        double v = -1.0, opening = 0.0;
        ASSERT_EQ(turned->ComputeAngularParameter(kTol, row.point, y, spineAt, true, v, opening, w, row.keep), 0u);
        EXPECT_NEAR(v, row.v, 1e-12);
        // The opening is given in degrees, and one radian's worth of degrees makes the usual
        // division yield radians: 90 / 57.2958 = 1.5708. This is how v stays an angle and does not
        // become a fraction.
        EXPECT_DOUBLE_EQ(opening, 180.0 / M_PI);
    }
}
