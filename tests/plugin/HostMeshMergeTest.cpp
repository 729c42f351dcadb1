// Appending one host mesh to another: indices moved past the target's entries, materials made per triangle.
#include "plugin/HostMeshMerge.h"

#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that makes small meshes with predictable coordinates and indices, so that an offset
// added by the merge can be read straight from the numbers.
class HostMeshMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.reset(new TestHostScene());
        scene->context = new TestHostImportContext(scene.get());
    }
    // Coordinate i has the value i, so point p is (3p, 3p + 1, 3p + 2). A count of zero triangles
    // or lines leaves those arrays unallocated. The caller releases the mesh.
    TestHostMesh* NewMesh(std::uint32_t points, std::uint32_t triangles, std::uint32_t lines = 0) {
        auto* m = static_cast<TestHostMesh*>(scene->context->MakeObject("j5_mesh"));
        m->AllocatePositions(points, 0);
        for (std::uint32_t i = 0; i < 3 * points; ++i)
            m->positions[i] = float(i);
        if (triangles) {
            m->AllocateTriangles(triangles, 3, 0);
            for (std::uint32_t i = 0; i < 3 * triangles; ++i)
                m->triangles[i] = i % points;
        }
        if (lines) {
            m->AllocateLines(lines, 2, 0);
            for (std::uint32_t i = 0; i < 2 * lines; ++i)
                m->lines[i] = i % points;
        }
        return m;
    }
    HostMaterial* NewMaterial() { return scene->context->MakeMaterial(0); }

    std::unique_ptr<TestHostScene> scene;
};

} // namespace

TEST_F(HostMeshMergeTest, LinesIntoATriangleMesh) {
    TestHostMesh* target = NewMesh(10, 2);
    TestHostMesh* lines = NewMesh(4, 0, 2);
    ASSERT_TRUE(MergeHostMesh(target, lines));
    EXPECT_EQ(target->pointCount, 14u);
    // Point 13 is the source's point 3, after the target's ten; its z was 3 * 3 + 2 = 11.
    EXPECT_FLOAT_EQ(target->positions[3 * 13 + 2], 11.0f);
    ASSERT_EQ(target->lineCount, 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(target->lines, target->lines + 4),
              (std::vector<std::uint32_t>{10, 11, 12, 13}));
    EXPECT_EQ(target->triangleCount, 2u);
    target->Release();
    // The source is released separately, since merging leaves it with the caller.
    lines->Release();
}

TEST_F(HostMeshMergeTest, DifferentSingleMaterialsBecomePerTriangle) {
    HostMaterial* a = NewMaterial();
    HostMaterial* b = NewMaterial();
    TestHostMesh* target = NewMesh(3, 1);
    TestHostMesh* source = NewMesh(3, 2);
    target->SetMaterial(a);
    source->SetMaterial(b);
    // The source is merged into three targets in this test, so a merge must leave its triangles
    // and its single material as they were.
    ASSERT_TRUE(MergeHostMesh(target, source));
    ASSERT_EQ(target->triangleCount, 3u);
    ASSERT_NE(target->triangleMaterials, nullptr);
    // Once two materials meet, the target's triangle keeps its own and the source's two follow in
    // order.
    EXPECT_EQ(target->triangleMaterials[0], a);
    EXPECT_EQ(target->triangleMaterials[1], b);
    EXPECT_EQ(target->triangleMaterials[2], b);
    // The source's first corner was 0 and moves past the target's three points.
    EXPECT_EQ(target->triangles[3], 3u);

    // The same single material stays single; a target without one takes the source's.
    TestHostMesh* same = NewMesh(3, 1);
    same->SetMaterial(b);
    ASSERT_TRUE(MergeHostMesh(same, source));
    EXPECT_EQ(same->triangleMaterials, nullptr);
    TestHostMesh* bare = NewMesh(3, 1);
    ASSERT_TRUE(MergeHostMesh(bare, source));
    EXPECT_EQ(bare->material, b);
    for (TestHostMesh* m : {target, source, same, bare})
        m->Release();
}

TEST_F(HostMeshMergeTest, NormalAndColourIndicesMovePastTheTargetsEntries) {
    TestHostMesh* target = NewMesh(10, 1);
    // The target gets normals and colours but no index arrays, while the source has both, so the
    // merge has to create the target's index arrays itself.
    target->AllocateNormals(4, 0);
    target->AllocateColours(2, 0);
    TestHostMesh* source = NewMesh(3, 1);
    source->AllocateNormals(1, 0);
    source->UseNormalIndices(1, 0);
    source->AllocateColours(1, 0);
    source->UseColourIndices(1, 0);
    ASSERT_TRUE(MergeHostMesh(target, source));
    EXPECT_EQ(target->normalCount, 5u);
    EXPECT_EQ(target->colourCount, 3u);
    ASSERT_NE(target->triangleNormalIndices, nullptr);
    ASSERT_NE(target->triangleColourIndices, nullptr);
    // Entry 3 is the source's first corner. Its one normal, index 0, now sits behind the target's
    // four.
    EXPECT_EQ(target->triangleNormalIndices[3], 4u);
    // Entry 5 is the source's last corner; colour 0 moves past two colours.
    EXPECT_EQ(target->triangleColourIndices[5], 2u);
    // Points shift by their own count, ten: the source's corner 1 becomes 11.
    EXPECT_EQ(target->triangles[4], 11u);
    target->Release();
    source->Release();
}
