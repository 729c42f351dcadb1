// Polylines: point collection, evaluation, boxes, conversion, exact length and inversion, repeated vertices included.
#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Builds polylines whose own parameter i lies on vertex i, then checks them against values worked
// out by hand. MakePolyLine fills the vertices first and derives the parameter interval from their
// count, so n vertices cover 0 to n - 1 and a segment takes one unit whatever its length. Collect
// wraps the point collection for comparison as a plain vector. The tests then go through
// evaluation, length, conversion, boxes and inversion, and end with repeated, single and absent
// vertices, where the expected result is either a finite value or kKvSevere.
KvgPolyLine MakePolyLine(std::initializer_list<KvgVector3d> vertices) {
    KvgPolyLine line;
    for (const KvgVector3d& v : vertices)
        line.points.Append(v);
    // Four vertices give the interval [0, 3]. One or none gives [0, 0] instead of a negative upper
    // end, so the degenerate lines can still be built.
    const double n = static_cast<double>(line.points.GetCount());
    EXPECT_EQ(line.SetParam1d(KvgParam1d(KvgInterval(0.0, n > 1.0 ? n - 1.0 : 0.0), 1.0, 0.0)), kKvOk);
    return line;
}

std::vector<KvgVector3d> Collect(const KvgPolyLine& line, const KvgInterval* interval) {
    KvgArrayOfVector3d out;
    // A marker that is no vertex of these tests: if CollectPoints appended without emptying the
    // array, it would show up as an extra first point.
    out.Append(KvgVector3d{9.0, 9.0, 9.0});
    EXPECT_EQ(line.CollectPoints(interval, &out), kKvOk);
    return std::vector<KvgVector3d>(out.begin(), out.end());
}

// The three segments run along x, y and z with lengths 4, 3 and 2, so a result taken from the
// wrong segment differs in another coordinate.
const KvgVector3d kP0{0.0, 0.0, 0.0}, kP1{4.0, 0.0, 0.0}, kP2{4.0, 3.0, 0.0}, kP3{4.0, 3.0, 2.0};

TEST(PolyLine, CollectsTheVerticesBetweenTwoParameters) {
    const KvgPolyLine line = MakePolyLine({kP0, kP1, kP2, kP3});
    // The output is emptied first; the end vertices are not repeated.
    EXPECT_EQ(Collect(line, nullptr), (std::vector<KvgVector3d>{kP0, kP1, kP2, kP3}));
    // 0.5 is halfway from P0 to P1, (2, 0, 0), and 2.5 is halfway from P2 to P3, (4, 3, 1). The
    // whole vertices between them are P1 and P2.
    const KvgInterval inner(0.5, 2.5);
    EXPECT_EQ(Collect(line, &inner),
              (std::vector<KvgVector3d>{KvgVector3d{2.0, 0.0, 0.0}, kP1, kP2, KvgVector3d{4.0, 3.0, 1.0}}));
    // Both ends fall exactly on vertices, so the interpolated end points coincide with P1 and P2
    // and must not be listed a second time.
    const KvgInterval atVertex(1.0, 2.0);
    EXPECT_EQ(Collect(line, &atVertex), (std::vector<KvgVector3d>{kP1, kP2}));
}

TEST(PolyLine, EvaluatesExtrapolatesAndMeasuresInModelSpace) {
    KvgPolyLine line = MakePolyLine({kP0, kP1, kP2, kP3});
    KvgVector3d p;
    // With extrapolation on, the last segment is continued: half a unit past P3 along (0, 0, 2)
    // gives z = 2 + 0.5 * 2 = 3. With it off, the same parameter stays at P3.
    ASSERT_EQ(line.EvaluateLocal(3.5, 0.0, true, p), kKvOk);
    EXPECT_EQ(p, (KvgVector3d{4.0, 3.0, 3.0}));
    ASSERT_EQ(line.EvaluateLocal(3.5, 0.0, false, p), kKvOk);
    EXPECT_EQ(p, kP3);
    KvgVector3d d[3];
    // The middle of segment 1. The first derivative is the whole chord P2 - P1 because a segment
    // spans one parameter unit, and the second is zero because a segment is straight.
    ASSERT_EQ(line.EvaluateLocalDerivatives(1.5, 2, true, 0.0, false, d), kKvOk);
    EXPECT_EQ(d[0], (KvgVector3d{4.0, 1.5, 0.0}));
    EXPECT_EQ(d[1], (KvgVector3d{0.0, 3.0, 0.0}));
    EXPECT_EQ(d[2], (KvgVector3d{0.0, 0.0, 0.0}));

    double length = 0.0;
    ASSERT_EQ(line.ApproximateLength(KvgInterval(0.0, 3.0), 0.1, length), kKvOk);
    EXPECT_DOUBLE_EQ(length, 9.0);
    KvgTransform scaled;
    scaled.SetScale(KvgVector3d{2.0, 2.0, 2.0});
    ASSERT_EQ(line.SetTransform(scaled), kKvOk);
    // Half of the first segment plus the other two is 2 + 3 + 2 = 7, doubled by the scale. The
    // length thus includes the transform, unlike the local calls further down.
    ASSERT_EQ(line.ApproximateLength(KvgInterval(0.5, 3.0), 0.1, length), kKvOk);
    EXPECT_DOUBLE_EQ(length, 2.0 * 7.0);

    KvgCurve* out = nullptr;
    double deviation = 1.0;
    ASSERT_EQ(line.ConvertLocalToBSpline(KvgInterval(0.5, 2.5), KvgBSplineOptions{}, deviation, &out), kKvOk);
    // The handle takes the raw pointer before the next assertions, which may leave the test early.
    KvHandleT<KvgCurve> spline(out);
    EXPECT_EQ(deviation, 0.0);
    ASSERT_TRUE(spline && spline->IsKindOf(KvgBSplineCurve::kClassId));
    EXPECT_EQ(static_cast<KvgBSplineCurve&>(*spline).GetDegree(), 1u);
    // The samples take in both ends of the converted part, the vertex at 1.0 where the direction
    // jumps, and a point inside a segment. The spline must keep the polyline's parameters for this
    // comparison to hold.
    for (double t : {0.5, 1.0, 1.7, 2.5}) {
        KvgVector3d q, r;
        ASSERT_EQ(spline->Evaluate(t, 0.0, false, q), kKvOk);
        EXPECT_EQ(line.EvaluateLocal(t, 0.0, false, r), kKvOk);
        EXPECT_NEAR((q - r).Length(), 0.0, 1e-12) << t;
    }

    KvgOrientedBox box;
    // The part runs from (2, 0, 0) through P1 to (4, 1.5, 0). The scale of 2 set above must not
    // show here; otherwise x would span 4 to 8.
    ASSERT_EQ(line.GetLocalOrientedBox(KvgInterval(0.5, 1.5), box), kKvOk);
    EXPECT_EQ(box.intervals[0].min, 2.0);
    EXPECT_EQ(box.intervals[0].max, 4.0);
    EXPECT_EQ(box.intervals[1].max, 1.5);
}

TEST(PolyLine, InversionOnSegmentsSharedVerticesAndExtensions) {
    const KvgPolyLine line = MakePolyLine({kP0, kP1, KvgVector3d{4.0, 10.0, 0.0}});
    struct Row {
        KvgVector3d point;
        bool clamp, extend;
        std::vector<double> own;
    };
    const std::vector<Row> rows = {
        {{2.0, -1.0, 0.0}, false, false, {0.5}},
        // Segment 1 is 10 long: its middle is still 1.5.
        {{5.0, 5.0, 0.0}, false, false, {1.5}},
        // The inner vertex is reported once, by the earlier segment.
        {{4.0, 0.0, 0.0}, false, false, {1.0}},
        // 2 beyond P0 on the line of the 4 long first segment.
        {{-2.0, 0.0, 0.0}, false, true, {-0.5}},
        // Two feet, or the nearer one alone when one answer is asked for.
        {{2.0, 1.0, 0.0}, false, false, {0.5, 1.1}},
        {{2.0, 1.0, 0.0}, true, false, {0.5}},
        // Behind the start and without a foot: the nearer end when asked for one answer.
        {{-1.0, -1.0, 0.0}, true, false, {0.0}},
    };
    // For (2, 1, 0) the feet are (2, 0, 0) at 0.5 and (4, 1, 0) at 1 + 1/10 = 1.1. Their distances
    // are 1 and 2, so clamping keeps 0.5.
    for (const Row& row : rows) {
        KvgArrayOfDouble own;
        ASSERT_EQ(line.GetLocalParameter(row.clamp, row.point, 1e-9, row.extend, own, nullptr, nullptr), kKvOk);
        std::vector<double> got(own.begin(), own.end());
        // Only the first answer is compared when extending, and the count stays open. The other
        // rows compare the whole list, so number and order matter there.
        if (row.extend) {
            ASSERT_FALSE(got.empty());
            EXPECT_DOUBLE_EQ(got.front(), row.own.front());
            continue;
        }
        EXPECT_EQ(got, row.own) << row.point.x << " " << row.point.y;
    }
}

TEST(PolyLine, RepeatedAndMissingVerticesGiveStatusesNotNaN) {
    const KvgVector3d p{16.06113933649437, 59.44102492946434, 97.34186072564519};
    // Two equal vertices make one segment of zero length over [0, 1], where any division by the
    // segment length would give NaN.
    const KvgPolyLine point = MakePolyLine({p, p});
    KvgVector3d d[2];
    ASSERT_EQ(point.EvaluateLocalDerivatives(0.5, 1, true, 0.0, false, d), kKvOk);
    EXPECT_EQ(d[1], (KvgVector3d{0.0, 0.0, 0.0}));
    // Starts at 1 so that the expected zero has to be written by the call.
    double length = 1.0;
    ASSERT_EQ(point.ApproximateLength(KvgInterval(0.0, 1.0), 0.1, length), kKvOk);
    EXPECT_EQ(length, 0.0);
    KvBoundingBox box;
    ASSERT_EQ(point.GetBoundingBox(nullptr, box), kKvOk);
    EXPECT_EQ(box.min, p);
    EXPECT_EQ(box.max, p);
    KvgArrayOfCurveProjection list;
    // Both ends lie at the same distance |p| from the origin, yet just one projection is expected,
    // at the start parameter 0.
    ASSERT_EQ(point.ProjectPointAll(nullptr, KvgVector3d{0.0, 0.0, 0.0}, true, nullptr, 1e-9, false, list), kKvOk);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].parameter, 0.0);
    EXPECT_DOUBLE_EQ(list[0].distance, p.Length());

    // A repeated vertex inside a polyline is passed over by the inversion.
    const KvgPolyLine stutter = MakePolyLine({kP0, kP1, kP1, kP2});
    KvgArrayOfDouble own;
    // The repeated P1 takes the parameters 1 to 2, so the segment from P1 to P2 starts at 2. The
    // foot (4, 1, 0) is 1 along its length of 3, hence 2 + 1/3. The first segment has no foot,
    // since x = 5 lies beyond its end.
    ASSERT_EQ(stutter.GetLocalParameter(false, KvgVector3d{5.0, 1.0, 0.0}, 1e-9, false, own, nullptr, nullptr), kKvOk);
    ASSERT_EQ(own.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(own[0], 2.0 + 1.0 / 3.0);

    // A single vertex has no segment, so even parameter 0, which lies in the interval [0, 0], is
    // refused with kKvSevere.
    const KvgPolyLine lone = MakePolyLine({p});
    KvgVector3d q;
    EXPECT_EQ(lone.EvaluateLocal(0.0, 0.0, false, q), kKvSevere);
    EXPECT_EQ(lone.EvaluateLocalDerivatives(0.0, 1, true, 0.0, false, d), kKvSevere);
    KvgOrientedBox oriented;
    EXPECT_EQ(lone.GetLocalOrientedBox(KvgInterval(0.0, 0.0), oriented), kKvSevere);
    EXPECT_EQ(lone.GetLocalParameter(true, p, 1e-9, false, own, nullptr, nullptr), kKvSevere);
    const KvgPolyLine empty = MakePolyLine({});
    KvgCurve* out = nullptr;
    double deviation = 0.0;
    EXPECT_EQ(empty.ConvertLocalToBSpline(KvgInterval(0.0, 0.0), KvgBSplineOptions{}, deviation, &out), kKvSevere);
}

} // namespace
