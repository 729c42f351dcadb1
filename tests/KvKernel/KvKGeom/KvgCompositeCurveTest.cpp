// Composite curves: a line followed by a backwards arc, against the library circle and the segments themselves.
#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/base/KvgArrayOfHandle.h"

#include <gtest/gtest.h>

#include <Geom_Circle.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <string>

namespace {

// Each axis is compared on its own, so `tol` bounds a component difference, not a distance. The
// checks are non-fatal: a miss on x still lets y and z report, with `what` naming the sample.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Segment 0: the line (2 t, 0, 0) over [0, 1.5]; segment 1: the circle of radius 2 about (3, 2, 0) over
// [pi, 1.5 pi], run backwards from (3, 0, 0) to (1, 2, 0); segment 2 (when asked): the line on from (1, 2, 0).
class CompositeCurve : public ::testing::Test {
protected:
    void SetUp() override {
        CreateProjectionCaches();
        // Speed 2 over a range of 1.5 gives a length of 3 and an end at (3, 0, 0). Range and
        // length differ on purpose, so a mix-up of own parameter, composite parameter and arc
        // length shows in the numbers.
        line = KvHandleT<KvgCurve>(
            new KvgLine(KvgVector3d{0.0, 0.0, 0.0}, KvgVector3d{2.0, 0.0, 0.0}, KvgInterval(0.0, 1.5), 3));
        arc = KvHandleT<KvgCurve>(new KvgCircle(KvgVector3d{3.0, 2.0, 0.0}, KvgVector3d{1.0, 0.0, 0.0},
                                                KvgVector3d{0.0, 1.0, 0.0}, KvgInterval(r0, r1), 2.0, 3));
        tail = KvHandleT<KvgCurve>(
            new KvgLine(KvgVector3d{1.0, 2.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, KvgInterval(0.0, 4.0), 3));
    }
    // Every composite made here refers to the fixture's own curves, which lets tests compare
    // segment pointers. Null `senses` runs each segment forwards. The check on Create is an EXPECT
    // because a gtest ASSERT cannot be used in a function that returns a value.
    KvHandleT<KvgCompositeCurve> Make(bool withTail, const KvgArrayOfByte* senses) {
        KvgArrayOfHandle curves;
        curves.Append(KvHandle(line.Get()));
        curves.Append(KvHandle(arc.Get()));
        if (withTail)
            curves.Append(KvHandle(tail.Get()));
        KvgCompositeCurve* made = nullptr;
        EXPECT_EQ(KvgCompositeCurve::Create(curves, false, senses, 3, &made), kKvOk);
        return KvHandleT<KvgCompositeCurve>(made);
    }
    KvgArrayOfByte ForwardsBackwards() {
        // 1 runs a segment forwards, 0 backwards.
        KvgArrayOfByte senses;
        senses.Append(1);
        senses.Append(0);
        return senses;
    }
    const double r0 = M_PI, r1 = 1.5 * M_PI;
    // Same centre, radius and x and y directions as `arc`, so one angle means the same point on
    // both and the library circle can serve as an independent reference.
    const Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(3.0, 2.0, 0.0), gp::DZ(), gp::DX()), 2.0);
    KvHandleT<KvgCurve> line, arc, tail;
};

TEST_F(CompositeCurve, EvaluatesSegmentsInTheirSenseWithScaledDerivatives) {
    const KvgArrayOfByte senses = ForwardsBackwards();
    const KvHandleT<KvgCompositeCurve> c = Make(false, &senses);
    KvgVector3d p;
    // Segment 1 at fraction 0.25, run backwards: r1 - 0.25 (r1 - r0) = 1.375 pi, the angle handed
    // to the library circle.
    ASSERT_EQ(c->EvaluateLocal(1.25, 0.0, false, p), kKvOk);
    const gp_Pnt expected = circle->Value(0.25 * r0 + 0.75 * r1);
    ExpectNear(p, KvgVector3d{expected.X(), expected.Y(), expected.Z()}, 1e-12, "t 1.25");
    // t = n ends the last segment: a backwards segment's range start.
    ASSERT_EQ(c->EvaluateLocal(2.0, 0.0, false, p), kKvOk);
    ExpectNear(p, KvgVector3d{1.0, 2.0, 0.0}, 1e-12, "t 2");
    // Half of the line's range is 0.75, and at speed 2 that is x = 1.5. The same mapping takes
    // -0.5 to -0.75 and x = -1.5.
    ASSERT_EQ(c->EvaluateLocal(0.5, 0.0, false, p), kKvOk);
    ExpectNear(p, KvgVector3d{1.5, 0.0, 0.0}, 1e-12, "t 0.5");
    // A negative parameter without the range check extrapolates the first segment.
    ASSERT_EQ(c->EvaluateLocal(-0.5, 0.0, true, p), kKvOk);
    ExpectNear(p, KvgVector3d{-1.5, 0.0, 0.0}, 1e-12, "t -0.5");

    KvgVector3d d[3];
    ASSERT_EQ(c->EvaluateLocalDerivatives(1.5, 2, true, 0.0, false, d), kKvOk);
    gp_Pnt q;
    gp_Vec d1, d2;
    circle->D2(0.5 * (r0 + r1), q, d1, d2);
    const double L = r1 - r0;
    // Within the backwards segment the angle is r1 - s L, so the chain rule gives a factor -L for
    // the first derivative and (-L)^2 = L^2 for the second: only the first changes sign.
    ExpectNear(d[1], -L * KvgVector3d{d1.X(), d1.Y(), d1.Z()}, 1e-12, "C'");
    ExpectNear(d[2], (L * L) * KvgVector3d{d2.X(), d2.Y(), d2.Z()}, 1e-12, "C''");

    // One sense for two curves: the given entry stays with segment 0 and the absent one is filled
    // in as forwards.
    KvgArrayOfByte shortSenses;
    shortSenses.Append(0);
    const KvHandleT<KvgCompositeCurve> firstBackwards = Make(false, &shortSenses);
    EXPECT_EQ(firstBackwards->senses.GetCount(), 2u);
    EXPECT_EQ(firstBackwards->senses[0], 0);
    EXPECT_EQ(firstBackwards->senses[1], 1);

    // With no segments there is nothing to evaluate, so the call must report an error rather than
    // return a point.
    KvgCompositeCurve empty;
    EXPECT_EQ(empty.EvaluateLocal(0.5, 0.0, false, p), kKvInvalidInput);
}

TEST_F(CompositeCurve, SegmentsBoxAndLengthOverAnInterval) {
    // All forwards, the line ends at (3, 0, 0) while the arc starts at (1, 2, 0). The gap does not
    // matter here, as ranges, box and length are taken segment by segment.
    const KvHandleT<KvgCompositeCurve> c = Make(true, nullptr);
    // `own` is an interval of the composite parameter; `ranges` holds the expected piece of each
    // segment it touches, in that segment's own parameter.
    struct Row {
        KvgInterval own;
        std::vector<KvgInterval> ranges;
    };
    // For [0.5, 1.5] the line gives 0.5 * 1.5 = 0.75 up to its end 1.5, and the arc its first
    // half. [0.25, 0.75] stays inside the line: 0.375 to 1.125.
    const std::vector<Row> rows = {
        {{0.5, 1.5}, {{0.75, 1.5}, {r0, 0.5 * (r0 + r1)}}},
        {{0.25, 0.75}, {{0.375, 1.125}}},
    };
    for (const Row& row : rows) {
        KvgArrayOfPointer curves;
        KvgArrayOfInterval ranges;
        KvgArrayOfByte senses;
        ASSERT_EQ(c->GetSegments(row.own, &curves, &ranges, &senses), kKvOk);
        // Fatal, because the loop below indexes by the expected count.
        ASSERT_EQ(ranges.GetCount(), row.ranges.size());
        for (std::size_t i = 0; i < row.ranges.size(); ++i) {
            EXPECT_DOUBLE_EQ(ranges[static_cast<int>(i)].min, row.ranges[i].min) << row.own.min;
            EXPECT_DOUBLE_EQ(ranges[static_cast<int>(i)].max, row.ranges[i].max) << row.own.min;
            EXPECT_EQ(senses[static_cast<int>(i)], 1);
        }
        EXPECT_EQ(curves[0], static_cast<void*>(line.Get()));
    }
    KvBoundingBox box;
    const KvgInterval quarter(0.25, 0.75);
    // Line parameters 0.375 to 1.125 at speed 2 span x from 0.75 to 2.25, hence also the length
    // 1.5 below.
    ASSERT_EQ(c->GetBoundingBox(&quarter, box), kKvOk);
    EXPECT_NEAR(box.min.x, 0.75, 1e-12);
    EXPECT_NEAR(box.max.x, 2.25, 1e-12);
    double length = 0.0;
    ASSERT_EQ(c->ApproximateLength(quarter, 1e-6, length), kKvOk);
    EXPECT_NEAR(length, 1.5, 1e-12);
    ASSERT_EQ(c->ApproximateLength(KvgInterval(0.0, 3.0), 1e-6, length), kKvOk);
    // The arc's length is the base's sum of chords.
    EXPECT_NEAR(length, 3.0 + M_PI + 4.0, 1e-3);
}

TEST_F(CompositeCurve, ConversionKeepsSegmentIOnIToIPlusOne) {
    // Range lengths 1.5, pi / 2 and 4: composite parameter i must still start segment i.
    const KvgArrayOfByte senses = ForwardsBackwards();
    const KvHandleT<KvgCompositeCurve> c = Make(true, &senses);
    KvgBSplineOptions options;
    options.tolerance = 1e-9;
    KvgCurve* out = nullptr;
    double deviation = 0.0;
    ASSERT_EQ(c->ConvertLocalToBSpline(KvgInterval(0.0, 3.0), options, deviation, &out), kKvOk);
    KvHandleT<KvgCurve> spline(out);
    // The whole numbers are the joints. Knots spaced by range length would put the first joint
    // near 3 * 1.5 / 7.07 = 0.64 instead of 1, and these samples would miss.
    for (double t : {0.0, 0.5, 1.0, 2.0, 3.0}) {
        KvgVector3d q, p;
        ASSERT_EQ(spline->Evaluate(t, 0.0, false, q), kKvOk);
        EXPECT_EQ(c->EvaluateLocal(t, 0.0, false, p), kKvOk);
        ExpectNear(q, p, 1e-9, "t " + std::to_string(t));
    }
    // Restricted to [1, 2] it is the arc alone.
    ASSERT_EQ(c->ConvertLocalToBSpline(KvgInterval(1.0, 2.0), options, deviation, &out), kKvOk);
    // `spline` already holds the first result, so `out` could be reused for this one.
    KvHandleT<KvgCurve> piece(out);
    KvgVector3d s, e;
    ASSERT_EQ(piece->GetEndPoints(s, e), kKvOk);
    ExpectNear(s, KvgVector3d{3.0, 0.0, 0.0}, 1e-9, "arc start");
    ExpectNear(e, KvgVector3d{1.0, 2.0, 0.0}, 1e-9, "arc end");
}

TEST_F(CompositeCurve, InvertsThroughItsApproximationOntoTheSegments) {
    const KvgArrayOfByte senses = ForwardsBackwards();
    const KvHandleT<KvgCompositeCurve> c = Make(false, &senses);
    for (double angle : {1.1 * M_PI, 1.3 * M_PI}) {
        // 0.5 inside the circle at the angle, farther from the line: the foot is the arc point there.
        const KvgVector3d X{3.0 + 1.5 * std::cos(angle), 2.0 + 1.5 * std::sin(angle), 0.0};
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(c->ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, list), kKvOk);
        ASSERT_FALSE(list.IsEmpty());
        EXPECT_NEAR(list[0].distance, 0.5, 1e-8) << angle;
        // The backwards sense turns the angle round: 1.1 pi gives 1 + 0.4 / 0.5 = 1.8, and 1.3 pi
        // gives 1.4.
        EXPECT_NEAR(list[0].parameter, 1.0 + (r1 - angle) / (r1 - r0), 1e-8) << angle;
    }
    // The projections above leave the approximation stored on the composite, which gives the copy
    // below something it must not take over.
    ASSERT_TRUE(c->cachedApproximation);

    // A copy shares the segments, not the cache.
    KvgCurve* copy = nullptr;
    ASSERT_EQ(c->Clone(&copy), kKvOk);
    // `composite` is only a reference into the copy; this handle keeps the object alive for the
    // checks that follow.
    KvHandleT<KvgCurve> held(copy);
    auto& composite = static_cast<KvgCompositeCurve&>(*copy);
    // Pointer identity, not equal geometry: the clone must refer to the very same arc object.
    EXPECT_EQ(composite.segments[1].object.Get(), static_cast<KvgGeometry*>(arc.Get()));
    EXPECT_FALSE(composite.cachedApproximation);
    KvgArrayOfPointer referenced;
    ASSERT_EQ(composite.CollectReferencedGeometry(referenced), kKvOk);
    EXPECT_EQ(referenced.GetCount(), 2u);
}

} // namespace
