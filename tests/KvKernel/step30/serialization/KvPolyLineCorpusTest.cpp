// Polylines read from an Asymptote file: each evaluates, boxes, converts, measures and inverts, the zero-length one
// included.
#include "GeometrySection.h"
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PolyLineCorpus, AsymptoteSegmentsAndTheirZeroLengthOnes) {
    GeometrySection section("asy_curves_exact.prc");
    ASSERT_TRUE(section.Loaded());
    const KvHandleT<KvgGeometry> firstRead = section.ReadAt(101, false);
    const KvHandleT<KvgGeometry> pointRead = section.ReadAt(4722, false);
    GeometrySection nested("asy_groups_nested.prc");
    ASSERT_TRUE(nested.Loaded());
    const KvHandleT<KvgGeometry> axleRead = nested.ReadAt(11080, false);
    const KvHandleT<KvgGeometry> axleEndRead = nested.ReadAt(11412, false);
    // The rows point into the objects held by the four handles above, so those handles have to
    // stay alive as long as the table is used.
    struct Row {
        const KvgPolyLine* line;
        double length;
    };
    // The third polyline's length is written as the sum of two parts, about 77.18 + 77.08 =
    // 154.26. The two zero rows are the polylines whose points coincide.
    const Row rows[] = {{&As<KvgPolyLine>(firstRead), 51.35055379593657},
                        {&As<KvgPolyLine>(pointRead), 0.0},
                        {&As<KvgPolyLine>(axleRead), 77.179967861445377 + 77.077183835772374},
                        {&As<KvgPolyLine>(axleEndRead), 0.0}};
    for (const Row& row : rows) {
        const KvgPolyLine& line = *row.line;
        // Starts at a value no length can have, so a call that reports success without writing its
        // output is caught even for the zero-length rows.
        double length = -1.0;
        ASSERT_EQ(line.ApproximateLength(KvgInterval(0.0, 1.0), 1e-6, length), kKvOk);
        // The tolerance grows with the length but never falls to zero: about 5.2e-11 for 51.35 and
        // 1e-12 for a length of 0.
        EXPECT_NEAR(length, row.length, 1e-12 * (1.0 + row.length));
        // Order 1 fills two entries, the point in d[0] and the first derivative in d[1]. A single
        // segment runs over [0, 1], so its derivative is the whole chord and has the segment's
        // length.
        KvgVector3d d[2];
        ASSERT_EQ(line.EvaluateDerivatives(0.5, 1, 1e-9, false, d, true, 0), kKvOk);
        EXPECT_NEAR(d[1].Length(), row.length, 1e-12 * (1.0 + row.length));
        KvBoundingBox box;
        ASSERT_EQ(line.GetBoundingBox(nullptr, box), kKvOk);
        // Only x needs the smaller of the two ends; in these segments the first point is expected
        // to supply the lowest y and z.
        EXPECT_EQ(box.min,
                  (KvgVector3d{std::fmin(line.points[0].x, line.points[1].x), line.points[0].y, line.points[0].z}));
        KvgCurve* out = nullptr;
        double deviation = 0.0;
        ASSERT_EQ(line.ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &out, &deviation), kKvOk);
        // The conversion returns a plain pointer, which the handle takes up so that the curve is
        // released at the end of the round.
        KvHandleT<KvgCurve> spline(out);
        KvgVector3d q;
        // Parameter 1 is the end of the range, so the converted curve must arrive at the second
        // point.
        ASSERT_EQ(spline->Evaluate(1.0, 0.0, false, q), kKvOk);
        EXPECT_NEAR((q - line.points[1]).Length(), 0.0, 1e-9);
        KvgArrayOfCurveProjection list;
        const KvgVector3d X{30.0, 40.0, 50.0};
        ASSERT_EQ(line.ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, list), kKvOk);
        ASSERT_FALSE(list.IsEmpty());
        // A projection divides by the squared chord in its usual form, which is 0 for a
        // zero-length segment. A result that is not finite would show here.
        EXPECT_TRUE(std::isfinite(list[0].parameter) && std::isfinite(list[0].distance));
        KvgVector3d foot;
        // Evaluates the curve at the returned parameter, so parameter and distance are checked
        // against each other without a known foot point.
        ASSERT_EQ(line.Evaluate(list[0].parameter, 0.0, false, foot), kKvOk);
        EXPECT_NEAR(list[0].distance, (X - foot).Length(), 1e-9);
    }
}

// Every polyline of the exact-curves file, read through the topology reader: two points on [0, 1], its exact length
// the distance between them, its derivative the chord, one of them of zero length at the known point.
TEST(PolyLineCorpus, EveryPolylineOfTheCurveFileIsATwoPointSegment) {
    ModelFileReadOptions options;
    // The contents are really read here, not passed over, since the loops below need the bodies
    // they produce.
    options.passContents = false;
    const ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile("asy_curves_exact.prc")), options);
    ASSERT_EQ(read.result, 1) << read.printed;
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    int polylines = 0, zeroLength = 0;
    // Records and bodies are both numbered from 1, so the loops include the count itself.
    for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
        const KvContextSerialData& record = *helper.GetSerialData(k);
        for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b) {
            const KvBody* body = record.GetBody(b);
            // A body slot may be empty or hold another kind. The kind has to be checked before the
            // cast below, which does no check of its own.
            if (!body || !body->IsKindOf(KvSingleWireBody::kClassId))
                continue;
            const KvWireEdge* edge = static_cast<const KvSingleWireBody*>(body)->GetWireEdge();
            ASSERT_NE(edge, nullptr);
            const KvgCurve* curve = edge->GetCurve();
            if (!curve || !curve->IsKindOf(KvgPolyLine::kClassId))
                continue;
            const auto& line = static_cast<const KvgPolyLine&>(*curve);
            SCOPED_TRACE(polylines);
            ++polylines;
            // Must stop the test on failure, because the lines below index both points.
            ASSERT_EQ(line.points.GetCount(), 2u);
            KvgInterval range;
            ASSERT_EQ(line.GetRange(range), kKvOk);
            EXPECT_EQ(range.min, 0.0);
            EXPECT_EQ(range.max, 1.0);
            const double chord = (line.points[1] - line.points[0]).Length();
            double length = -1;
            ASSERT_EQ(line.ApproximateLength(range, 1e-6, length), kKvOk);
            EXPECT_NEAR(length, chord, 1e-12 * (1 + chord));
            KvgVector3d d[2];
            ASSERT_EQ(line.EvaluateDerivatives(0.25, 1, 1e-9, false, d, true, 0), kKvOk);
            // Parameter 0.25 lies a quarter of the chord from the first point, so a curve that
            // runs backwards is noticed, which the middle would not show.
            EXPECT_NEAR((d[0] - (line.points[0] + (line.points[1] - line.points[0]) * 0.25)).Length(), 0.0,
                        1e-12 * (1 + d[0].Length()));
            EXPECT_NEAR((d[1] - (line.points[1] - line.points[0])).Length(), 0.0, 1e-12 * (1 + chord));
            // An exact comparison is meant: the two ends are the same stored point, not merely
            // close to each other.
            if (chord == 0.0) {
                ++zeroLength;
                EXPECT_EQ(line.points[0], (KvgVector3d{16.06113933649437, 59.44102492946434, 97.34186072564519}));
            }
        }
    }
    // The loops skip whatever is not a polyline, so without the two counts the test would also
    // pass if none were found.
    EXPECT_EQ(polylines, 9);
    EXPECT_EQ(zeroLength, 1);
}

} // namespace
