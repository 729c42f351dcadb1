// The markup tessellation read from its file form: colours, fonts, symbols and line stipples rewritten into the
// stored form, the counts bounded by the stream, and the check run on what was read.
#include "KvKernel/step30/KvMarkupTessData.h"

#include "TessStream.h"
#include "support/MarkupTessFileForm.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvSerialTess.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"
#include "fonts/KvFontManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Code = KvMarkupTessCode;
using tessstream::SchemaReader;

using Word = MarkupTessWord;
using Entity = MarkupTessEntity;

// The marker after the entity lets the fixture check that a successful read stopped exactly at the
// entity's end.
std::vector<std::uint8_t> Write(const Entity& e) {
    PrcTestWriter w;
    WriteMarkupTessEntity(w, e, false);
    w.WriteUnsignedInteger(SchemaReader::kMarker);
    return w.Finish();
}

// A schema whose closing check of the markup tessellation fails when asked, without a status of its own.
class FailingSchemaReader : public SchemaReader {
public:
    using SchemaReader::SchemaReader;
    // When the failure is asked for, the base reader is not called for the markup type, so nothing
    // sets a status. Other types still go through the base.
    [[nodiscard]] bool ReadSchemaExtension(std::uint32_t type) override {
        return !(failMarkup && type == KvMarkupTessData::kPRCType) && SchemaReader::ReadSchemaExtension(type);
    }
    bool failMarkup = false;
};

// The colour table and the font families are shared by the whole process, so the fixture sets them
// up before each test and clears them after it.
class KvMarkupTessReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first: the indices asserted below count from an empty table. A
        // colour takes three places, so the four colours get 0, 3, 6 and 9.
        GetStepSession().Reset();
        KvRgbColors& colours = GetStepSession().GetColors();
        colours.FindOrAddColor({0.1f, 0.1f, 0.1f});
        colours.FindOrAddColor({0.2f, 0.2f, 0.2f});
        // Stored as 0x000080FF, with red in the lowest byte: 1.0 gives FF, 0.5 * 255 = 127.5
        // rounds to 80, and 0.0 gives 00. The next colour becomes 0x00FE00FF, since 1.5 is held at
        // FF, -0.1 at 00, and 0.998 * 255 is about 254.
        ASSERT_EQ(colours.FindOrAddColor({1.0f, 0.5f, 0.0f}), 6u);
        // Outside [0, 1]: kept within a byte, not wrapped.
        ASSERT_EQ(colours.FindOrAddColor({1.5f, -0.1f, 0.998f}), 9u);

        KvFontManager::ClearFamilies();
        KvgArrayOfString names;
        KvFontManager::LoadFamilies(0x0409, names);
        ASSERT_TRUE(KvFontManager::FindFont(KvString(u"Selvane Pro"), 12, 0, m_regular));
        ASSERT_TRUE(KvFontManager::FindFont(KvString(u"Selvane Pro"), 14, 0x06, m_boldItalic));
        // Added after the lookup, so the stored font word must carry this bit beside the bold and
        // italic ones: 0x40 and 0x06 both appear in the 0x47 expected below.
        m_boldItalic.AddStyleFlags(0x40);
    }
    // Leaves no colours or families behind that could shift the indices of a later test.
    void TearDown() override {
        KvFontManager::ClearFamilies();
        GetStepSession().Reset();
    }

    // Reads the entity with the file's tables set up; the stored code words, or none when the read failed.
    [[nodiscard]] bool Read(const Entity& e, KvHandleT<KvMarkupTessData>& out, std::uint32_t* status = nullptr,
                            bool failSchema = false) {
        FailingSchemaReader reader(Write(e), 8137);
        reader.failMarkup = failSchema;
        KvFileStructureContext& s = reader.GetOwnContext();
        // Maps file colour indices to session indices: 0 gives 6, 3 gives 7, 6 gives 9, 9 gives
        // 300 and 12 gives the unmapped value. There are 13 entries, so 13 is the first index for
        // which the read fails.
        s.GetColourMap() = {6, 6, 6, 7, 7, 7, 9, 9, 9, 300, 300, 300, 0xFFFFFFFFu};
        // Symbols look up this table from 0, so file word 0 gives 5.
        s.GetFillPatternTable() = {5};
        // Line styles count from 1: file word 1 gives 4, while 0 and the unlisted 7 both end as
        // 65535.
        s.GetLineStyleTable() = {4};
        KvFileFontFamily family;
        // Font words count from 1 as well: 1 is the regular font and 2 the bold italic one. 3 is
        // past the list and reads as no font, but 0 fails the read.
        family.fonts = {m_regular, m_boldItalic};
        s.GetFontFamilies() = {family};
        // A fresh object for each call, so no codes from an earlier case can remain in the result.
        out = KvHandleT<KvMarkupTessData>(new KvMarkupTessData());
        const int ok = out->Read(reader);
        if (status)
            *status = reader.GetStatus();
        if (ok) {
            // Checked on success alone, because a failed read may stop anywhere in the stream.
            EXPECT_TRUE(reader.AtMarker());
        }
        return ok == 1;
    }

    static std::vector<std::uint32_t> Codes(const KvMarkupTessData& t) {
        return std::vector<std::uint32_t>(t.GetCodes().begin(), t.GetCodes().end());
    }

    // Filled by SetUp and handed to the file's font family; the expected font words also take
    // their family number from here.
    KvFontHandle m_regular;
    KvFontHandle m_boldItalic;
};

} // namespace

TEST_F(KvMarkupTessReadTest, CodesInTheirStoredForm) {
    // The second argument is the number of words after the code word and its float count. A colour
    // grows from one such word, the file index, to two, the packed colour and the session index; a
    // font grows from one to two in the same way.
    const std::uint32_t colour = Code::Make(11, 1), colourStored = Code::Make(11, 2);
    const std::uint32_t font = Code::Make(13, 1), fontStored = Code::Make(13, 2);
    const std::uint32_t family = std::uint32_t(m_regular.family);
    struct Case {
        const char* what;
        std::vector<Word> file;
        std::vector<std::uint32_t> stored;
    } cases[] = {
        {"colour of session index 6", {{colour}, {0}, {0}}, {colourStored, 0, 0x000080FF, 6}},
        {"colour index not a multiple of 3", {{colour}, {0}, {3}}, {colourStored, 0, 0, 7}},
        {"colour outside [0, 1] clamped", {{colour}, {0}, {6}}, {colourStored, 0, 0x00FE00FF, 9}},
        {"colour index past the session table", {{colour}, {0}, {9}}, {colourStored, 0, 0, 300}},
        {"colour index unmapped", {{colour}, {0}, {12}}, {colourStored, 0, 0, 0xFFFFFFFF}},
        {"regular font", {{font}, {0}, {1}}, {fontStored, 0, family, 0x00000001}},
        // Style 1, size slot 0 of that style; bold and italic from the style, the substitution bit kept.
        {"bold italic font", {{font}, {0}, {2}}, {fontStored, 0, family, 0x01000047}},
        {"font past the list", {{font}, {0}, {3}}, {fontStored, 0, 0xFFFFFFFF, 0xFEFFF001}},
        {"solid lines", {{Code::Make(12, 0)}, {0}}, {Code::Make(12, 0), 0}},
        {"stippled lines", {{Code::Make(12, 1)}, {0}, {1}}, {Code::Make(12, 1), 0, 4}},
        {"stippled lines without a style", {{Code::Make(12, 1)}, {0}, {0}}, {Code::Make(12, 1), 0, 65535}},
        {"stippled lines, unmapped style", {{Code::Make(12, 1)}, {0}, {7}}, {Code::Make(12, 1), 0, 65535}},
        {"symbol", {{Code::Make(9, 1)}, {0}, {0, true}}, {Code::Make(9, 1), 0, 5}},
        {"symbol unmapped", {{Code::Make(9, 1)}, {0}, {std::uint32_t(-3), true}}, {Code::Make(9, 1), 0, 0xFFFFFFFF}},
        // Every word is read one step at a time; later positions shift by the words added.
        {"shifted by a colour code",
         {{colour}, {0}, {0}, {font}, {0}, {1}, {0}, {0}},
         {colourStored, 0, 0x000080FF, 6, fontStored, 0, family, 1, 0, 0}},
    };
    // In the last case the colour takes 3 file words and the font 3, and each gains one when
    // stored, while the closing polyline keeps its 2. The 8 words of the file so become 10, which
    // a rewrite in place would overrun.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity e;
        e.words = c.file;
        KvHandleT<KvMarkupTessData> t;
        ASSERT_TRUE(Read(e, t));
        EXPECT_EQ(Codes(*t), c.stored);
        EXPECT_EQ(t->GetBehaviour(), 0x18);
    }
}

// An explicit count replaces the true one in the entity, and -1 leaves it as it is. A colour code
// with a claimed count of 2 therefore ends before its index word, although the stream does hold a
// third word.
TEST_F(KvMarkupTessReadTest, ReadFailures) {
    const std::uint32_t colour = Code::Make(11, 1);
    struct Case {
        const char* what;
        Entity entity;
        bool schemaFails;
        std::uint32_t status;
    } cases[] = {
        {"colour index past the file's colour map", MakeMarkupTessEntity({}, {{colour}, {0}, {13}}), false,
         kKvReadCorrupted},
        {"font index 0", MakeMarkupTessEntity({}, {{Code::Make(13, 1)}, {0}, {0}}), false, kKvReadCorrupted},
        {"code words beyond the file's count", MakeMarkupTessEntity({}, {{colour}, {0}, {0}}, 2), false,
         kKvReadCorrupted},
        {"symbol words beyond the file's count", MakeMarkupTessEntity({}, {{Code::Make(9, 1)}, {0}}, 2), false,
         kKvReadCorrupted},
        // Counts that the stream cannot hold fail before anything is reserved for them.
        {"word count beyond the stream", MakeMarkupTessEntity({}, {{0}}, 0x3FFFFFF0), false, kKvReadCorrupted},
        {"text count beyond the stream", MakeMarkupTessEntity({}, {}, -1, {}, 0x7FFFFFF0), false, kKvReadCorrupted},
        // The closing schema check reports, and leaves the status to the schema reader.
        {"closing schema check", MakeMarkupTessEntity({}, {}), true, kKvReadOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvMarkupTessData> t;
        // Starts at a value none of the cases expects, so a status that was not written shows up.
        // The schema case expects a false result with an ok status, so callers must look at the
        // result first.
        std::uint32_t status = 99;
        EXPECT_FALSE(Read(c.entity, t, &status, c.schemaFails));
        EXPECT_EQ(status, c.status);
    }
}

// Streams that can be read but contradict themselves do not fail. In the second case the first
// polyline uses 3 of the 6 floats and the last asks for 6 more; in the third, text index 1 is
// asked for where the one text has index 0.
TEST_F(KvMarkupTessReadTest, MalformedStreamsReadAndAreEmptied) {
    struct Case {
        const char* what;
        Entity entity;
        std::size_t codes;
    } cases[] = {
        {"sound stream",
         MakeMarkupTessEntity({1, 2, 3, 4, 5, 6, 0.5, 0.5}, {{0}, {6}, {Code::Make(14, 1)}, {2}, {0}, {0}}, -1, {"t"}),
         6},
        {"last polyline claims more floats than remain", MakeMarkupTessEntity({1, 2, 3, 4, 5, 6}, {{0}, {3}, {0}, {6}}),
         0},
        {"text index equal to the text count",
         MakeMarkupTessEntity({1, 2}, {{Code::Make(14, 1)}, {2}, {1}, {0}}, -1, {"t"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvMarkupTessData> t;
        ASSERT_TRUE(Read(c.entity, t));
        EXPECT_EQ(t->GetCodes().GetCount(), c.codes);
        // Codes and coordinates are dropped together, since neither has a use without the other,
        // but the texts stay even when the check rejects the codes.
        EXPECT_EQ(t->GetCoordinates().GetCount(), c.codes ? c.entity.floats.size() : 0u);
        EXPECT_EQ(t->GetTexts().GetCount(), c.entity.texts.size());
    }
}

TEST_F(KvMarkupTessReadTest, TessellationSectionHoldsMarkupTessellations) {
    Entity e = MakeMarkupTessEntity({1, 2, 3}, {{0}, {3}}, -1, {"A", "\xCE\xA9mega"});
    PrcTestWriter w;
    w.WriteUnsignedInteger(2);
    WriteMarkupTessEntity(w, e, true);
    // The 3D tessellation after the markup one shows that the markup entity ends where the next
    // begins; a single misread bit would spoil this entry or the marker.
    tessstream::Write3D(w, tessstream::Square(), 8137);
    w.WriteUnsignedInteger(SchemaReader::kMarker);
    std::unique_ptr<SchemaReader> reader = tessstream::Finish(w, 8137);
    KvTessellationSerializationHelper helper;
    ASSERT_EQ(ReadTessellationSection(helper, *reader), 1);
    EXPECT_TRUE(reader->AtMarker());
    ASSERT_EQ(helper.GetTessellationCount(), 2u);
    const KvBaseTessData* first = helper.GetTessellation(0);
    ASSERT_NE(first, nullptr);
    // The kind is asserted before the static cast below, which checks nothing itself.
    ASSERT_TRUE(first->IsKindOf(KvMarkupTessData::kClassId));
    const auto* markup = static_cast<const KvMarkupTessData*>(first);
    EXPECT_EQ(markup->GetCodes().GetCount(), 2u);
    ASSERT_EQ(markup->GetTexts().GetCount(), 2u);
    // The UTF-8 bytes CE A9 of the file must arrive as the single UTF-16 unit 03A9.
    EXPECT_EQ(std::u16string(markup->GetTexts()[1].GetText()), u"\u03A9mega");
    EXPECT_EQ(std::u16string(markup->GetLabel().GetText()), u"label");
    EXPECT_EQ(helper.GetTessellation(1)->GetPRCType(), 172u);
}
