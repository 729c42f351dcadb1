// Fitting the copied side of an Iso face: the coaxial circle through a vertex on a cone, the straight line between
// two vertices, the parallel and the meridian of a torus.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/serialization/qz/KvQZBoundaryFitting.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

KvHandleT<KvgCurve> Circle(const KvgVector3d& centre, const KvgVector3d& axis, double radius) {
    KvgAxis2Placement frame;
    EXPECT_EQ(frame.SetOriginAndDirection(centre, axis), 0);
    KvgCircle* circle = nullptr;
    EXPECT_EQ(KvgCircle::Create(frame, &radius, &circle), 0);
    return KvHandleT<KvgCurve>(circle);
}

// Centre, unit axis and radius of the held circle.
void Definition(const KvHandleT<KvgCurve>& holder, KvgVector3d& centre, KvgVector3d& axis, double& radius) {
    ASSERT_TRUE(holder && holder->IsKindOf(KvgCircle::kClassId));
    KvgAxis2Placement frame;
    double scales[3];
    ASSERT_EQ(static_cast<const KvgCircle*>(holder.Get())->GetDefinition(&frame, &radius, scales), 0);
    centre = frame.GetOrigin();
    axis = frame.GetZDirection();
}

// Every point of the curve lies at the radius from the centre in the plane normal to the axis.
void ExpectOnCircle(const KvgCurve& curve, const KvgVector3d& centre, const KvgVector3d& axis, double radius) {
    KvgInterval range;
    ASSERT_EQ(curve.GetRange(range), 0);
    for (int s = 0; s <= 8; ++s) {
        KvgVector3d p;
        ASSERT_EQ(curve.Evaluate(range.min + (range.max - range.min) * s / 8.0, 1e-9, false, p), 0);
        EXPECT_NEAR((p - centre).Length(), radius, 1e-9) << s;
        EXPECT_NEAR((p - centre).Dot(axis), 0.0, 1e-9) << s;
    }
}

KvHandleT<KvgTorus> TorusAboutZ() {
    KvgTorus* torus = nullptr;
    EXPECT_EQ(KvgTorus::Create(KvgAxis2Placement(), 5.0, 1.0, &torus), 0);
    return KvHandleT<KvgTorus>(torus);
}

TEST(QZBoundaryFitting, ConeSides) {
    // A circle keeps its axis and passes through the point.
    KvHandleT<KvgCurve> circle = Circle({0, 0, 0}, {0, 0, 1}, 2.0);
    ASSERT_EQ(FitQZBoundaryCurveToCone({9, 9, 9}, {3, 0, 5}, circle), 1);
    ExpectOnCircle(*circle, {0, 0, 5}, {0, 0, 1}, 3.0);

    // Any other side becomes the line from P to Q over [0, |Q - P|]; P = Q gives direction (1, 0, 0) and [0, 0]; a
    // line longer than a line's default range keeps its ends.
    struct Case {
        KvgVector3d p, q;
    };
    const Case cases[] = {{{1, 2, 3}, {4, 6, 3}}, {{1, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {20000, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q.x);
        KvHandleT<KvgCurve> side;
        ASSERT_TRUE(BuildQZStraightLine({0, 0, 0}, {0, 1, 0}, side));
        ASSERT_EQ(FitQZBoundaryCurveToCone(c.p, c.q, side), 1);
        ASSERT_EQ(side->GetClassId(), KvgLine::kClassId);
        KvgVector3d start, end;
        ASSERT_EQ(side->GetEndPoints(start, end), 0);
        EXPECT_NEAR((start - c.p).Length(), 0.0, 1e-9);
        EXPECT_NEAR((end - c.q).Length(), 0.0, 1e-9);
        const double length = (c.q - c.p).Length();
        if (length < 12345.0) {
            KvgInterval range;
            ASSERT_EQ(side->GetRange(range), 0);
            EXPECT_DOUBLE_EQ(range.min, 0.0);
            EXPECT_NEAR(range.max, length, 1e-12);
        }
        if (length == 0.0) {
            KvgVector3d ahead;
            ASSERT_EQ(side->Evaluate(1.0, 1e-9, true, ahead), 0);
            EXPECT_NEAR((ahead - KvgVector3d{2, 0, 0}).Length(), 0.0, 1e-12);
        }
    }
}

TEST(QZBoundaryFitting, TorusSides) {
    const KvHandleT<KvgTorus> torus = TorusAboutZ();
    // The parallel between (5, 0, 1) and (0, 5, 1) is centred at (0, 0, 1) with radius 5.
    KvHandleT<KvgCurve> parallel = Circle({0, 0, 3}, {0, 0, 1}, 7.0);
    ASSERT_EQ(FitQZParallelCircle(*torus, {5, 0, 1}, {0, 5, 1}, parallel), 1);
    ExpectOnCircle(*parallel, {0, 0, 1}, {0, 0, 1}, 5.0);

    // The meridian turned from A = (5, 0, 0) to C = (0, 5, 2): a quarter turn about z.
    KvHandleT<KvgCurve> meridian = Circle({5, 0, 0}, {0, 1, 0}, 1.0);
    ASSERT_EQ(RotateQZMeridianCircle(*torus, {5, 0, 0}, {0, 5, 2}, meridian), 1);
    ExpectOnCircle(*meridian, {0, 5, 0}, {1, 0, 0}, 1.0);
    // The other way round turns the other way.
    KvHandleT<KvgCurve> back = Circle({5, 0, 0}, {0, 1, 0}, 1.0);
    ASSERT_EQ(RotateQZMeridianCircle(*torus, {5, 0, 0}, {0, -5, 2}, back), 1);
    ExpectOnCircle(*back, {0, -5, 0}, {1, 0, 0}, 1.0);

    // A circle whose axis is 40 degrees from the torus axis (cosine 0.766) is a parallel, at 50 degrees (0.643) a
    // meridian.
    struct Case {
        double degrees;
        KvgVector3d centre;
    };
    const Case cases[] = {{40.0, {0, 0, 1}}, {50.0, {0, 5, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double t = c.degrees * kPi / 180.0;
        KvHandleT<KvgCurve> side = Circle({5, 0, 0}, {std::sin(t), 0, std::cos(t)}, 1.0);
        ASSERT_EQ(FitQZBoundaryCircleToTorus(*torus, {5, 0, 0}, {5, 0, 1}, {0, 5, 1}, side), 1);
        KvgVector3d centre, axis;
        double radius = 0.0;
        Definition(side, centre, axis, radius);
        EXPECT_NEAR((centre - c.centre).Length(), 0.0, 1e-9);
    }

    // A side that is no circle is not fitted and stays.
    KvHandleT<KvgCurve> line;
    ASSERT_TRUE(BuildQZStraightLine({0, 0, 0}, {1, 0, 0}, line));
    const KvgCurve* before = line.Get();
    EXPECT_EQ(FitQZBoundaryCircleToTorus(*torus, {5, 0, 0}, {5, 0, 1}, {0, 5, 1}, line), 0);
    EXPECT_EQ(FitQZCircleThroughPoint({1, 1, 1}, line), 0);
    EXPECT_EQ(line.Get(), before);
}

} // namespace
