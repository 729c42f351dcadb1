// Text meshes under the test host with the engine's boxes, and the mesh merge they rely on.
#include "plugin/TextMesh.h"

#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvStepSession.h"
#include "fonts/KvFontManager.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostMeshMerge.h"
#include "plugin/ImportDriver.h"
#include "tests/plugin/HostImportFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class TextMeshTest : public HostImportFixture {
protected:
    void SetUp() override {
        HostImportFixture::SetUp();
        // Fonts made while VORQ_VF_BOXES is 1 draw every character as a box: 0.6 P wide, 0.7 P tall.
        setenv("VORQ_VF_BOXES", "1", 1);
        KvFontManager::ClearFamilies();
        KvgArrayOfString names;
        KvFontManager::LoadFamilies(0x0409, names);
        ASSERT_TRUE(KvFontManager::FindFont(KvString(u"Selvane Pro"), 10, 0, font));
        KvFontManager::MeasureText(font, u"a");
        unsetenv("VORQ_VF_BOXES");
        node = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, "j5_node"));

        state.GetMatrixStack().Append(KvMatrix());
        KvMatrix move;
        move.SetTranslation(KvgVector3d{5, 6, 7});
        state.ApplyMatrix(move);
        state.GetColorStack().Append(KvRgbBytes{255, 128, 0});
    }
    void TearDown() override {
        KvFontManager::ClearFamilies();
        HostImportFixture::TearDown();
    }

    TestHostMesh* Mesh() const { return static_cast<TestHostMesh*>(node->geometry); }

    TestHostNode* node = nullptr;
    KvDrawingState state;
    KvFontHandle font;
};

} // namespace

TEST_F(TextMeshTest, TextBecomesOneColouredMeshThenMerges) {
    BuildTextMesh(nullptr, node, state, font, nullptr, u"AB C");
    ASSERT_EQ(scene->meshes.size(), 1u);
    TestHostMesh* mesh = Mesh();
    ASSERT_EQ(mesh, scene->meshes[0]);
    ASSERT_EQ(mesh->pointCount, 12u);
    ASSERT_EQ(mesh->triangleCount, 6u);
    // Boxes at x 0, 6 and 18 (the space advances without a box), 6 wide and 7 tall, moved by (5, 6, 7).
    const float first[3] = {5, 6, 7}, lastBox[12] = {23, 6, 7, 29, 6, 7, 29, 13, 7, 23, 13, 7};
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(mesh->positions[k], first[k]) << k;
    for (int k = 0; k < 12; ++k)
        EXPECT_FLOAT_EQ(mesh->positions[24 + k], lastBox[k]) << k;
    EXPECT_EQ(mesh->triangles[15], 8u);
    EXPECT_EQ(mesh->state.params[223].text, "1");
    ASSERT_EQ(mesh->colourCount, 1u);
    EXPECT_FLOAT_EQ(mesh->colours[1], 128 / 255.0f);
    ASSERT_NE(mesh->triangleColourIndices, nullptr);
    EXPECT_EQ(mesh->triangleColourIndices[17], 0u);

    // The material of the drawing colour: ambient and diffuse white, emissive the colour, specular black.
    auto* material = static_cast<TestHostMaterial*>(mesh->material);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->state.params[200].text, "(1,1,1)");
    EXPECT_EQ(material->state.params[201].text, "(1,1,1)");
    EXPECT_EQ(material->state.params[215].text, "(1,0.501961,0)");
    EXPECT_EQ(material->state.params[202].text, "(0,0,0)");
    EXPECT_EQ(material->state.params[221].text, "0");
    EXPECT_EQ(GetStepSession().GetLineStyles().GetCount(), 1u);
    EXPECT_EQ(scene->materials[1], material); // style 0, collection entry 1

    // A second text in another colour merges into the node's mesh with its own colour and material.
    state.SetCurrentColor(KvRgbBytes{0, 0, 255});
    BuildTextMesh(nullptr, node, state, font, nullptr, u"D");
    EXPECT_EQ(Mesh(), mesh);
    EXPECT_EQ(scene->meshes.size(), 2u);
    EXPECT_EQ(mesh->pointCount, 16u);
    ASSERT_EQ(mesh->triangleCount, 8u);
    EXPECT_EQ(mesh->triangles[18], 12u);
    EXPECT_EQ(mesh->colourCount, 2u);
    EXPECT_EQ(mesh->triangleColourIndices[18], 1u);
    ASSERT_NE(mesh->triangleMaterials, nullptr);
    EXPECT_EQ(mesh->triangleMaterials[0], material);
    EXPECT_EQ(mesh->triangleMaterials[7], scene->materials[2]);
    // The merged mesh is told of the merge (slot 95 twice) and attached again.
    const std::vector<int>& calls = mesh->state.calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<int>(calls.end() - 2, calls.end()), (std::vector<int>{95, 95}));
    EXPECT_EQ(node->Attached(), (std::vector<HostGeometry*>{mesh, mesh}));

    // The size pair (first, second): the first is the height the text is drawn to.
    const float sizes[2] = {3.5f, 99.0f};
    BuildTextMesh(nullptr, node, state, font, sizes, u"E");
    ASSERT_EQ(mesh->pointCount, 20u);
    EXPECT_FLOAT_EQ(mesh->positions[3 * 18 + 1], 6 + 3.5f);
    EXPECT_FLOAT_EQ(mesh->positions[3 * 18], 5 + 3.0f);
}

TEST_F(TextMeshTest, NothingRenderedAttachesNothing) {
    BuildTextMesh(nullptr, node, state, font, nullptr, u"");
    BuildTextMesh(nullptr, node, state, font, nullptr, u"   ");
    KvFontHandle invalid;
    BuildTextMesh(nullptr, node, state, invalid, nullptr, u"AB");
    EXPECT_TRUE(scene->meshes.empty());
    EXPECT_TRUE(node->Attached().empty());
    // Without an import context nothing is made either.
    SetImportContext(nullptr);
    BuildTextMesh(nullptr, node, state, font, nullptr, u"AB");
    EXPECT_TRUE(scene->meshes.empty());
}
