// Curves as B-splines: the inversion and projection on a rational arc from a corpus file, and the sampling
// fallback of a class without a local B-spline form.
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "support/TestCircleCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// The rational quadratic quarter circle of the NURBS curve record in asy_curves_exact.prc (Asymptote 2.85, shared
// corpus): poles, weights and knots as the file holds them. Its centre and radius follow from the poles.
const KvgVector3d kCentre{67.41169313243094, 8.090471133527778, 20.31603003174034};
const double kRadius = 51.35055379593657;

std::unique_ptr<KvgBSplineCurve> MakeCorpusArc(KvStatus& status) {
    KvgArrayOfVector3d poles;
    poles.Append(KvgVector3d{118.76224692836749, 8.090471133527778, 20.31603003174034});
    poles.Append(KvgVector3d{118.76224692836749, 59.44102492946434, 20.31603003174034});
    poles.Append(KvgVector3d{67.41169313243094, 59.44102492946434, 20.31603003174034});
    KvgArrayOfDouble weights, knots;
    for (double w : {1.0, 0.7071067811865476, 1.0})
        weights.Append(w);
    knots.Append(0.0);
    knots.Append(1.0);
    KvgArrayOfUInt mults;
    mults.Append(3);
    mults.Append(3);
    KvgBSplineCurve* made = nullptr;
    status = CreateBSplineCurve(poles, &weights, knots, mults, 2, 3, nullptr, &made);
    return std::unique_ptr<KvgBSplineCurve>(made);
}

// Random points of the arc's plane inside its sector (angles 0 to pi/2 about the centre), away from the centre.
std::vector<KvgVector3d> PointsInTheSector(int n) {
    std::mt19937 rng(60221);
    std::uniform_real_distribution<double> angle(0.02, M_PI / 2.0 - 0.02), rho(0.2 * kRadius, 1.8 * kRadius);
    std::vector<KvgVector3d> points;
    for (int i = 0; i < n; ++i) {
        const double a = angle(rng), r = rho(rng);
        points.push_back(kCentre + KvgVector3d{r * std::cos(a), r * std::sin(a), 0.0});
    }
    return points;
}

// The foot lies on the circle and on the ray from the centre through the point, within 1e-9 relative.
void ExpectFootOnTheRay(const KvgVector3d& foot, const KvgVector3d& point) {
    const KvgVector3d ray = point - kCentre;
    EXPECT_NEAR((foot - kCentre).Length(), kRadius, 1e-9 * kRadius);
    const KvgVector3d expected = kCentre + (kRadius / ray.Length()) * ray;
    EXPECT_NEAR((foot - expected).Length(), 0.0, 1e-9 * kRadius);
}

class CorpusArc : public ::testing::Test {
protected:
    void SetUp() override {
        CreateProjectionCaches();
        KvStatus status = kKvOk;
        arc = MakeCorpusArc(status);
        ASSERT_EQ(status, kKvOk);
    }
    void TearDown() override {
        arc.reset();
        DestroyProjectionCaches();
    }
    std::unique_ptr<KvgBSplineCurve> arc;
};

TEST_F(CorpusArc, Inversion) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> start(0.0, 1.0);
    // With the outside flag the B-spline rule (no second-order term for a step that would leave the range) runs.
    for (bool outside : {false, true}) {
        for (const KvgVector3d& p : PointsInTheSector(40)) {
            bool found = false;
            double t = -1.0;
            ASSERT_EQ(InvertPointOnCurve(*arc, p, start(rng), 1e-9, found, t, outside, false, nullptr), kKvOk);
            ASSERT_TRUE(found);
            KvgVector3d foot;
            ASSERT_EQ(arc->Evaluate(t, 1e-12, false, foot), kKvOk);
            ExpectFootOnTheRay(foot, p);
        }
    }
}

TEST_F(CorpusArc, Projection) {
    for (const KvgVector3d& p : PointsInTheSector(40)) {
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(arc->ProjectPointAll(nullptr, p, true, nullptr, 1e-9, false, list), kKvOk);
        ASSERT_FALSE(list.IsEmpty());
        ExpectFootOnTheRay(list[0].point, p);
        KvgVector3d again;
        ASSERT_EQ(arc->Evaluate(list[0].parameter, 1e-12, false, again), kKvOk);
        EXPECT_NEAR((again - list[0].point).Length(), 0.0, 1e-9 * kRadius);
    }
}

// A class without a local B-spline form is sampled; the deviation reported is 0.
TEST(CurveAsBSpline, SamplingFallbackOfTheTestCircle) {
    TestCircleCurve circle(2.0);
    EXPECT_EQ(circle.SetParam1d(KvgParam1d(KvgInterval(0.0, 2.0), 1.0, 0.0)), kKvOk);
    KvgBSplineOptions options;
    options.tolerance = 1e-4;
    KvgCurve* made = nullptr;
    double deviation = -1.0;
    const KvStatus status = circle.ConvertToBSpline(nullptr, options, nullptr, &made, &deviation);
    ASSERT_EQ(status, kKvOk);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<KvgCurve> sampled(made);
    EXPECT_EQ(made->GetReferenceCount(), 0u);
    EXPECT_TRUE(sampled->IsKindOf(KvgBSplineCurve::kClassId));
    EXPECT_EQ(deviation, 0.0);
    KvgInterval range;
    EXPECT_EQ(sampled->GetRange(range), kKvOk);
    for (int i = 0; i <= 20; ++i) {
        const double t = range.min + (range.max - range.min) * i / 20.0;
        KvgVector3d p;
        ASSERT_EQ(sampled->Evaluate(t, 1e-12, false, p), kKvOk);
        EXPECT_NEAR(p.Length(), 2.0, 2e-4) << "t = " << t;
    }
}

} // namespace
