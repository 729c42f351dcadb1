// A tessellation with one point, or one normal, that is not a number: the host mesh holds the finite triangles
// only, its box is finite, and the import logs one warning for it.
#include "support/PrcSceneFile.h"
#include "support/PrcTessWriter.h"

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

const TestHostMesh* OnlyMesh(const TestHost::ImportResult& r) {
    const TestHostMesh* found = nullptr;
    for (TestHostNode* node : r.scene->nodes) {
        if (const auto* mesh = dynamic_cast<const TestHostMesh*>(node->geometry)) {
            if (found)
                return nullptr;
            found = mesh;
        }
    }
    return found;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// One face of plain triangles, one normal index and one point index a corner.
tessstream::Tess3D Triangles(std::vector<double> coordinates, std::vector<double> normals,
                             std::vector<std::uint32_t> stored) {
    tessstream::Tess3D t;
    t.coordinates = std::move(coordinates);
    t.normals = std::move(normals);
    tessstream::FaceRecord f;
    f.usedEntities = 0x0002;
    f.sizes = {std::uint32_t(stored.size() / 6)};
    t.stored = std::move(stored);
    t.faces.push_back(f);
    return t;
}

// Imports a file of one poly-B-rep item over the tessellation; printed gets what the plug-in printed meanwhile.
TestHost::ImportResult ImportTessellation(TestHost& host, const tessstream::Tess3D& t, std::string& printed) {
    PrcTestScene scene;
    scene.items.push_back([](PrcTestWriter& w) { WritePolyBrepItem(w, 10, 1); });
    scene.tessellations.push_back(
        [t](PrcTestWriter& w) { tessstream::Write3D(w, t, KvgSerialization::kCurrentVersion); });
    testing::internal::CaptureStdout();
    TestHost::ImportResult r = host.Import(BuildPrcSceneFile(scene), "tessellation.prc");
    printed = testing::internal::GetCapturedStdout();
    return r;
}

TEST(NonFiniteMesh, TheFiniteTrianglesReachTheHostInAFiniteBox) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const bool badNormal : {false, true}) {
        SCOPED_TRACE(badNormal ? "a NaN normal" : "a NaN point");
        // Five points; of the triangles (0, 1, 3), (1, 2, 3) and (3, 1, 4) only the second uses point 2 and normal 1.
        tessstream::Tess3D t = Triangles({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 1, 3, 0}, {0, 0, 1, 0, 0, 1},
                                         {0, 0, 0, 3, 0, 9, 3, 3, 3, 6, 3, 9, 0, 9, 0, 3, 0, 12});
        if (badNormal)
            t.normals[4] = nan;
        else
            t.coordinates[7] = nan;

        TestHost host;
        ASSERT_TRUE(host.Open(VORQ_PLUGIN));
        std::string printed;
        TestHost::ImportResult r = ImportTessellation(host, t, printed);
        ASSERT_TRUE(r.matched);
        const TestHostMesh* mesh = OnlyMesh(r);
        ASSERT_NE(mesh, nullptr) << TestHost::Dump(r, TestHost::DumpDetail::Full);
        EXPECT_EQ(mesh->triangleCount, 2u) << TestHost::Dump(r, TestHost::DumpDetail::Full);
        // The finite points' box: point 2 (2, 2, 0) lies inside it in any case.
        EXPECT_EQ(std::vector<float>(mesh->boundingBox, mesh->boundingBox + 6), (std::vector<float>{0, 0, 0, 2, 3, 0}));
        for (std::uint32_t i = 0; i < 3 * mesh->pointCount; ++i)
            EXPECT_TRUE(std::isfinite(mesh->positions[i]));
        for (std::uint32_t i = 0; mesh->normals && i < 3 * mesh->normalCount; ++i)
            EXPECT_TRUE(std::isfinite(mesh->normals[i]));
        EXPECT_EQ(Count(printed, "not finite"), 1u) << printed;
    }
}

// A tessellation whose every triangle uses the bad point gives its node no mesh.
TEST(NonFiniteMesh, AMeshLeftWithNothingIsNotMade) {
    const tessstream::Tess3D t =
        Triangles({0, 0, 0, 1, 0, 0, std::numeric_limits<double>::infinity(), 1, 0}, {0, 0, 1}, {0, 0, 0, 3, 0, 6});
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    std::string printed;
    TestHost::ImportResult r = ImportTessellation(host, t, printed);
    ASSERT_TRUE(r.matched);
    ASSERT_FALSE(r.scene->nodes.empty()) << TestHost::Dump(r);
    for (TestHostNode* node : r.scene->nodes)
        EXPECT_EQ(node->geometry, nullptr) << TestHost::Dump(r);
    EXPECT_EQ(Count(printed, "not finite"), 1u) << printed;
}

} // namespace
