#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvTessData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

KvBoundingBox Box(KvgVector3d min, KvgVector3d max) {
    KvBoundingBox box;
    box.min = min;
    box.max = max;
    return box;
}

// Tessellation data over a new pool holding the points.
KvTessData* DataWithPoints(std::initializer_list<KvgVector3d> points) {
    auto* pool = new KvPoolOfPoints;
    for (const KvgVector3d& p : points)
        pool->AddPoint(p);
    return new KvTessData(pool);
}

} // namespace

TEST(BoundingSphereTest, FromBoxesScaledAndUnited) {
    KvBoundingSphere sphere;
    EXPECT_TRUE(sphere.IsEmpty());
    // An empty box leaves the sphere as it is.
    EXPECT_EQ(sphere.SetFromBox(KvBoundingBox()), 1);
    EXPECT_TRUE(sphere.IsEmpty());

    const KvBoundingBox cube = Box({0, 0, 0}, {2, 2, 2});
    ASSERT_EQ(sphere.SetFromBox(cube), 0);
    EXPECT_EQ(sphere.x, 1.0f);
    EXPECT_EQ(sphere.y, 1.0f);
    EXPECT_EQ(sphere.z, 1.0f);
    EXPECT_EQ(sphere.radius, static_cast<float>(std::sqrt(3.0)));

    // On an empty sphere, adding a box is setting it.
    KvBoundingSphere added;
    ASSERT_EQ(added.AddBox(cube), 0);
    EXPECT_EQ(added.x, sphere.x);
    EXPECT_EQ(added.radius, sphere.radius);

    // The sphere of radius sqrt 3 at the origin stands for the cube (-1, -1, -1)-(1, 1, 1); united with
    // (0, 0, 0)-(3, 1, 1) it gives (-1, -1, -1)-(3, 1, 1).
    KvBoundingSphere grown;
    grown.radius = static_cast<float>(std::sqrt(3.0));
    ASSERT_EQ(grown.AddBox(Box({0, 0, 0}, {3, 1, 1})), 0);
    EXPECT_NEAR(grown.x, 1.0f, 1e-6);
    EXPECT_NEAR(grown.y, 0.0f, 1e-6);
    EXPECT_NEAR(grown.z, 0.0f, 1e-6);
    EXPECT_NEAR(grown.radius, std::sqrt(24.0) / 2, 1e-6);

    for (double factor : {0.0, -2.0}) {
        KvBoundingSphere kept = sphere;
        EXPECT_EQ(kept.Scale(factor), 1);
        EXPECT_EQ(kept.radius, sphere.radius);
        EXPECT_EQ(kept.x, sphere.x);
    }
    ASSERT_EQ(sphere.Scale(2.0), 0);
    EXPECT_EQ(sphere.x, 2.0f);
    EXPECT_EQ(sphere.radius, static_cast<float>(2 * std::sqrt(3.0)));
}

TEST(ArrayOfTessDataTest, BoxesAndSpheresOfTheEntries) {
    KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
    KvBoundingBox box;
    EXPECT_EQ(array->GetBoundingBox(box, nullptr), 0);
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(array->ComputeBoundingSphere(1), 0);
    EXPECT_TRUE(array->GetBoundingSphere().IsEmpty());

    // A single null entry has no sphere to give.
    array->GetTessData().Append(KvHandle());
    EXPECT_EQ(array->ComputeBoundingSphere(1), 1);

    // A kept sphere of positive radius stays unless forced.
    array->GetTessData().Resize(0);
    array->GetTessData().Append(KvHandle(DataWithPoints({{0, 0, 0}, {2, 0, 0}})));
    array->GetBoundingSphere().radius = 2.0f;
    EXPECT_EQ(array->ComputeBoundingSphere(0), 0);
    EXPECT_EQ(array->GetBoundingSphere().radius, 2.0f);
    EXPECT_EQ(array->ComputeBoundingSphere(1), 0);
    EXPECT_EQ(array->GetBoundingSphere().radius, 1.0f);
    EXPECT_EQ(array->GetBoundingSphere().x, 1.0f);
    EXPECT_EQ(array->GetEntry(0)->GetBoundingSphere().radius, 1.0f);

    // Several entries: each gets its own sphere, the array the sphere of the union; null entries are passed.
    array->GetTessData().Append(KvHandle());
    array->GetTessData().Append(KvHandle(DataWithPoints({{0, 4, 0}})));
    ASSERT_EQ(array->GetBoundingBox(box, nullptr), 0);
    EXPECT_EQ(box.max.y, 4.0);
    EXPECT_EQ(array->ComputeBoundingSphere(1), 0);
    EXPECT_EQ(array->GetEntry(2)->GetBoundingSphere().radius, 0.0f);
    EXPECT_EQ(array->GetBoundingSphere().radius, static_cast<float>(std::sqrt(20.0) / 2));

    // An entry without a pool has no box: the walk stops there with the union so far.
    array->GetTessData().Append(KvHandle(new KvTessData));
    array->GetTessData().Append(KvHandle(DataWithPoints({{0, 0, 9}})));
    EXPECT_EQ(array->GetBoundingBox(box, nullptr), -1);
    EXPECT_EQ(box.max.y, 4.0);
    EXPECT_EQ(box.max.z, 0.0);
}

TEST(GraphicParametersTest, CopiesShareTheirArrayAndScaleTheFirstPool) {
    const KvGraphicParameters bridge(600.0, 40.0, 5);
    EXPECT_EQ(bridge.sizeRatio, 600.0);
    EXPECT_EQ(bridge.angleDegrees, 40.0);
    EXPECT_EQ(bridge.tolerance3, 10.0);
    EXPECT_EQ(bridge.tolerance4, 1.0);
    EXPECT_EQ(bridge.modeBits, 5u);
    EXPECT_EQ(bridge.chordTolerance, 0.0);
    ASSERT_NE(bridge.GetTessData(), nullptr);

    KvGraphicParameters source;
    KvGraphicParameters copy(source);
    ASSERT_EQ(copy.GetTessData(), source.GetTessData());
    KvTessData* face = DataWithPoints({{1, 2, 3}});
    copy.GetTessData()->GetTessData().Append(KvHandle(face));
    EXPECT_EQ(source.GetTessData()->GetTessData().GetCount(), 1u);
    // A run that replaces the copy's array first leaves the source's alone.
    copy.SetTessData(new KvArrayOfTessData);
    copy.GetTessData()->GetTessData().Append(KvHandle(DataWithPoints({{0, 0, 0}})));
    EXPECT_EQ(source.GetTessData()->GetTessData().GetCount(), 1u);

    // The faces of a run share one pool: scaling the first non-null entry scales them all.
    KvGraphicParameters run;
    KvPoolOfPoints* pool = face->GetPoolOfPoints();
    run.GetTessData()->GetTessData().Append(KvHandle());
    run.GetTessData()->GetTessData().Append(KvHandle(face));
    run.GetTessData()->GetTessData().Append(KvHandle(new KvTessData(pool)));
    ScaleFirstTessData(run, 2.0);
    EXPECT_EQ(pool->GetCoordinates()[0], 2.0f);
    EXPECT_EQ(pool->GetCoordinates()[2], 6.0f);
}
