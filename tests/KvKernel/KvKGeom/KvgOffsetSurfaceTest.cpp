// The offset surface against Open CASCADE's offset of a torus, its flattening, orders, sign rule beyond collapsed
// boundaries, box, scaling and parameters of a point; the unit-vector derivatives it rests on.
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "support/TestTorusSurface.h"

#include <gtest/gtest.h>

#include <Geom_OffsetSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <random>
#include <string>

namespace {

constexpr double kMajor = 2.0;
constexpr double kMinor = 0.5;

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

KvgGeometryHandle Torus(double minor = kMinor) {
    auto* torus = new TestTorusSurface(kMajor, minor);
    const KvgParam1d turn(KvgInterval(0.0, 2.0 * M_PI), 1.0, 0.0);
    EXPECT_EQ(torus->GetParam2d().SetParams(turn, turn), kKvOk);
    return KvgGeometryHandle{KvHandleT<KvgGeometry>(torus), true};
}

KvHandleT<KvgOffsetSurface> Offset(double d, const KvgGeometryHandle& base) {
    KvgOffsetSurface* made = nullptr;
    EXPECT_EQ(KvgOffsetSurface::Create(d, base, &made), kKvOk);
    return KvHandleT<KvgOffsetSurface>(made);
}

// Open CASCADE's D2 of the offset at (u, v) against entries (0,0), (1,0), (0,1), (2,0), (0,2), (1,1).
void ExpectMatchesOracle(const KvgOffsetSurface& offset, const Handle(Geom_Surface) & oracle, double u, double v,
                         const std::string& what) {
    KvgVector3d d[9];
    ASSERT_EQ(offset.EvaluateLocalDerivatives(KvgVector2d{u, v}, 2, 2, KvgLocalEvaluation(), 1e-12, d), kKvOk) << what;
    gp_Pnt p;
    gp_Vec du, dv, duu, dvv, duv;
    oracle->D2(u, v, p, du, dv, duu, dvv, duv);
    ExpectNear(d[0], V(p.XYZ()), 1e-10, what + " P");
    ExpectNear(d[3], V(du.XYZ()), 1e-10, what + " Su");
    ExpectNear(d[1], V(dv.XYZ()), 1e-10, what + " Sv");
    ExpectNear(d[6], V(duu.XYZ()), 1e-10, what + " Suu");
    ExpectNear(d[2], V(dvv.XYZ()), 1e-10, what + " Svv");
    ExpectNear(d[4], V(duv.XYZ()), 1e-10, what + " Suv");
    KvgVector3d point;
    ASSERT_EQ(offset.EvaluateLocal(KvgVector2d{u, v}, 1e-12, false, point), kKvOk);
    ExpectNear(point, V(p.XYZ()), 1e-10, what + " EvaluateLocal");
}

TEST(OffsetSurface, MatchesOpenCascadeOverATorus) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    // The thin tube has a regular v tangent of length 1e-7: it keeps the exact normal, not the fallback.
    for (double minor : {kMinor, 1e-7}) {
        Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(), kMajor, minor);
        for (double d : {0.1, -0.2}) {
            KvHandleT<KvgOffsetSurface> offset = Offset(d, Torus(minor));
            Handle(Geom_OffsetSurface) oracle = new Geom_OffsetSurface(torus, d);
            for (int k = 0; k < 12; ++k)
                ExpectMatchesOracle(*offset, oracle, angle(rng), angle(rng),
                                    "minor=" + std::to_string(minor) + " d=" + std::to_string(d));
        }
    }
}

TEST(OffsetSurface, NestedOffsetsFlattenThroughTheInnerPlacement) {
    KvHandleT<KvgOffsetSurface> inner = Offset(3.0, Torus());
    const KvgVector3d origin{1.0, -2.0, 0.5};
    const KvgVector3d x{0.0, 1.0, 0.0};
    const KvgVector3d y{0.0, 0.0, 1.0};
    ASSERT_EQ(inner->SetTransform(KvgTransform(origin, x, y)), kKvOk);
    KvHandleT<KvgOffsetSurface> outer = Offset(2.0, KvgGeometryHandle{KvHandleT<KvgGeometry>(inner.Get()), true});
    EXPECT_EQ(outer->GetFlattenedDistance(), 5.0);
    EXPECT_EQ(outer->GetFlattenedBase(), inner->GetFlattenedBase());
    ASSERT_NE(outer->GetFlattenedPlacement(), nullptr);

    // Open CASCADE: the torus in the inner frame, offset by 5.
    const gp_Ax3 frame(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(1.0, 0.0, 0.0), gp_Dir(0.0, 1.0, 0.0));
    Handle(Geom_ToroidalSurface) placed = new Geom_ToroidalSurface(frame, kMajor, kMinor);
    Handle(Geom_OffsetSurface) oracle = new Geom_OffsetSurface(placed, 5.0);
    for (double u : {0.3, 2.0, 4.4})
        ExpectMatchesOracle(*outer, oracle, u, 1.1 * u, "nested");

    // Scaling the outer offset doubles both its distances.
    ASSERT_EQ(outer->ScaleSize(2.0), kKvOk);
    EXPECT_EQ(outer->GetDistance(), 4.0);
    EXPECT_EQ(outer->GetFlattenedDistance(), 4.0 + 2.0 * 3.0);
}

TEST(OffsetSurface, OrdersAndTheMixedEntry) {
    KvHandleT<KvgOffsetSurface> offset = Offset(0.1, Torus());
    const KvgVector2d uv{0.7, 1.9};
    const KvgVector3d sentinel{7.0, 7.0, 7.0};
    KvgVector3d d[16];
    for (KvgVector3d& e : d)
        e = sentinel;
    EXPECT_EQ(offset->EvaluateLocalDerivatives(uv, 3, 0, KvgLocalEvaluation(), 1e-12, d), kKvSevere);
    // (1, 1): the mixed entry is written unless skipped.
    ASSERT_EQ(offset->EvaluateLocalDerivatives(uv, 1, 1, KvgLocalEvaluation().SkippingMixed(true), 1e-12, d), kKvOk);
    EXPECT_EQ(d[3], sentinel);
    ASSERT_EQ(offset->EvaluateLocalDerivatives(uv, 1, 1, KvgLocalEvaluation(), 1e-12, d), kKvOk);
    EXPECT_NE(d[3], sentinel);
    // (2, 1): never.
    for (KvgVector3d& e : d)
        e = sentinel;
    ASSERT_EQ(offset->EvaluateLocalDerivatives(uv, 2, 1, KvgLocalEvaluation(), 1e-12, d), kKvOk);
    EXPECT_EQ(d[3], sentinel);
    EXPECT_NE(d[4], sentinel); // (2, 0)
    EXPECT_NE(d[2], sentinel); // (1, 0)

    // Distance 0: the base's values at any order the base accepts.
    KvHandleT<KvgOffsetSurface> zero = Offset(0.0, Torus());
    KvgVector3d base[16];
    KvgVector3d same[16];
    ASSERT_EQ(zero->GetFlattenedBase()->EvaluateDerivatives(uv, 3, 1e-12, false, base), kKvOk);
    ASSERT_EQ(zero->EvaluateLocalDerivatives(uv, 3, 3, KvgLocalEvaluation(), 1e-12, same), kKvOk);
    for (int i = 0; i < 16; ++i)
        ExpectNear(same[i], base[i], 1e-15, "entry " + std::to_string(i));
}

// A bicubic patch over [0, 1]^2 whose u-minimum pole row is one point (a cone-like pole).
KvgGeometryHandle PoledPatch() {
    KvgArrayOfVector3d poles;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double r = i / 3.0;
            const double a = 0.3 + j * 0.3;
            poles.Append(KvgVector3d{r * std::cos(a), r * std::sin(a), 0.2 * i + 0.05 * j * i});
        }
    KvgArrayOfDouble knots;
    knots.Append(0.0);
    knots.Append(1.0);
    KvgArrayOfUInt mults;
    mults.Append(4);
    mults.Append(4);
    KvgBSplineSurface* made = nullptr;
    EXPECT_EQ(KvgBSplineSurface::Create(poles, nullptr, knots, knots, mults, mults, 3, 3, nullptr, nullptr, &made),
              kKvOk);
    return KvgGeometryHandle{KvHandleT<KvgGeometry>(made), true};
}

TEST(OffsetSurface, CollapsedBoundaryFlipsTheSideBeyondIt) {
    KvHandleT<KvgOffsetSurface> offset = Offset(0.1, PoledPatch());
    EXPECT_EQ(offset->GetBoundaryFlags(), KvgOffsetSurface::kDegenerateUMin);
    const KvgSurface& base = *offset->GetFlattenedBase();
    for (double u : {0.3, -0.01}) {
        const KvgVector2d uv{u, 0.5};
        KvgVector3d p;
        KvgVector3d q;
        KvgVector3d n;
        ASSERT_EQ(offset->EvaluateLocal(uv, 1e-12, true, p), kKvOk);
        ASSERT_EQ(base.EvaluateDerivatives(uv, 0, 1e-12, true, &q), kKvOk);
        ASSERT_EQ(base.EvaluateNormal(uv, 1e-12, true, n), kKvOk);
        // Inside the domain the offset lies on the side of the normal, beyond the pole on the other.
        EXPECT_NEAR((p - q).Dot(n), u > 0.0 ? 0.1 : -0.1, 1e-9) << u;
    }
    // A patch whose rows differ by any amount sets no flag.
    KvHandleT<KvgOffsetSurface> plain = Offset(0.1, Torus());
    EXPECT_EQ(plain->GetBoundaryFlags(), 0);
}

TEST(OffsetSurface, BoxGrowsByTheDistanceAndParametersOfAPoint) {
    // A tilted plane over [0, 1]^2 as the base.
    auto* plane = new KvgPlane(KvgVector3d{1, 2, 3}, KvgVector3d{0.6, 0.8, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    const KvgBox2d box(0.0, 0.0, 1.0, 1.0);
    ASSERT_EQ(plane->RestrictDomain(box), kKvOk);
    KvHandleT<KvgOffsetSurface> offset = Offset(-0.2, KvgGeometryHandle{KvHandleT<KvgGeometry>(plane), true});
    KvgOrientedBox out;
    ASSERT_EQ(offset->GetLocalOrientedBox(box, out), kKvOk);
    KvBoundingBox base;
    ASSERT_EQ(offset->GetFlattenedBase()->GetBoundingBox(box, base), kKvOk);
    EXPECT_NEAR(out.intervals[0].min, base.min.x - 0.2, 1e-12);
    EXPECT_NEAR(out.intervals[1].max, base.max.y + 0.2, 1e-12);
    EXPECT_NEAR(out.intervals[2].min, base.min.z - 0.2, 1e-12);

    // A point of the offset: the feet of the normals through it on the base include its own parameters.
    const KvgVector2d uv{0.6, 0.4};
    KvgVector3d point;
    ASSERT_EQ(offset->EvaluateLocal(uv, 1e-12, false, point), kKvOk);
    KvgArrayOfVector2d candidates;
    const double wanted = 0.0;
    ASSERT_EQ(offset->GetLocalParameters(box, false, point, 1e-9, 2e-9, false, candidates, &wanted, nullptr), kKvOk);
    bool found = false;
    for (const KvgVector2d& c : candidates)
        found = found || (std::fabs(c.x - uv.x) < 1e-6 && std::fabs(c.y - uv.y) < 1e-6);
    EXPECT_TRUE(found) << candidates.GetCount();

    // With the refinement switch on, each candidate is refined on the offset itself and stays the foot.
    SetOffsetInversionRefinement(true);
    const KvStatus refined =
        offset->GetLocalParameters(box, false, point, 1e-9, 2e-9, false, candidates, &wanted, nullptr);
    SetOffsetInversionRefinement(false);
    ASSERT_EQ(refined, kKvOk);
    ASSERT_GT(candidates.GetCount(), 0u);
    found = false;
    for (const KvgVector2d& c : candidates)
        found = found || (std::fabs(c.x - uv.x) < 1e-6 && std::fabs(c.y - uv.y) < 1e-6);
    EXPECT_TRUE(found);
    // One pair from a seed.
    bool one = false;
    KvgVector2d at;
    ASSERT_EQ(offset->GetLocalParameter(point, KvgVector2d{0.5, 0.5}, box, 1e-9, 2e-9, false, one, at, false), kKvOk);
    EXPECT_TRUE(one);
    EXPECT_NEAR(at.x, uv.x, 1e-6);
    EXPECT_NEAR(at.y, uv.y, 1e-6);
}

TEST(UnitVectorDerivatives, MatchCentralDifferences) {
    // N(t) along a curve of vectors; the derivatives of N/|N| against differences of the normalised vector.
    const auto n = [](double t) { return KvgVector3d{std::cos(t) + 2.0, t * t, std::sin(3.0 * t)}; };
    const auto dn = [](double t) { return KvgVector3d{-std::sin(t), 2.0 * t, 3.0 * std::cos(3.0 * t)}; };
    const auto d2n = [](double t) { return KvgVector3d{-std::cos(t), 2.0, -9.0 * std::sin(3.0 * t)}; };
    const auto unit = [&](double t) {
        KvgVector3d v = n(t);
        v.Normalize();
        return v;
    };
    const double t = 0.4;
    const double h = 1e-4;
    KvgVector3d first;
    KvgVector3d second;
    ComputeUnitVectorDerivative(n(t), first, dn(t));
    ComputeUnitVectorSecondDerivative(n(t), second, dn(t), d2n(t));
    ExpectNear(first, (1.0 / (2.0 * h)) * (unit(t + h) - unit(t - h)), 1e-7, "first");
    ExpectNear(second, (1.0 / (h * h)) * (unit(t + h) - 2.0 * unit(t) + unit(t - h)), 1e-6, "second");
    // Mixed: N(a, b) = N(a + b) along one line gives the second derivative again.
    KvgVector3d mixed;
    ComputeUnitVectorMixedDerivative(n(t), mixed, dn(t), dn(t), d2n(t));
    ExpectNear(mixed, second, 1e-12, "mixed");
    KvgVector3d zero;
    ComputeUnitVectorSecondDerivative(KvgVector3d{}, zero, dn(t), d2n(t));
    EXPECT_EQ(zero, KvgVector3d{});
    KvgVector3d divided;
    KvgVector3d::Divide(KvgVector3d{2.0, -4.0, 1.0}, divided, 2.0);
    EXPECT_EQ(divided, (KvgVector3d{1.0, -2.0, 0.5}));
}

} // namespace
