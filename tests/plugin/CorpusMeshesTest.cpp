// Meshes and materials of the corpus files with stored tessellation, imported through the plug-in.
#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kCorpus = std::string(VORQ_FIXTURES) + "/corpus/";

class CorpusMeshesTest : public ::testing::Test {
protected:
    TestHost::ImportResult Import(const std::string& file) {
        TestHost::ImportResult r = host.ImportFile(kCorpus + file, TestHost::ImportOptions());
        EXPECT_TRUE(r.matched) << file;
        return r;
    }
    TestHost host;
    void SetUp() override { ASSERT_TRUE(host.Open(VORQ_PLUGIN)); }
};

// "points/triangles/lines" of every mesh, sorted.
std::vector<std::string> Shapes(const TestHostScene& scene) {
    std::vector<std::string> out;
    for (const TestHostMesh* m : scene.meshes)
        out.push_back(std::to_string(m->pointCount) + "/" + std::to_string(m->triangleCount) + "/" +
                      std::to_string(m->lineCount));
    std::sort(out.begin(), out.end());
    return out;
}

std::string Param(const TestHostObjectState& state, int id) {
    auto it = state.params.find(id);
    return it == state.params.end() ? "-" : it->second.text;
}

const TestHostMesh* MeshWith(const TestHostScene& scene, std::uint32_t points, std::uint32_t triangles) {
    for (const TestHostMesh* m : scene.meshes)
        if (m->pointCount == points && m->triangleCount == triangles)
            return m;
    return nullptr;
}

} // namespace

TEST_F(CorpusMeshesTest, MeshCountsOfEveryFileWithStoredTessellation) {
    struct Case {
        const char* file;
        std::vector<std::string> shapes;
        const char* tessellatedItems;
    } cases[] = {
        // Files with exact items besides their stored tessellation also hold the meshes computed for those items
        // (the B-rep patches and the B-spline curves, through the default face tessellator).
        {"asy_cube_tessellated.prc",
         {"12/0/8", "12/0/8", "12/0/8", "12/0/8", "12/0/8", "12/0/8", "21/2/8", "21/2/8", "21/2/8", "21/2/8", "21/2/8",
          "21/2/8", "21/2/8", "21/2/8", "21/2/8", "21/2/8", "21/2/8", "21/2/8", "8/12/0"},
         "1"},
        {"asy_triangles_colours.prc", {"625/1152/0"}, "1"},
        {"asy_curves_tessellated.prc",
         {"1/0/1", "2/0/2", "33/0/32", "33/0/32", "33/0/32", "33/0/32", "33/0/32", "33/0/32", "4/0/4"},
         "3"},
        {"asy_dots_pixels.prc",
         {"20/0/0",      "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86",
          "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86",
          "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86",
          "785/1304/86", "785/1304/86", "785/1304/86", "785/1304/86", "90/0/86",     "90/0/86",     "90/0/86",
          "90/0/86",     "90/0/86",     "90/0/86",     "90/0/86",     "90/0/86",     "90/0/86",     "90/0/86",
          "90/0/86",     "90/0/86"},
         "0"},
        {"mgl_surf_texture.prc", {"1200/2262/0", "140/0/132"}, "2"},
        {"mglconv_surf_texture.prc", {"1200/2262/0", "140/0/132"}, "2"},
        {"mgl_surf_vertexcolour.prc", {"1200/2262/0", "140/0/132"}, "2"},
        {"mgl_groups.prc", {"1152/1113/0", "159/0/153", "312/0/291", "514/0/647", "625/1152/0"}, "5"},
        {"mgl_onesided_alpha.prc", {"140/0/132", "612/0/735", "900/1682/0"}, "3"},
        {"mgl_text.prc", {"1034/1008/0", "20/0/10", "314/293/0", "607/595/0", "896/881/0"}, "5"},
        // Its compressed patch and rectangle are read and meshed beside its stored mesh and its plain patch.
        {"prclib_groups_transforms.prc",
         {"12/0/8", "21/2/8", "21/2/8", "4/2/0", "545/880/68", "545/880/68", "545/880/68", "545/880/68", "72/0/68",
          "72/0/68"},
         "1"},
        {"prclib_meshes_textures.prc", {"4/2/0", "4/4/0", "4/4/0", "5/0/0", "5/0/5", "6/4/0"}, "5"},
    };
    for (const Case& c : cases) {
        TestHost::ImportResult r = Import(c.file);
        ASSERT_TRUE(r.scene) << c.file;
        EXPECT_EQ(Shapes(*r.scene), c.shapes) << c.file;
        EXPECT_EQ(Param(r.scene->context->state, 43003), c.tessellatedItems) << c.file;
    }
    TestHost::ImportResult dots = Import("mgl_dots.prc");
    const std::vector<std::string> shapes = Shapes(*dots.scene);
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), "1/0/0"), 2000);
    EXPECT_EQ(shapes.size(), 2001u);
}

TEST_F(CorpusMeshesTest, NormalsColoursTexturesAndSurfaceFlags) {
    TestHost::ImportResult cube = Import("asy_cube_tessellated.prc");
    const TestHostMesh* m = MeshWith(*cube.scene, 8, 12);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->normals, nullptr);
    EXPECT_EQ(Param(m->state, 300), "0.451026");

    TestHost::ImportResult colours = Import("asy_triangles_colours.prc");
    m = MeshWith(*colours.scene, 625, 1152);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->normalCount, 625u);
    EXPECT_NE(m->triangleNormalIndices, nullptr);
    EXPECT_EQ(m->colourCount, 625u);
    EXPECT_NE(m->triangleColourIndices, nullptr);
    // The damaged copy's bad normal index is repaired to 0 by the check after reading: the same scene.
    TestHost::ImportResult bad = Import("bad/tess_triangle_index_out_of_range.prc");
    EXPECT_EQ(TestHost::Dump(bad, TestHost::DumpDetail::Full), TestHost::Dump(colours, TestHost::DumpDetail::Full));

    TestHost::ImportResult dots = Import("asy_dots_pixels.prc");
    m = MeshWith(*dots.scene, 20, 0);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->colourCount, 20u);
    EXPECT_TRUE(std::all_of(m->colours, m->colours + 60, [](float v) { return v == 0.0f; }));

    TestHost::ImportResult surface = Import("mgl_surf_texture.prc");
    m = MeshWith(*surface.scene, 1200, 2262);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TextureCount(), 1u);
    EXPECT_NE(m->triangleTextureIndices, nullptr);
    EXPECT_EQ(Param(m->state, 300), "1.39626");
    const TestHostMaterial* textured = surface.scene->materials.at(1);
    EXPECT_EQ(Param(textured->state, 0x400B), "image#1:png");
    EXPECT_EQ(Param(textured->state, 217), "1");

    TestHost::ImportResult alpha = Import("mgl_onesided_alpha.prc");
    EXPECT_EQ(Param(MeshWith(*alpha.scene, 900, 1682)->state, 223), "0");
    TestHost::ImportResult groups = Import("mgl_groups.prc");
    EXPECT_EQ(Param(MeshWith(*groups.scene, 625, 1152)->state, 223), "1");
    EXPECT_NE(MeshWith(*groups.scene, 159, 0)->lineColours, nullptr);
}

TEST_F(CorpusMeshesTest, PrclibMeshesAndTheirBitmap) {
    TestHost::ImportResult r = Import("prclib_meshes_textures.prc");
    const TestHostMesh* square = MeshWith(*r.scene, 4, 2);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->normalCount, 1u);
    EXPECT_EQ(square->TextureCount(), 4u);
    const TestHostMesh* quads = MeshWith(*r.scene, 6, 4);
    ASSERT_NE(quads, nullptr);
    ASSERT_EQ(quads->colourCount, 3u);
    EXPECT_EQ(std::vector<float>(quads->colours, quads->colours + 9), (std::vector<float>{0, 0, 1, 0, 1, 0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(quads->colourAlpha[1], 128 / 255.0f);
    const TestHostMesh* points = MeshWith(*r.scene, 5, 0);
    ASSERT_NE(points, nullptr);
    // Every mesh kind has the box of its points, the stored wire and point sets too: (0, 4, 0) to (1, 5, 1).
    for (const TestHostMesh* m : r.scene->meshes)
        if (m->pointCount == 5u) {
            EXPECT_EQ(std::vector<float>(m->boundingBox, m->boundingBox + 6), (std::vector<float>{0, 4, 0, 1, 5, 1}));
        }
    const TestHostMaterial* bitmap = r.scene->materials.at(1);
    const std::vector<std::uint8_t> dib = bitmap->Bitmap(0);
    ASSERT_EQ(dib.size(), 232u);
    EXPECT_EQ(std::vector<int>(dib.begin() + 40, dib.begin() + 43), (std::vector<int>{215, 0, 40}));
}

TEST_F(CorpusMeshesTest, MaterialsFollowTheStyleTable) {
    TestHost::ImportResult r = Import("asy_materials_transparency.prc");
    const std::vector<std::vector<std::string>> expected = {
        {"(1,0,0)", "(0.2,0,0)", "(1,1,1)", "0.9", "-"},
        {"(0,0,1)", "(0,0,0)", "(0.75,0.75,0.75)", "0.2", "0.501961"},
        {"(0,1,0)", "(0,0,0)", "(0.75,0.75,0.75)", "0.7", "0.298039"},
        {"(1,1,0)", "(0.5,0.25,0)", "(0.75,0.75,0.75)", "0.7", "-"},
    };
    ASSERT_EQ(r.scene->materials.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TestHostObjectState& s = r.scene->materials[i + 1]->state;
        EXPECT_EQ(Param(s, 200), "(0,0,0)") << i;
        EXPECT_EQ((std::vector<std::string>{Param(s, 201), Param(s, 215), Param(s, 202), Param(s, 221), Param(s, 210)}),
                  expected[i])
            << i;
    }
}

// Each exact item counts once in 43001: the count comes from the read, not from the meshes the tessellation
// callback makes, so an item whose body fails to tessellate still counts.
TEST_F(CorpusMeshesTest, ExactItemsCountOnceWhetherOrNotTheirTessellationFails) {
    const struct {
        const char* file;
        const char* exact;
    } cases[] = {
        {"prclib_analytic_surfaces.prc", "9"}, {"asy_sphere_analytic.prc", "3"}, {"asy_curves_exact.prc", "13"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TestHost::ImportResult r = Import(c.file);
        ASSERT_TRUE(r.scene);
        EXPECT_EQ(Param(r.scene->context->state, 43001), c.exact);
    }
}

// The curve items of asy_curves_exact.prc reach the host through the tessellation callback during the read: each
// node carries the callback record's flag (0x40000000 of 513) and the record's mesh; the 9 polylines are lines of
// their 2 vertices (one of them two coinciding points), the 4 B-spline curves sampled lines.
TEST_F(CorpusMeshesTest, CurveItemsGetTheCallbacksLineMeshes) {
    const TestHost::ImportResult r = Import("asy_curves_exact.prc");
    ASSERT_TRUE(r.scene);
    int polylines = 0;
    int coinciding = 0;
    int sampled = 0;
    for (const TestHostNode* n : r.scene->nodes) {
        if (n->Attached().empty())
            continue;
        SCOPED_TRACE(n->Number());
        ASSERT_EQ(n->Attached().size(), 1u);
        const auto* mesh = dynamic_cast<const TestHostMesh*>(n->Attached()[0]);
        ASSERT_NE(mesh, nullptr) << "no curve item is left without geometry";
        EXPECT_NE(n->state.params.at(513).raw & 0x40000000u, 0u);
        EXPECT_EQ(mesh->triangleCount, 0u);
        ASSERT_EQ(mesh->lineCount + 1, mesh->pointCount);
        if (mesh->pointCount == 2) {
            ++polylines;
            const float* p = mesh->positions;
            coinciding += p[0] == p[3] && p[1] == p[4] && p[2] == p[5] ? 1 : 0;
        } else {
            EXPECT_GT(mesh->pointCount, 2u);
            ++sampled;
        }
    }
    EXPECT_EQ(polylines, 9);
    EXPECT_EQ(coinciding, 1);
    EXPECT_EQ(sampled, 4);
}

// The exact analytic faces of these files (spheres, hemispheres, cylinders, tori, a cone, the disks and planes beside
// them) reach the host: in the scene tree every exact item holds one computed mesh with triangles and normals.
TEST_F(CorpusMeshesTest, ExactAnalyticItemsGetTriangulatedMeshes) {
    const struct {
        const char* file;
        int items;
    } cases[] = {{"asy_sphere_analytic.prc", 3}, {"asy_cylinder_disk.prc", 3}, {"prclib_analytic_surfaces.prc", 9}};
    const std::regex mesh(R"(mesh#\d+ pts=[1-9]\d* tri=[1-9]\d* lines=\d+ normals=[1-9]\d* )");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TestHost::ImportResult r = Import(c.file);
        ASSERT_TRUE(r.scene);
        const std::string tree = TestHost::Dump(r, TestHost::DumpDetail::Tree);
        const auto found = std::distance(std::sregex_iterator(tree.begin(), tree.end(), mesh), std::sregex_iterator());
        EXPECT_EQ(found, c.items) << tree;
        EXPECT_EQ(tree.find("geometry none"), std::string::npos);
    }
}
