// Polylines read from an Asymptote file: each evaluates, boxes, converts, measures and inverts, the zero-length one
// included.
#include "GeometrySection.h"
#include "KvKernel/KvKGeom/KvgPolyLine.h"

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
    struct Row {
        const KvgPolyLine* line;
        double length;
    };
    const Row rows[] = {{&As<KvgPolyLine>(firstRead), 51.35055379593657},
                        {&As<KvgPolyLine>(pointRead), 0.0},
                        {&As<KvgPolyLine>(axleRead), 77.179967861445377 + 77.077183835772374},
                        {&As<KvgPolyLine>(axleEndRead), 0.0}};
    for (const Row& row : rows) {
        const KvgPolyLine& line = *row.line;
        double length = -1.0;
        ASSERT_EQ(line.ApproximateLength(KvgInterval(0.0, 1.0), 1e-6, length), kKvOk);
        EXPECT_NEAR(length, row.length, 1e-12 * (1.0 + row.length));
        KvgVector3d d[2];
        ASSERT_EQ(line.EvaluateDerivatives(0.5, 1, 1e-9, false, d, true, 0), kKvOk);
        EXPECT_NEAR(d[1].Length(), row.length, 1e-12 * (1.0 + row.length));
        KvBoundingBox box;
        ASSERT_EQ(line.GetBoundingBox(nullptr, box), kKvOk);
        EXPECT_EQ(box.min,
                  (KvgVector3d{std::fmin(line.points[0].x, line.points[1].x), line.points[0].y, line.points[0].z}));
        KvgCurve* out = nullptr;
        double deviation = 0.0;
        ASSERT_EQ(line.ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &out, &deviation), kKvOk);
        KvHandleT<KvgCurve> spline(out);
        KvgVector3d q;
        ASSERT_EQ(spline->Evaluate(1.0, 0.0, false, q), kKvOk);
        EXPECT_NEAR((q - line.points[1]).Length(), 0.0, 1e-9);
        KvgArrayOfCurveProjection list;
        const KvgVector3d X{30.0, 40.0, 50.0};
        ASSERT_EQ(line.ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, list), kKvOk);
        ASSERT_FALSE(list.IsEmpty());
        EXPECT_TRUE(std::isfinite(list[0].parameter) && std::isfinite(list[0].distance));
        KvgVector3d foot;
        ASSERT_EQ(line.Evaluate(list[0].parameter, 0.0, false, foot), kKvOk);
        EXPECT_NEAR(list[0].distance, (X - foot).Length(), 1e-9);
    }
}

} // namespace
