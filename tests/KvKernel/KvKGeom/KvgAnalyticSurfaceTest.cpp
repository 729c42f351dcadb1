// The analytic-surface wrapper: the source's local form as a surface, changes of frame and parameters refused.
#include "KvKernel/KvKGeom/KvgAnalyticSurface.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "support/TestTorusSurface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a torus with radii 2 and 0.5, gives it a parameter domain and a scaling placement, and
// wraps it as a surface. The wrapper takes its domain from the torus and can narrow it, but
// refuses a transform, a reversal, a reparameterization and a swap. Its points and derivatives are
// those of the unplaced torus.
TEST(AnalyticSurface, PresentsTheSourceLocalForm) {
    auto* torus = new TestTorusSurface(2.0, 0.5);
    ASSERT_EQ(torus->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, 2.0 * M_PI), 1.0, 0.0),
                                            KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0)),
              kKvOk);
    const KvgVector3d scale{3.0, 3.0, 3.0};
    ASSERT_EQ(torus->SetTransform(KvgTransform({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, &scale)), kKvOk);
    KvHandleT<KvgSurface> wrapper;
    ASSERT_EQ(KvgAnalyticSurface::Create(KvgGeometryHandle{KvHandleT<KvgGeometry>(torus), true}, wrapper), kKvOk);

    KvgBox2d domain;
    ASSERT_EQ(wrapper->GetDomain(domain), kKvOk);
    EXPECT_NEAR(domain.uMin, 0.0, 1e-15);
    EXPECT_NEAR(domain.uMax, 2.0 * M_PI, 1e-15);
    EXPECT_NEAR(domain.vMax, 1.0, 1e-15);
    EXPECT_EQ(wrapper->RestrictDomain(KvgBox2d(0.0, 0.0, 1.0, 1.0)), kKvOk);
    // The u limit 7.0 lies past 2 pi, about 6.283, so the call is refused and the earlier
    // restriction to uMax 1.0 must survive it.
    EXPECT_EQ(wrapper->RestrictDomain(KvgBox2d(0.0, 0.0, 7.0, 1.0)), kKvInvalidInput);
    ASSERT_EQ(wrapper->GetDomain(domain), kKvOk);
    EXPECT_EQ(domain.uMax, 1.0);

    EXPECT_EQ(wrapper->Transform(KvgTransform(), nullptr), kKvSevere);
    EXPECT_EQ(wrapper->ReverseDirection(true), kKvSevere);
    EXPECT_EQ(wrapper->Reparameterize(KvgBox2d(0.0, 0.0, 2.0, 2.0)), kKvSevere);
    EXPECT_EQ(wrapper->SwapUV(), kKvSevere);

    // The local point of the source, without its placement.
    const KvgVector2d uv{0.8, 0.3};
    KvgVector3d p;
    KvgVector3d local;
    ASSERT_EQ(wrapper->Evaluate(uv, p), kKvOk);
    ASSERT_EQ(torus->EvaluateLocal(uv, 5e-9, false, local), kKvOk);
    EXPECT_EQ(p, local);
    EXPECT_NEAR(p.x, (2.0 + 0.5 * std::cos(0.3)) * std::cos(0.8), 1e-15);
    KvgVector3d d[4];
    ASSERT_EQ(wrapper->EvaluateDerivatives(uv, 1, 1e-12, false, d), kKvOk);
    // First-order results fill a 2 by 2 array with v running fastest, so index 2 is the u
    // derivative.
    EXPECT_NEAR(d[2].x, -(2.0 + 0.5 * std::cos(0.3)) * std::sin(0.8), 1e-15);
}

} // namespace
