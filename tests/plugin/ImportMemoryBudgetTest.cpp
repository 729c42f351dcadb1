// The import's memory budget in the host: the host meshes counted with the kernel's memory, what does not fit left
// out with a warning, the scene usable.
#include "HostImportFixture.h"
#include "KvKernel/base/KvImportBudget.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ImportMemoryBudgetTest = HostImportFixture;

// Every count operation adds to the budget what the host's arrays grew by; a copy adds the copy's arrays; a copy
// that would pass the ceiling is not made.
TEST_F(ImportMemoryBudgetTest, HostMeshArraysAreCountedAsTheHostHoldsThem) {
    KvImportBudget budget(0);
    KvScopedImportBudget installed(budget);
    HostMesh* mesh = MakeMesh();
    ASSERT_NE(mesh, nullptr);
    AllocateMeshPositions(mesh, 1000, 1);
    AllocateMeshNormals(mesh, 800, 1);
    AllocateMeshTriangles(mesh, 500, 3, 1);
    UseMeshNormalIndices(mesh, 1, 1);
    AllocateMeshTriangleMaterials(mesh);
    AllocateMeshColours(mesh, 10, 1);
    AllocateMeshColourAlpha(mesh);
    AllocateMeshLines(mesh, 40, 2, 1);
    AllocateMeshLineColours(mesh);
    AllocateMeshTextureCoordinates(mesh, 30, 1);
    // Grown with its elements kept: the growth alone is added.
    AllocateMeshPositions(mesh, 1200, 1);
    EXPECT_EQ(budget.GetHostBytes(), scene->meshArrayBytes);
    EXPECT_EQ(HostMeshArrayBytes(*mesh) + 30 * 8, scene->meshArrayBytes);

    const std::uint64_t before = budget.GetHostBytes();
    HostMesh* copy = CopyMesh(mesh, 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(budget.GetHostBytes() - before, HostMeshArrayBytes(*copy) + 1200 * 8)
        << "texture coordinates counted as one pair a point";
    EXPECT_GE(budget.GetHostBytes(), scene->meshArrayBytes);
    // The scene keeps its own reference: releasing the plug-in's gives nothing back.
    ReleaseCountedMesh(copy);
    EXPECT_EQ(budget.GetHostBytes() - before, HostMeshArrayBytes(*mesh) + 1200 * 8);

    KvImportBudget tight(budget.GetHostBytes() + 1024);
    KvScopedImportBudget installedTight(tight);
    tight.AddHostBytes(budget.GetHostBytes());
    EXPECT_EQ(CopyMesh(mesh, 4), nullptr);
    mesh->Release();
}

struct BudgetRun {
    TestHost::ImportResult result;
    std::size_t meshes = 0, triangles = 0;
    bool failed = false;
    std::string leftOut; // the level-2 line of what was left out
};

BudgetRun ImportWithCeiling(TestHost& host, const std::string& file, std::uint64_t megabytes) {
    TestHost::ImportOptions options;
    options.memoryCeilingMb = megabytes;
    BudgetRun run;
    run.result = host.ImportFile(file, options);
    for (const std::string& line : run.result.log) {
        run.failed = run.failed || line.compare(0, 3, "1: ") == 0;
        if (line.find("left out to stay within the import's memory ceiling") != std::string::npos)
            run.leftOut = line;
    }
    // The meshes the nodes show (the scene also holds the uncoloured meshes the copies were made from).
    if (run.result.scene)
        for (TestHostNode* node : run.result.scene->nodes)
            if (auto* mesh = dynamic_cast<HostMesh*>(node->geometry); mesh && mesh->triangleCount > 0) {
                ++run.meshes;
                run.triangles += mesh->triangleCount;
            }
    return run;
}

// asy_large_patches: 10,000 one-face bodies whose import takes about 90 MB, 65 MB of it in host meshes, the kernel's
// part fitting under 64 MB. Under 64 MB and 16 MB the import keeps the faces that fit, says what it left out and fails
// nothing; the host's mesh arrays stay under the ceiling.
TEST(ImportMemoryBudget, ATightCeilingKeepsWhatFitsAndSaysWhatWasLeftOut) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    const std::string file = std::string(VORQ_FIXTURES) + "/corpus/asy_large_patches.prc";
    const BudgetRun full = ImportWithCeiling(host, file, 4096);
    ASSERT_TRUE(full.result.matched);
    EXPECT_FALSE(full.failed);
    EXPECT_EQ(full.meshes, 10000u);
    EXPECT_TRUE(full.leftOut.empty()) << full.leftOut;
    EXPECT_GT(full.result.scene->meshArrayPeak, std::uint64_t(48) << 20) << "most of what the import takes";

    for (const std::uint64_t megabytes : {64u, 16u}) {
        SCOPED_TRACE(megabytes);
        const BudgetRun run = ImportWithCeiling(host, file, megabytes);
        EXPECT_EQ(run.result.answer, 0u);
        EXPECT_FALSE(run.failed);
        EXPECT_GT(run.meshes, 100u) << "the faces that fit are there";
        EXPECT_LT(run.meshes, 10000u);
        EXPECT_LT(run.triangles, full.triangles);
        EXPECT_NE(run.leftOut.find("bodies"), std::string::npos) << run.leftOut;
        EXPECT_LE(run.result.scene->meshArrayPeak, megabytes << 20);
        EXPECT_FALSE(run.result.scene->nodes.empty());
    }
}

} // namespace
