// The oriented boxes of the flat faces of the tessellated cube file, read through the geometry readers: each box
// lies along its face's net, flat across it.
#include "GeometrySection.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CubeFaceBoxes, OrientedBoxesFollowTheNetAndHaveNoThickness) {
    GeometrySection section("asy_cube_tessellated.prc");
    ASSERT_TRUE(section.Loaded());
    // The cube's edge length; its faces' boxes span it along both net directions.
    const double edge = 175.707281429 - 115.262007196;
    for (std::uint64_t bit : {156u, 1223u, 2290u, 3357u, 4424u, 5491u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        ASSERT_TRUE(read.Get() && read->IsKindOf(KvgBSplineSurface::kClassId));
        const auto& face = static_cast<const KvgBSplineSurface&>(*read);
        KvgVector3d corner[3];
        ASSERT_EQ(face.Evaluate(KvgVector2d{3, 3}, corner[0]), 0u);
        ASSERT_EQ(face.Evaluate(KvgVector2d{4, 3}, corner[1]), 0u);
        ASSERT_EQ(face.Evaluate(KvgVector2d{3, 4}, corner[2]), 0u);
        const KvgVector3d alongU = corner[1] - corner[0], alongV = corner[2] - corner[0];
        KvgOrientedBox box;
        ASSERT_EQ(face.GetOrientedBox(KvgBox2d(3, 3, 4, 4), box), 0u);
        EXPECT_NEAR(std::fabs(box.axes[0].Dot(alongU)) / alongU.Length(), 1.0, 1e-12);
        EXPECT_NEAR(std::fabs(box.axes[1].Dot(alongV)) / alongV.Length(), 1.0, 1e-12);
        EXPECT_NEAR(box.intervals[0].max - box.intervals[0].min, edge, 1e-8);
        EXPECT_NEAR(box.intervals[1].max - box.intervals[1].min, edge, 1e-8);
        // Flat to rounding of coordinates near 175.
        EXPECT_LE(box.intervals[2].max - box.intervals[2].min, 1e-12 * 200);
        EXPECT_GE(box.intervals[2].max - box.intervals[2].min, 0.0);
    }
}
