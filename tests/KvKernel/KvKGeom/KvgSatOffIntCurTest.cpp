// The offset curve on a surface: concentric and shifted circles, derivatives against differences, its set-up.
#include "KvKernel/KvKGeom/KvgSatOffIntCur.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

KvgGeometryHandle Circle(double radius) {
    KvgCircle* made = nullptr;
    const KvgAxis2Placement frame;
    EXPECT_EQ(KvgCircle::CreateInRadians(frame, &radius, &made), kKvOk);
    return KvgGeometryHandle{KvHandleT<KvgGeometry>(made), true};
}

TEST(OffsetCurveOnSurface, ConcentricAndShiftedCircles) {
    const double d = 2.0;
    const double axis[3] = {0.0, 0.0, 1.0};
    KvgSatOffIntCur* made = nullptr;
    ASSERT_EQ(KvgSatOffIntCur::Create(Circle(3.0), &d, axis, &made), kKvOk);
    KvHandleT<KvgSatOffIntCur> concentric(made);
    ASSERT_NE(concentric->GetSpaceCurve(), nullptr);

    // The angle a quarter turn: along unit(C' x (C' x V)), the circle moved along the axis.
    const double quarter = M_PI / 2.0;
    KvHandleT<KvgSatOffIntCur> shifted(
        new KvgSatOffIntCur(Circle(3.0), &d, &quarter, {}, {}, KvgVector3d{0.0, 0.0, 1.0}));
    ASSERT_EQ(shifted->SetUp(nullptr), kKvOk);

    for (double t : {0.0, 0.7, 2.0, 4.5, 6.0}) {
        KvgVector3d p;
        ASSERT_EQ(concentric->Evaluate(t, 1e-12, false, p), kKvOk);
        ExpectNear(p, KvgVector3d{5.0 * std::cos(t), 5.0 * std::sin(t), 0.0}, 1e-14, "concentric");
        ASSERT_EQ(shifted->Evaluate(t, 1e-12, false, p), kKvOk);
        ExpectNear(p, KvgVector3d{3.0 * std::cos(t), 3.0 * std::sin(t), -2.0}, 1e-14, "shifted");

        // P' and P'' against central differences of P.
        for (const KvgSatOffIntCur* curve : {concentric.Get(), shifted.Get()}) {
            KvgVector3d dp[3];
            ASSERT_EQ(curve->EvaluateLocalDerivatives(t, 2, false, 1e-12, true, dp), kKvOk);
            const double h = 1e-4;
            KvgVector3d a, b, c;
            EXPECT_EQ(curve->EvaluateLocal(t - h, 1e-12, true, a), kKvOk);
            EXPECT_EQ(curve->EvaluateLocal(t, 1e-12, true, b), kKvOk);
            EXPECT_EQ(curve->EvaluateLocal(t + h, 1e-12, true, c), kKvOk);
            ExpectNear(dp[1], (1.0 / (2.0 * h)) * (c - a), 1e-7, "first");
            ExpectNear(dp[2], (1.0 / (h * h)) * (c - 2.0 * b + a), 1e-5, "second");
        }
    }
}

TEST(OffsetCurveOnSurface, SetUpTolerancesAndDirection) {
    // A base whose box diagonal is 10 and no offset: one thousandth of it.
    KvgLine* line = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{}, KvgVector3d{6.0, 8.0, 0.0}, 3, &line), kKvOk);
    const KvgGeometryHandle base{KvHandleT<KvgGeometry>(line), true};
    const double zero = 0.0;
    const double up[3] = {0.0, 0.0, 1.0};
    KvgSatOffIntCur* made = nullptr;
    ASSERT_EQ(KvgSatOffIntCur::Create(base, &zero, up, &made), kKvOk);
    KvHandleT<KvgSatOffIntCur> curve(made);
    EXPECT_NEAR(curve->GetTolerance(), 0.01, 1e-15);

    // A null direction.
    const double none[3] = {0.0, 0.0, 0.0};
    ASSERT_EQ(KvgSatOffIntCur::Create(base, &zero, none, &made), kKvSevere);
    KvHandleT<KvgSatOffIntCur> undirected(made);

    // A point-like base leaves no tolerance to sample to: refused instead of sampling without end.
    ASSERT_EQ(KvgSatOffIntCur::Create(Circle(0.0), &zero, up, &made), kKvInvalidInput);
    KvHandleT<KvgSatOffIntCur> point(made);
    EXPECT_EQ(point->GetSpaceCurve(), nullptr);

    // The law marker without laws: the missing law is an assertion, not a silent zero.
    const double marker = KvgSatOffIntCur::kLawMarker;
    KvHandleT<KvgSatOffIntCur> lawless(new KvgSatOffIntCur(Circle(1.0), &marker, &zero, {}, {}, KvgVector3d{0, 0, 1}));
    KvgVector3d p;
    EXPECT_THROW((void)lawless->EvaluateLocal(0.5, 1e-12, false, p), KvStrongAssertFailed);
}

} // namespace
