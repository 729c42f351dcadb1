// Markup tessellation (type 176) in a whole PRC file: the tessellation section's entity that a markup of the tree
// waits for, its colours, fonts and line styles mapped through the globals read before it, read through the model
// file's reader with its own section readers and with the markup fonts set up as an import sets them up.
#include "ModelFileRead.h"
#include "support/MarkupTessFileForm.h"
#include "support/PrcSceneFile.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "fonts/KvFontManager.h"
#include "platform/vyxutils/VyxUtils.h"
#include "plugin/MarkupFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Code = KvMarkupTessCode;

constexpr std::uint32_t kColour = Code::Make(Code::kColour, 1);
constexpr std::uint32_t kColourStored = Code::Make(Code::kColour, 2);
constexpr std::uint32_t kFont = Code::Make(Code::kFont, 1);
constexpr std::uint32_t kFontStored = Code::Make(Code::kFont, 2);
constexpr std::uint32_t kText = Code::Make(Code::kText, 1);

struct MarkupFileRead {
    ModelFileReadResult file;
    const KvMarkupTessData* tess = nullptr;
};

class MarkupTessWholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts made while VORQ_VF_BOXES is 1 draw and measure every character as a box.
        setenv("VORQ_VF_BOXES", "1", 1);
        StartImport();
        selvanePro = FamilyIndex(u"Selvane Pro");
        ASSERT_NE(selvanePro, 0xFFFFFFFFu);
    }
    void TearDown() override {
        ImportCleanup();
        unsetenv("VORQ_VF_BOXES");
        GetStepSession().Reset();
    }

    // What the import driver does before a file is read: the end of the last import, a new session, the fonts.
    static void StartImport() {
        ImportCleanup();
        GetStepSession().Reset();
        InitMarkupFonts(nullptr);
    }

    static std::uint32_t FamilyIndex(const char16_t* name) {
        const auto& families = KvFontManager::GetInstance()->GetFamilies();
        for (std::size_t i = 0; i < families.size(); ++i)
            if (families[i].name.Compare(name) == 0)
                return std::uint32_t(i);
        return 0xFFFFFFFFu;
    }

    // The file, read as an import of its own: colours at file indexes 0, 3, 6 and 9, the last two (1, 0.5, 0) and
    // (1.5, -0.1, 0.998); fonts 1 to 3 of the list: "Selvane Pro" at 12 points, the same at 14 points bold italic,
    // and a family the engine does not have at 10 points; one line style. The markup reaches the part definition
    // through an annotation.
    static MarkupFileRead Read(const MarkupTessEntity& entity, const std::string& defaultFont = "",
                               std::size_t allocationLimit = 0) {
        StartImport();
        PrcTestScene scene;
        scene.globals.defaultFont = defaultFont;
        scene.globals.families = {{"Selvane Pro", 0, {{13, 0x00}, {15, 0x06}}}, {"Nowhere", 0, {{11, 0x00}}}};
        scene.globals.colours = {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}, {1.0, 0.5, 0.0}, {1.5, -0.1, 0.998}};
        PrcTestLineStyle style;
        style.colour = 0;
        scene.globals.lineStyles.push_back([style](PrcTestWriter& w) { WriteLineStyleEntry(w, style); });
        scene.markups.push_back([](PrcTestWriter& w) { WriteTessellatedMarkup(w, 20, 1); });
        scene.annotations.push_back([](PrcTestWriter& w) { WriteMarkupAnnotation(w, 21, 20); });
        scene.tessellations.push_back([entity](PrcTestWriter& w) { WriteMarkupTessEntity(w, entity, true); });
        ModelFileReadOptions options;
        options.passContents = false;
        options.allocationLimit = allocationLimit;
        MarkupFileRead read;
        read.file = ReadModelFileBytes(BuildPrcSceneFile(scene), options);
        if (read.file.result != 1)
            return read;
        auto* structure = static_cast<KvFileStructure*>(read.file.modelFile->GetFileStructures()[0].Get());
        KvPartDefinition* part = static_cast<KvProductOccurence*>(structure->GetRoots()[0].Get())->GetPart();
        if (!part || part->GetAnnotations().GetCount() != 1)
            return read;
        auto* annotation = dynamic_cast<KvAnnotationItem*>(part->GetAnnotations()[0].Get());
        if (annotation && annotation->GetMarkup())
            read.tess = annotation->GetMarkup()->GetTessellation();
        return read;
    }

    static std::vector<std::uint32_t> Codes(const KvMarkupTessData& t) {
        return std::vector<std::uint32_t>(t.GetCodes().begin(), t.GetCodes().end());
    }

    std::uint32_t selvanePro = 0xFFFFFFFFu;
};

TEST_F(MarkupTessWholeFileTest, CodesInTheirStoredForm) {
    const std::uint32_t family = selvanePro;
    struct Case {
        const char* what;
        std::vector<MarkupTessWord> file;
        std::vector<std::uint32_t> stored;
    } cases[] = {
        {"colour of session index 6", {{kColour}, {0}, {6}}, {kColourStored, 0, 0x000080FF, 6}},
        {"colour outside [0, 1] clamped, 0.998 as 254", {{kColour}, {0}, {9}}, {kColourStored, 0, 0x00FE00FF, 9}},
        {"colour index of no session colour", {{kColour}, {0}, {7}}, {kColourStored, 0, 0, 0xFFFFFFFF}},
        {"regular font", {{kFont}, {0}, {1}}, {kFontStored, 0, family, 0x00000001}},
        // A new style entry of kind 3 made by the engine from the regular face; bold and italic from the style.
        {"bold italic font", {{kFont}, {0}, {2}}, {kFontStored, 0, family, 0x01000007}},
        // The default family stands in; its regular style gets a second size slot, the substitution is marked.
        {"font of a family the engine lacks", {{kFont}, {0}, {3}}, {kFontStored, 0, family, 0x00001041}},
        {"font past the list", {{kFont}, {0}, {4}}, {kFontStored, 0, 0xFFFFFFFF, 0xFEFFF001}},
        {"solid lines", {{Code::Make(12, 0)}, {0}}, {Code::Make(12, 0), 0}},
        {"stippled lines of the file's style", {{Code::Make(12, 1)}, {0}, {1}}, {Code::Make(12, 1), 0, 0}},
        {"stippled lines without a style", {{Code::Make(12, 1)}, {0}, {0}}, {Code::Make(12, 1), 0, 65535}},
        {"symbol of no fill pattern", {{Code::Make(9, 1)}, {0}, {0, true}}, {Code::Make(9, 1), 0, 0xFFFFFFFF}},
        {"later positions shift by the words added",
         {{kColour}, {0}, {6}, {kFont}, {0}, {1}, {0}, {0}},
         {kColourStored, 0, 0x000080FF, 6, kFontStored, 0, family, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkupTessEntity e;
        e.words = c.file;
        const MarkupFileRead read = Read(e);
        ASSERT_EQ(read.file.result, 1) << read.file.printed;
        ASSERT_NE(read.tess, nullptr);
        EXPECT_EQ(Codes(*read.tess), c.stored);
        EXPECT_EQ(read.tess->GetBehaviour(), 0x18);
    }
}

TEST_F(MarkupTessWholeFileTest, TheFilesDefaultFontStandsInForAMissingFamily) {
    ClearVectorFontCallLog();
    const MarkupFileRead read = Read(MakeMarkupTessEntity({}, {{kFont}, {0}, {3}, {kFont}, {0}, {1}}), "DejaVu Serif");
    ASSERT_EQ(read.file.result, 1) << read.file.printed;
    ASSERT_NE(read.tess, nullptr);
    const std::uint32_t serif = FamilyIndex(u"DejaVu Serif");
    EXPECT_EQ(Codes(*read.tess),
              (std::vector<std::uint32_t>{kFontStored, 0, serif, 0x00000041, kFontStored, 0, selvanePro, 0x00000001}));
    // The import's set-up, then the name that opens the file's font list.
    std::vector<std::string> calls;
    std::istringstream log(GetVectorFontCallLog());
    for (std::string line; std::getline(log, line);)
        if (line.rfind("SetDefaultFont", 0) == 0 || line.rfind("vf_GetFontFamilyStructs", 0) == 0)
            calls.push_back(line);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"vf_GetFontFamilyStructs 0x0409 -> 4", "SetDefaultFont \"Selvane Pro\" 0",
                                        "SetDefaultFont \"DejaVu Serif\" 0"}));
}

TEST_F(MarkupTessWholeFileTest, ReadFailuresEndTheImportAsCorrupted) {
    const struct {
        const char* what;
        MarkupTessEntity entity;
    } cases[] = {
        {"font index 0", MakeMarkupTessEntity({}, {{kFont}, {0}, {0}})},
        {"colour index past the file's colour map", MakeMarkupTessEntity({}, {{kColour}, {0}, {12}})},
        // Counts that the section cannot hold fail before anything is reserved for them.
        {"word count beyond the section", MakeMarkupTessEntity({}, {{0}}, 0x3FFFFFF0)},
        {"text count beyond the section", MakeMarkupTessEntity({}, {}, -1, {}, 0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No single allocation reaches 1 MB: the counts are refused before anything is sized by them.
        const MarkupFileRead read = Read(c.entity, "", std::size_t(1) << 20);
        EXPECT_EQ(read.file.result, 0);
        EXPECT_EQ(read.file.loadStatus, -1006);
        EXPECT_NE(read.file.printed.find("PRC file is corrupted"), std::string::npos) << read.file.printed;
    }
}

TEST_F(MarkupTessWholeFileTest, CheckedStreamsAndTheirBoxes) {
    // Scale 2 and translation (10, 20, 30), row by row, then the text's two size floats.
    std::vector<double> matrixThenText = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1, 0.5, 0.5};
    const float advance = 2 * (kVfBoxWidth * 12), ascent = kVfBoxAscent * 12;
    const struct {
        const char* what;
        MarkupTessEntity entity;
        std::size_t codes; // stored words; 0: emptied
        int box;
        KvgVector3d min, max;
    } cases[] = {
        {"last polyline claims more floats than remain",
         MakeMarkupTessEntity({1, 2, 3, 4, 5, 6}, {{0}, {3}, {0}, {6}}),
         0,
         -1,
         {},
         {}},
        {"text index equal to the text count",
         MakeMarkupTessEntity({1, 2}, {{kText}, {2}, {1}, {0}}, -1, {"t"}),
         0,
         -1,
         {},
         {}},
        {"only a closing matrix code", MakeMarkupTessEntity({1, 2, 3}, {{Code::kMatrix}, {0}}), 2, -1, {}, {}},
        {"a text between a matrix code and its closing code",
         MakeMarkupTessEntity(matrixThenText,
                              {{kFont}, {0}, {1}, {Code::kMatrix}, {1}, {kText}, {2}, {0}, {Code::kMatrix}, {0}}, -1,
                              {"AB"}),
         11,
         0,
         {10, 20, 30},
         {10 + 2 * advance, 20 + 2 * ascent, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MarkupFileRead read = Read(c.entity);
        ASSERT_EQ(read.file.result, 1) << read.file.printed;
        ASSERT_NE(read.tess, nullptr);
        EXPECT_EQ(read.tess->GetCodes().GetCount(), c.codes);
        EXPECT_EQ(read.tess->GetCoordinates().GetCount(), c.codes ? c.entity.floats.size() : 0u);
        EXPECT_EQ(read.tess->GetTexts().GetCount(), c.entity.texts.size());
        KvBoundingBox box;
        EXPECT_EQ(read.tess->ComputeBoundingBox(box), c.box);
        if (c.box == 0) {
            EXPECT_NEAR(box.min.x, c.min.x, 1e-5);
            EXPECT_NEAR(box.min.y, c.min.y, 1e-5);
            EXPECT_NEAR(box.min.z, c.min.z, 1e-5);
            EXPECT_NEAR(box.max.x, c.max.x, 1e-5);
            EXPECT_NEAR(box.max.y, c.max.y, 1e-5);
            EXPECT_NEAR(box.max.z, c.max.z, 1e-5);
        }
    }
}

} // namespace
