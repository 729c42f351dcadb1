#include "HeadReader.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "KvKernel/step30/serialization/KvGlobalsReader.h"
#include "PhaseDriver.h"
#include "support/CorpusDump.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct GlobalsCounts {
    const char* file;
    std::uint32_t colours, generic, applications, pictures, definitions, styles, systems;
};

// The globals of corpus files from other writers, read into the session: every table as long as the file's
// lists, every material and picture merged.
TEST(KvGlobalsReadTest, CorpusGlobalsFillTheContextTables) {
    const GlobalsCounts cases[] = {
        {"asy_triangles_colours.prc", 3, 1, 0, 0, 0, 1, 0}, {"mgl_dots.prc", 2002, 1, 1, 1, 1, 2002, 0},
        {"mgl_groups.prc", 3, 2, 1, 1, 1, 4, 0},            {"mgl_onesided_alpha.prc", 2, 1, 1, 1, 1, 2, 0},
        {"mgl_surf_texture.prc", 2, 1, 1, 1, 1, 2, 0},      {"mgl_surf_vertexcolour.prc", 3, 1, 0, 0, 0, 2, 0},
        {"mgl_text.prc", 4, 3, 1, 1, 1, 4, 0},              {"mglconv_surf_texture.prc", 2, 1, 1, 1, 1, 2, 0},
    };
    for (const GlobalsCounts& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::vector<std::uint32_t>> tables;
        PhaseDriverResult result =
            RunPhases(ReadWholeFile(FindCorpusFile(c.file)), [&](KvDeserialization& reader, std::uint32_t code) {
                if (code != 303)
                    return true;
                KvFileStructureContext& context = *reader.GetContext();
                if (!ReadGlobalsSectionContent(context.GetDescriptor().fileStructure->GetGlobals(), reader))
                    return false;
                tables = {context.GetColourMap(),        context.GetMaterialTable(),
                          context.GetPictureTable(),     context.GetTextureDefinitionTable(),
                          context.GetLineStyleTable(),   context.GetCoordinateSystemTable()};
                return true;
            });
        ASSERT_TRUE(result.ok) << result.stoppedAt << " " << result.printed;
        ASSERT_EQ(tables.size(), 6u);
        EXPECT_EQ(tables[0].size(), 3u * c.colours);
        EXPECT_EQ(tables[1].size(), c.generic + c.applications);
        EXPECT_EQ(tables[2].size(), c.pictures);
        EXPECT_EQ(tables[3].size(), c.definitions);
        EXPECT_EQ(tables[4].size(), c.styles);
        EXPECT_EQ(tables[5].size(), c.systems);
        KvStepSession& session = GetStepSession();
        for (std::uint32_t i = 0; i < tables[0].size(); ++i)
            EXPECT_EQ(tables[0][i] == 0xFFFFFFFFu, i % 3 != 0) << "colour map " << i;
        for (std::uint32_t index : tables[1])
            EXPECT_TRUE(session.GetMaterials().IsValidIndex(std::int32_t(index)));
        for (std::uint32_t index : tables[2])
            EXPECT_TRUE(session.GetPictures().IsValidIndex(std::int32_t(index)));
        for (std::uint32_t index : tables[4])
            EXPECT_LT(index, session.GetLineStyles().GetCount());
        session.Reset();
    }
}

// mgl_surf_texture: a PNG picture kept byte for byte, the texture application naming the generic material.
TEST(KvGlobalsReadTest, CorpusPngPictureAndTextureApplication) {
    KvStepSession& session = GetStepSession();
    std::vector<std::uint32_t> materials, pictures;
    double ratio = 0, angle = 0;
    PhaseDriverResult result = RunPhases(
        ReadWholeFile(FindCorpusFile("mgl_surf_texture.prc")), [&](KvDeserialization& reader, std::uint32_t code) {
            if (code != 303)
                return true;
            KvFileStructureContext& context = *reader.GetContext();
            KvFileStructureGlobals& globals = context.GetDescriptor().fileStructure->GetGlobals();
            if (!ReadGlobalsSectionContent(globals, reader))
                return false;
            materials = context.GetMaterialTable();
            pictures = context.GetPictureTable();
            ratio = globals.GetGraphicParameters().sizeRatio;
            angle = globals.GetGraphicParameters().tolerance2;
            return true;
        });
    ASSERT_TRUE(result.ok) << result.stoppedAt;
    EXPECT_EQ(ratio, 2000.0);
    EXPECT_EQ(angle, 40.0);
    ASSERT_EQ(materials.size(), 2u);
    ASSERT_EQ(pictures.size(), 1u);
    const KvPicture* picture = session.GetPictures().GetAt(int(pictures[0]));
    EXPECT_EQ(picture->format, KvPicture::kPng);
    EXPECT_EQ(picture->width, 0u);
    EXPECT_EQ(picture->height, 0u);
    ASSERT_EQ(picture->data.GetCount(), 1954u);
    EXPECT_EQ(picture->data[0], 0x89);
    EXPECT_EQ(picture->data[1], 0x50);
    EXPECT_EQ(picture->data[2], 0x4E);
    EXPECT_EQ(picture->data[3], 0x47);
    const KvMaterial* generic = session.GetMaterials().GetAt(int(materials[0]));
    ASSERT_FALSE(generic->IsTextureApplication());
    EXPECT_FLOAT_EQ(generic->GetShininess(), 0.1f);
    const auto* application = dynamic_cast<const KvTextureApplication*>(session.GetMaterials().GetAt(int(materials[1])));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetMaterialGenericIndex(), std::int32_t(materials[0]));
    EXPECT_EQ(application->GetNextTextureIndex(), -1);
    EXPECT_EQ(&application->GetTextureDefinition().GetPicture(), picture);
    session.Reset();
}

} // namespace
