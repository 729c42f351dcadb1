// Host materials of session styles: colours, opacity, texture channels and their transforms, bitmaps, chains,
// picture file names; sprites and axis triads that use the collection's first entry and the scene box.
#include "plugin/HostMaterials.h"

#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "platform/testhost/TestHost.h"
#include "plugin/AxisTriads.h"
#include "plugin/HostSprites.h"
#include "plugin/ImportDriver.h"
#include "tests/plugin/HostImportFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class HostMaterialsTest : public HostImportFixture {
protected:
    // The cast holds because the running context is the test host's, which makes test-host
    // materials. A null result stays null for the caller to check.
    TestHostMaterial* MaterialOf(const KvCategory1LineStyle& style) {
        return static_cast<TestHostMaterial*>(GetHostMaterialForStyle(style));
    }
    // Returns "-" for a parameter that was never set, so a test can tell "not set" from any value.
    std::string Param(TestHostMaterial* m, int id) {
        auto it = m->state.params.find(id);
        return it == m->state.params.end() ? "-" : it->second.text;
    }
    // A texture application of a fresh definition in the session tables; its material index.
    std::int32_t AddTextureApplication(KvTextureDefinition* definition, std::int32_t next = -1) {
        KvStepSession& session = GetStepSession();
        KvHandleT<KvTextureApplication> a(new KvTextureApplication());
        // The application refers to its definition by table index, so the definition has to enter
        // the session table first.
        a->SetTextureDefinitionIndex(session.GetTextureDefinitions().FindOrAdd(definition, nullptr));
        a->SetNextTextureIndex(next);
        a->SetUVCoordinatesIndex(0);
        // The index returned serves two purposes: a style takes it as its material index, and
        // another application can name it as its next texture.
        return session.GetMaterials().FindOrAddMaterial(a.Get(), 0, nullptr);
    }
};

KvCategory1LineStyle ColourStyle(std::int32_t index) {
    KvCategory1LineStyle style;
    style.SetColorIndex(index);
    return style;
}

} // namespace

TEST_F(HostMaterialsTest, StyleColoursOpacityAndCollectionPositions) {
    KvRgbColors& colours = GetStepSession().GetColors();
    colours.FindOrAddColor(KvRgbColor(0, 0, 0));
    colours.FindOrAddColor(KvRgbColor(1, 0, 0));
    colours.FindOrAddColor(KvRgbColor(0.5f, 0.5f, 0.5f));
    // The third colour answers to index 6, so indices advance by three per colour. Index 7 starts
    // no colour and gives black, while -1 leaves the diffuse colour unset.
    struct Case {
        std::int32_t index;
        const char* diffuse;
    } cases[] = {{6, "(0.5,0.5,0.5)"}, {7, "(0,0,0)"}, {-1, "-"}};
    for (const Case& c : cases) {
        TestHostMaterial* m = MaterialOf(ColourStyle(c.index));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Param(m, 201), c.diffuse) << c.index;
    }
    // Style i is collection entry i + 1; the same style again makes no new material.
    EXPECT_EQ(MaterialOf(ColourStyle(6))->Number(), 1);
    // Three different styles and the entry in front of them make four. The lookup just above found
    // its style again and added nothing.
    EXPECT_EQ(scene->materials.size(), 4u);
    // Names count styles from 0, so the second style is #1 although it is entry 2 of the
    // collection.
    EXPECT_EQ(MaterialOf(ColourStyle(7))->Name(), u"PRCColor#1");

    KvCategory1LineStyle transparent = ColourStyle(3);
    // Transparency is a byte, and 128 / 255 = 0.501961 arrives as parameter 210.
    transparent.SetTransparency(128);
    EXPECT_EQ(Param(MaterialOf(transparent), 210), "0.501961");
}

TEST_F(HostMaterialsTest, AMaterialsColoursWinOverTheColourIndex) {
    KvRgbColors& colours = GetStepSession().GetColors();
    const std::int32_t red = std::int32_t(colours.FindOrAddColor(KvRgbColor(1, 0, 0)));
    const std::int32_t grey = std::int32_t(colours.FindOrAddColor(KvRgbColor(0.5f, 0.5f, 0.5f)));
    // The first two colours differ so that a swap would show: grey must arrive as parameter 200
    // and red as 201.
    KvHandleT<KvMaterialGeneric> generic(new KvMaterialGeneric(grey, red, grey, grey, 0.25f, 1, 1, 1, 1));
    KvCategory1LineStyle style;
    style.SetMaterialIndex(GetStepSession().GetMaterials().FindOrAddMaterial(generic.Get(), 0, nullptr));
    TestHostMaterial* m = MaterialOf(style);
    EXPECT_EQ(Param(m, 200), "(0.5,0.5,0.5)");
    EXPECT_EQ(Param(m, 201), "(1,0,0)");
    // 200, 201, 215, 202, 221 and 235: no second diffuse colour from the index.
    EXPECT_EQ(std::count(m->state.calls.begin(), m->state.calls.end(), 6), 6);
}

TEST_F(HostMaterialsTest, RegisteredStylesFollowTheTable) {
    KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    for (int i = 0; i < 3; ++i) {
        KvCategory1LineStyle style = ColourStyle(-1);
        // The widths 1, 2 and 3 keep the styles distinct; equal styles would be found again by
        // FindOrAdd and share one entry.
        style.SetWidth(1.0f + i);
        styles.FindOrAdd(style, nullptr);
    }
    // No style has been asked for on its own here, so all materials beyond the first come from
    // this one pass over the table.
    RegisterLineStyleMaterials();
    ASSERT_EQ(scene->materials.size(), 4u);
    EXPECT_EQ(scene->materials[3]->Name(), u"PRCColor#2");
    // Collection positions match the order in which the scene's materials were made, and the
    // position after the last gives null.
    EXPECT_EQ(GetContextCollectionItem(3), scene->materials[3]);
    EXPECT_EQ(GetContextCollectionItem(4), nullptr);
}

TEST_F(HostMaterialsTest, TextureChannelsAndTheirTransform) {
    // The channel is not simply the highest bit set: 0x4 wins over 0x1 and 0x100 over 0x2, yet
    // 0x10 together with 0x1 stays at channel 0. No bits at all also give channel 0.
    struct Case {
        std::uint32_t bits;
        int channel;
    } cases[] = {{0x1 | 0x4, 2}, {0x8, 3}, {0x0, 0}, {0x10 | 0x1, 0}, {0x100 | 0x2, 7}};
    for (const Case& c : cases) {
        KvTextureDefinition d;
        d.mappingAttributes = c.bits;
        EXPECT_EQ(TextureChannelOf(d), c.channel) << c.bits;
    }

    KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
    definition->mappingAttributes = 0x1;
    definition->wrappingS = 2;
    definition->transformation.Assign(new KvTextureTransformation());
    // The reference points into the definition's own matrix, so the writes below take effect
    // without being stored back.
    KvMatrix& t = definition->transformation->matrix;
    t.At(0, 0) = 2;
    t.At(0, 1) = 0;
    t.At(1, 0) = 0;
    // A scale of 0 comes out as 1. The second offset is then 0.25 / 1 = 0.25, while the first,
    // with scale 2, is 0.5 / 2 = 0.25.
    t.At(1, 1) = 0;
    t.At(3, 0) = 0.5;
    t.At(3, 1) = 0.25;
    KvCategory1LineStyle style;
    style.SetMaterialIndex(AddTextureApplication(definition.Get()));
    TestHostMaterial* m = MaterialOf(style);
    EXPECT_EQ(Param(m, 0x4004), "0.25");
    EXPECT_EQ(Param(m, 0x4005), "0.25");
    EXPECT_EQ(Param(m, 0x4002), "2");
    EXPECT_EQ(Param(m, 0x4003), "1");
    EXPECT_EQ(m->state.params.at(0x4001).raw, 1u);
    EXPECT_EQ(Param(m, 0x4006), "-");
}

TEST_F(HostMaterialsTest, ChainsEndAtASetUpChannelAndNeverLoop) {
    KvHandleT<KvTextureDefinition> first(new KvTextureDefinition()), second(new KvTextureDefinition());
    // Different bits put the two textures on different channels, 0 and 2, so that each leaves its
    // own trace in the parameters.
    first->mappingAttributes = 0x1;
    second->mappingAttributes = 0x4;
    // Applications 0 -> 1 -> 0: a cycle of next-texture indices.
    const std::int32_t a = AddTextureApplication(first.Get(), 1);
    // The first application already names index 1 as its next, before that entry exists. The
    // assertion below makes sure that this one really received index 1 and closed the cycle.
    const std::int32_t b = AddTextureApplication(second.Get(), a);
    ASSERT_EQ(b, 1);
    KvCategory1LineStyle style;
    style.SetMaterialIndex(a);
    TestHostMaterial* m = MaterialOf(style);
    // Channel 0 has its parameters from 0x4001 and each further channel lies 256 higher. Finding
    // both shows that the chain was followed to the second texture before it stopped.
    EXPECT_NE(m->state.params.count(0x4001), 0u);
    EXPECT_NE(m->state.params.count(0x4001 + 2 * 256), 0u);
}

TEST_F(HostMaterialsTest, BitmapsByteForByte) {
    const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::uint32_t size = 0;
    void* block = PackBitmapInGlobalMemory(rgb, sizeof rgb, 3, 2, 3, 0, &size);
    ASSERT_NE(block, nullptr);
    // A row of 3 pixels takes 9 bytes and is padded to 12, so two rows and the 40-byte header make
    // 24 + 40 = 64.
    EXPECT_EQ(size, 64u);
    const auto* b = static_cast<const std::uint8_t*>(block);
    std::uint16_t bits = 0;
    // The bit count lies at offset 14 of the bitmap header. It is copied out because the byte
    // pointer promises no alignment for a 16-bit read.
    std::memcpy(&bits, b + 14, 2);
    EXPECT_EQ(bits, 24);
    // Red and blue change places, and three zero bytes pad the row. The first source row also
    // comes first in the block.
    EXPECT_EQ(std::vector<int>(b + 40, b + 52), (std::vector<int>{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}));
    // The caller owns the block and gives it back with free.
    std::free(block);

    std::vector<std::uint8_t> rgba(24);
    for (int i = 0; i < 24; ++i)
        rgba[i] = std::uint8_t(i);
    block = PackBitmapInGlobalMemory(rgba.data(), rgba.size(), 3, 2, 4, 0, &size);
    ASSERT_NE(block, nullptr);
    b = static_cast<const std::uint8_t*>(block);
    EXPECT_EQ(size, 40u + 24u);
    // With four components the fourth byte stays in its place while red and blue are swapped. Rows
    // of 12 bytes need no padding.
    EXPECT_EQ(std::vector<int>(b + 40, b + 48), (std::vector<int>{2, 1, 0, 3, 6, 5, 4, 7}));
    std::free(block);

    const std::uint8_t grey[] = {10, 200};
    block = PackBitmapInGlobalMemory(grey, 2, 2, 1, 1, 0, &size);
    ASSERT_NE(block, nullptr);
    b = static_cast<const std::uint8_t*>(block);
    // A single component is repeated three times, so two grey pixels take 6 bytes, padded to 8.
    EXPECT_EQ(std::vector<int>(b + 40, b + 48), (std::vector<int>{10, 10, 10, 200, 200, 200, 0, 0}));
    std::free(block);

    // Fewer bytes than the picture needs, or a size past the bound: no bitmap.
    EXPECT_EQ(PackBitmapInGlobalMemory(rgb, 17, 3, 2, 3, 0, &size), nullptr);
    // 0x10000 x 0x10000 is 2 to the 32nd and wraps to 0 in 32-bit arithmetic. A size check on the
    // wrapped product would let these 18 bytes pass.
    EXPECT_EQ(PackBitmapInGlobalMemory(rgb, sizeof rgb, 0x10000, 0x10000, 3, 0, &size), nullptr);
}

TEST_F(HostMaterialsTest, PicturesByKind) {
    TestHostMaterial* m = MaterialOf(ColourStyle(-1));
    KvPicture raw;
    raw.format = 4;
    raw.width = 1;
    raw.height = 1;
    // Starts as true so that the false expected below can only have been written by the
    // conversion.
    bool alpha = true;
    // The picture has no bytes yet, so the conversion must report failure rather than read a
    // pixel.
    EXPECT_FALSE(PictureToHostTexture(raw, 1, m, alpha));
    for (std::uint8_t v : {215, 0, 40})
        raw.data.Append(v);
    EXPECT_TRUE(PictureToHostTexture(raw, 1, m, alpha));
    EXPECT_FALSE(alpha);
    const std::vector<std::uint8_t> dib = m->Bitmap(1);
    // The 40-byte header and one row of 3 bytes padded to 4 make 44.
    ASSERT_EQ(dib.size(), 44u);
    EXPECT_EQ(std::vector<int>(dib.begin() + 40, dib.begin() + 43), (std::vector<int>{40, 0, 215}));

    auto file = [](const char* name) {
        KvPicture p;
        // For this format the picture data is the file name itself, stored here without a
        // terminating zero.
        p.format = 9;
        for (const char* c = name; *c; ++c)
            p.data.Append(std::uint8_t(*c));
        return p;
    };
    EXPECT_TRUE(PictureToHostTexture(file("textures/wood.png"), 0, m, alpha));
    EXPECT_EQ(Param(m, 204), "\"textures/wood.png\"");
    // The name set above has to go first, or the loop could not see that no new one was set.
    m->state.params.erase(204);
    // UNC and device paths are not handed to the host.
    for (const char* name : {"\\\\server\\share\\a.png", "//server/share/a.png", "\\\\.\\device"}) {
        // A path that is held back still counts as handled: the result is true although the
        // parameter stays unset.
        EXPECT_TRUE(PictureToHostTexture(file(name), 0, m, alpha));
        EXPECT_EQ(Param(m, 204), "-") << name;
    }
}

TEST_F(HostMaterialsTest, SpritesHoldTheFirstCollectionEntry) {
    KvRgbColors& colours = GetStepSession().GetColors();
    colours.FindOrAddColor(KvRgbColor(1, 0, 0));
    // This adds a style's material behind the first entry, so the check below can tell the
    // collection's first entry from the material of a style.
    MaterialOf(ColourStyle(0));
    KvHandleT<KvCoordinateSystem> system(new KvCoordinateSystem());
    HostSprite* sprite = CreateHostSprite(system.Get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->material, scene->materials[0]);
    // Only the type of the item differs here: a point set gets no sprite.
    KvHandleT<KvPointSet> other(new KvPointSet());
    EXPECT_EQ(CreateHostSprite(other.Get()), nullptr);

    TestHostNode* node = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, "j5_node"));
    node->AttachGeometry(sprite);
    // The node keeps the sprite alive from here on, which is why it can still be used after this
    // release.
    sprite->Release();
    auto* s = static_cast<TestHostSprite*>(sprite);
    // Boxes are given as minimum, then maximum. An extent of 20 gives axes of 20 / 20 = 1, and a
    // box whose minimum x exceeds its maximum gives length 0.
    struct Case {
        float box[6];
        float length;
    } cases[] = {{{0, 0, 0, 20, 0, 0}, 1.0f}, {{1, 0, 0, 0, 0, 0}, 0.0f}};
    for (const Case& c : cases) {
        std::copy(c.box, c.box + 6, scene->context->sceneBox);
        // Each BuildAxisTriad call appends to the same sprite, so the second case has to count
        // from what the first one left behind.
        const size_t v = s->VertexCount(), e = s->EdgeCount();
        BuildAxisTriad(node);
        ASSERT_EQ(s->VertexCount(), v + 4);
        ASSERT_EQ(s->EdgeCount(), e + 3);
        EXPECT_EQ(s->Vertex(v + 1).position[0], c.length);
        EXPECT_EQ(s->Vertex(v + 2).position[1], c.length);
        EXPECT_EQ(s->Vertex(v + 3).position[2], c.length);
        EXPECT_EQ(s->Vertex(v + 3).position2[2], c.length);
        for (int axis = 0; axis < 3; ++axis) {
            const HostSpriteEdge& edge = s->Edge(e + axis);
            // Edges hold pointers to vertices, not indices. All three start at the shared first
            // vertex, and each ends at the vertex of its own axis.
            EXPECT_EQ(edge.vertices[0], &s->Vertex(v));
            EXPECT_EQ(edge.vertices[2], &s->Vertex(v + 1 + axis));
            // The axis number picks the colour component: x is red, y green and z blue.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(edge.colour[k], k == axis ? 1.0f : 0.0f);
            EXPECT_EQ(edge.field34, 8u);
        }
    }
}
