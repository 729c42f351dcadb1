// The checks of a bicubic grid approximation against the surface it approximates.
#include "support/GridApproximationChecks.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The fatal assertions return from this function alone, so a caller carries on after a failure
// unless it checks for one.
void ExpectBicubicApproximation(const KvgSurface& surface, const KvgBox2d& box, double tol, const char* name) {
    KvgBSplineSurface* made = nullptr;
    ASSERT_EQ(ApproximateSurfaceByBSpline(surface, box, &tol, nullptr, nullptr, &made, nullptr), kKvOk) << name;
    // Takes ownership straight after the status check, so the later early returns still free the
    // surface.
    std::unique_ptr<KvgBSplineSurface> s(made);
    EXPECT_FALSE(s->IsRational());
    EXPECT_EQ(s->GetDegree(true), 3u);
    for (const bool u : {true, false}) {
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        ASSERT_EQ(s->GetKnots(u, knots, &mults), kKvOk);
        // The lists hold distinct knots with their multiplicities; four knots give 4, 3, 3, 4.
        for (std::uint32_t i = 0; i < mults.GetCount(); ++i)
            EXPECT_EQ(mults[int(i)], i == 0 || i + 1 == mults.GetCount() ? 4u : 3u) << name;
    }
    // Every cell of the final grid passes at its 21 test positions (the corners are the surface's own points).
    KvgArrayOfDouble uk, vk;
    ASSERT_EQ(s->GetKnots(true, uk, nullptr), kKvOk);
    ASSERT_EQ(s->GetKnots(false, vk, nullptr), kKvOk);
    // Five positions in both directions make 25 evaluations per cell: the 21 tested ones and the
    // four corners.
    const double at[5] = {0.0, 0.125, 0.5, 0.875, 1.0};
    double cellWorst = 0.0;
    // Written as i + 1 < count because an unsigned count - 1 would wrap on an empty list.
    for (std::uint32_t i = 0; i + 1 < uk.GetCount(); ++i) {
        for (std::uint32_t j = 0; j + 1 < vk.GetCount(); ++j) {
            const KvgBox2d cell(uk[int(i)], vk[int(j)], uk[int(i + 1)], vk[int(j + 1)]);
            for (const double a : at) {
                for (const double b : at) {
                    const KvgVector2d uv = cell.Interpolate(a, b);
                    KvgVector3d p, q;
                    ASSERT_EQ(s->Evaluate(uv, p), kKvOk);
                    ASSERT_EQ(surface.Evaluate(uv, q), kKvOk);
                    cellWorst = std::max(cellWorst, (p - q).Length());
                }
            }
        }
    }
    // Checking the maximum once gives a single failure message instead of one per point.
    EXPECT_LE(cellWorst, tol) << name;
    double worst = 0.0;
    // Steps of a hundredth of the box pay no regard to the cells, so they also land between the
    // tested positions. There the looser bound of twice the tolerance applies.
    for (int i = 0; i <= 100; ++i) {
        for (int j = 0; j <= 100; ++j) {
            const KvgVector2d uv = box.Interpolate(i / 100.0, j / 100.0);
            KvgVector3d p, q;
            ASSERT_EQ(s->Evaluate(uv, p), kKvOk);
            ASSERT_EQ(surface.Evaluate(uv, q), kKvOk);
            worst = std::max(worst, (p - q).Length());
        }
    }
    EXPECT_LT(worst, 2.0 * tol) << name << " " << tol;
}
