/*
 * Checks the readers for colours, materials, line patterns, line styles and graphics records
 * against known bits. Most tests compose a stream with PrcTestWriter, wrap it in a HeadReader for
 * a chosen version, call one read method and compare the resulting fields and the reader's status.
 * Reads follow one another on the same stream, so the order of the writes has to be the order of
 * the reads. Another test runs the same readers inside a model-file load, through an overridden
 * globals reader. The tests that call GetStepSession reset it before use, because it is shared by
 * the whole process.
 */
#include "HeadReader.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvMaterialReader.h"
#include "ModelFileRead.h"
#include "support/CorpusDump.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The PRC base of a graphics entity: no attributes, a name, identifiers from 7043 on.
void WriteBase(PrcTestWriter& w, const char* name, std::uint32_t version, std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(0);
    w.WriteName(name);
    if (version >= 7043) {
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
    }
    w.WriteUnsignedInteger(uniqueId);
}

// The values as they stand in the stream, before the reader converts them. Pattern and colour are
// counted from 1 here, so 11 is read as index 10. A stored 0 gives line pattern 0 for the pattern
// but -1, no colour, for the colour.
struct StyleBits {
    bool vPicture;
    std::uint32_t pattern;
    bool material;
    std::uint32_t color;
    bool transparencyDefined;
    std::uint8_t transparency;
};

// Writes one style in the exact field order that Read expects. The transparency character is
// present only when its flag is true, so a reader that ignored the flag would lose its place. From
// 7031 on, flags for additional bytes follow: the first is false and leaves byte 0 at 0, the
// second is true and brings the 9 that the test expects in byte 1.
void WriteStyle(PrcTestWriter& w, std::uint32_t version, const StyleBits& s, double width = 0.5) {
    WriteBase(w, "Style", version, 1);
    w.WriteDouble(width);
    w.WriteBoolean(s.vPicture);
    w.WriteUnsignedInteger(s.pattern);
    w.WriteBoolean(s.material);
    w.WriteUnsignedInteger(s.color);
    w.WriteBoolean(s.transparencyDefined);
    if (s.transparencyDefined)
        w.WriteCharacter(s.transparency);
    if (version >= 7031) {
        w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteCharacter(9);
        w.WriteBoolean(false);
    }
}

TEST(KvGraphicsReadTest, LineStyles) {
    // The expected words pack flags above the index. Picture 3 becomes 0x40000000 + 2, and
    // material 2 becomes 0x80000000 + 1 in the colour word. Pattern 1 with a defined transparency
    // becomes 0x80000000 + 0 in the pattern word. Without a defined transparency the style reports
    // 255.
    struct Case {
        const char* what;
        std::uint32_t version;
        StyleBits bits;
        std::uint32_t patternWord;
        std::int32_t colorWord;
        std::uint8_t transparency;
        std::uint8_t secondByte;
    } cases[] = {
        {"pattern 0 is the continuous line", 8137, {false, 0, false, 0, false, 0}, 0, -1, 255, 9},
        {"pattern 0 with is-vpicture is still line pattern 0", 8137, {true, 0, false, 0, false, 0}, 0, -1, 255, 9},
        {"a picture index is stored minus 1", 8137, {true, 3, false, 7, false, 0}, 0x40000002u, 6, 255, 9},
        {"a pattern index is stored minus 1", 8137, {false, 11, true, 2, false, 0}, 10, int(0x80000001u), 255, 9},
        {"transparency defined", 8137, {false, 1, false, 1, true, 76}, 0x80000000u, 0, 76, 9},
        {"7031 reads the additional bytes", 7031, {false, 1, false, 1, false, 0}, 0, 0, 255, 9},
        {"7030 has none", 7030, {false, 1, false, 1, false, 0}, 0, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestWriter w;
        WriteStyle(w, c.version, c.bits);
        // Three marker bits directly after the style. A style read that stops early or runs on
        // would leave the stream elsewhere, and the 3-bit read below would then normally not
        // return 5.
        w.WriteBits(0x5, 3);
        HeadReader in(w, c.version);
        KvHandleT<KvCategory1LineStyle> style(new KvCategory1LineStyle());
        ASSERT_EQ(style->Read(in.reader), 1);
        EXPECT_EQ(style->GetWidth(), 0.5f);
        EXPECT_EQ(style->GetPatternWord(), c.patternWord);
        EXPECT_EQ(style->GetColorWord(), c.colorWord);
        EXPECT_EQ(style->GetTransparency(), c.transparency);
        EXPECT_EQ(style->GetAdditionalBytes()[0], 0);
        EXPECT_EQ(style->GetAdditionalBytes()[1], c.secondByte);
        EXPECT_EQ(std::u16string(style->GetName()), u"Style");
        std::uint32_t next = 0;
        ASSERT_TRUE(in.reader.ReadBits(3, next));
        EXPECT_EQ(next, 0x5u) << "the style read exactly its bits";
        // Reading also enters the style in the context's entity index, under type 701 and the
        // unique identifier 1 that WriteStyle passes to WriteBase. The lookup has to return this
        // very object, not an equal one.
        EXPECT_EQ(in.context.GetEntityIndex().Find(701, 1), style.Get());
    }
}

// Each case feeds one reader a stream that breaks off or names an unknown type, and expects the
// answer 0 rather than a partial success. The last case is the counterpart: a count of 0 is a
// valid list and answers 1.
TEST(KvGraphicsReadTest, ListsAndPatternsFailOnBadCounts) {
    struct Case {
        const char* what;
        std::function<void(PrcTestWriter&)> write;
        std::function<int(KvDeserialization&)> read;
        int answer;
    } cases[] = {
        {"a style list longer than its section", [](PrcTestWriter& w) { w.WriteUnsignedInteger(5000000); },
         [](KvDeserialization& r) { return KvCategory1LineStyles().Read(r); }, 0},
        {"a style list ended early",
         [](PrcTestWriter& w) {
             // Two styles are announced but one is written. The first entry is complete, so the
             // failure has to come from the attempt to read the second.
             w.WriteUnsignedInteger(2);
             w.WriteUnsignedInteger(701);
             WriteStyle(w, 8137, {false, 0, false, 0, false, 0});
         },
         [](KvDeserialization& r) { return KvCategory1LineStyles().Read(r); }, 0},
        {"a list entry of a type the schema does not know",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(999);
         },
         [](KvDeserialization& r) { return KvCategory1LineStyles().Read(r); }, 0},
        {"dash lengths longer than the section",
         [](PrcTestWriter& w) {
             // The base is written in full so that the read gets as far as the number of dash
             // lengths, which is then far larger than the bytes that follow.
             WriteBase(w, "Dash", 8137, 2);
             w.WriteUnsignedInteger(0x7FFFFFFF);
         },
         [](KvDeserialization& r) { return KvHandleT<KvLinePattern>(new KvLinePattern())->Read(r); }, 0},
        {"a material of a type the schema does not know", [](PrcTestWriter& w) { w.WriteUnsignedInteger(711); },
         [](KvDeserialization& r) {
             KvHandleT<KvMaterial> material;
             return ReadMaterial(r, material);
         },
         0},
        {"an empty style list", [](PrcTestWriter& w) { w.WriteUnsignedInteger(0); },
         [](KvDeserialization& r) { return KvCategory1LineStyles().Read(r); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestWriter w;
        c.write(w);
        HeadReader in(w, 8137);
        EXPECT_EQ(c.read(in.reader), c.answer);
        // The reader's status runs opposite to the answer: 0 after a success, 1 after a failure.
        // Both are checked, since a caller may look at either.
        EXPECT_EQ(in.reader.GetStatus(), c.answer ? 0u : 1u);
    }
}

TEST(KvGraphicsReadTest, ColoursMaterialsAndPatterns) {
    PrcTestWriter w;
    // A colour of 8137, one of 5285 with its dropped Integer.
    for (int i = 0; i < 2; ++i) {
        w.WriteDouble(0.25);
        w.WriteDouble(0.5);
        w.WriteDouble(1.0);
    }
    // Belongs to the second colour only. In the 5285 form an Integer follows the three components.
    // Were it not consumed, the material type 702 would be read from the wrong place.
    w.WriteInteger(-5);
    // A generic material entry.
    w.WriteUnsignedInteger(702);
    WriteBase(w, "Gold", 8137, 4);
    // Ambient, diffuse, emissive and specular colour index in stored form, each one higher than in
    // memory: 0, 4, 7, 10 are read as -1, 3, 6, 9.
    for (std::uint32_t index : {0u, 4u, 7u, 10u})
        w.WriteUnsignedInteger(index);
    // Shininess comes first and the four alphas after it. The diffuse alpha is the third value,
    // 0.5, and the specular alpha the fifth, 0.125. All five are exact in binary, so the float
    // comparisons below can use plain equality.
    for (double value : {0.75, 1.0, 0.5, 0.25, 0.125})
        w.WriteDouble(value);
    // A line pattern.
    WriteBase(w, "Dash", 8137, 5);
    w.WriteUnsignedInteger(3);
    for (double length : {4.0, 1.5, 0.5})
        w.WriteDouble(length);
    w.WriteDouble(0.25);
    w.WriteBoolean(true);
    HeadReader in(w, 8137);

    KvRgbColor color;
    ASSERT_EQ(color.Read(in.reader), 1);
    // The version is switched in the middle of the stream, so that the second colour is read in
    // its older form. It has to go back to 8137 before the material, whose base was written with
    // the two identifiers that exist from 7043 on.
    in.context.GetVersionRecord().authoring = 5285;
    KvRgbColor old;
    ASSERT_EQ(old.Read(in.reader), 1);
    EXPECT_EQ(old.b, 1.0f);
    in.context.GetVersionRecord().authoring = 8137;

    KvHandleT<KvMaterial> material;
    ASSERT_EQ(ReadMaterial(in.reader, material), 1);
    ASSERT_TRUE(material);
    // The class is checked before the static_cast below, which does no check of its own.
    // ReadMaterial picks the class from the type number in the stream, here 702.
    ASSERT_EQ(material->GetClassId(), KvMaterialGeneric::kClassId);
    const auto& generic = static_cast<const KvMaterialGeneric&>(*material);
    EXPECT_EQ(generic.GetAmbientIndex(), -1);
    EXPECT_EQ(generic.GetDiffuseIndex(), 3);
    EXPECT_EQ(generic.GetEmissiveIndex(), 6);
    EXPECT_EQ(generic.GetSpecularIndex(), 9);
    EXPECT_EQ(generic.GetShininess(), 0.75f);
    EXPECT_EQ(generic.GetDiffuseAlpha(), 0.5f);
    EXPECT_EQ(generic.GetSpecularAlpha(), 0.125f);
    EXPECT_EQ(std::u16string(generic.GetName()), u"Gold");

    KvHandleT<KvLinePattern> pattern(new KvLinePattern());
    ASSERT_EQ(pattern->Read(in.reader), 1);
    EXPECT_EQ(std::vector<float>(pattern->GetLengths().begin(), pattern->GetLengths().end()),
              (std::vector<float>{4, 1.5f, 0.5f}));
    EXPECT_EQ(pattern->GetPhase(), 0.25f);
    EXPECT_EQ(pattern->IsRealLength(), 1);
    EXPECT_EQ(in.reader.GetStatus(), 0u);
}

TEST(KvGraphicsReadTest, OlderRecordForms) {
    // The older records refer to patterns by dash lengths or by an index into the session's table,
    // so the result depends on what the session holds. The reset gives the cases a known starting
    // point whichever tests ran before.
    GetStepSession().Reset();
    struct Case {
        const char* what;
        std::uint32_t version;
        std::function<void(PrcTestWriter&)> write;
        std::int32_t colorWord;
        std::vector<float> dashes; // the lengths of the style's line pattern
        std::uint8_t transparency;
    } cases[] = {
        {"5072: dash lengths found in the session, a colour counted in colours",
         5072,
         [](PrcTestWriter& w) {
             // Two dash lengths and then colour 2. This form counts whole colours, while the
             // colour word counts single components, so 2 becomes 2 * 3 = 6.
             w.WriteUnsignedInteger(2);
             w.WriteDouble(1.0);
             w.WriteDouble(1.0);
             w.WriteInteger(2);
         },
         6,
         {1, 1},
         255},
        {"5073: a material index as read",
         5073,
         [](PrcTestWriter& w) {
             // No dash lengths, then index 2 with the material flag set. Unlike the newer form
             // nothing is subtracted, and a material index is not multiplied by 3, so the word is
             // 0x80000000 + 2.
             w.WriteUnsignedInteger(0);
             w.WriteInteger(2);
             w.WriteBoolean(true);
         },
         int(0x80000002u),
         {},
         255},
        {"5286: pattern index 4, a colour index as read, the transparency",
         5286,
         [](PrcTestWriter& w) {
             // This form has an index in place of dash lengths. Index 4 leads to a pattern of six
             // lengths that the test never adds itself, so it has to come from the session after
             // its reset. The colour index 9 already counts components and stays 9.
             w.WriteInteger(4);
             w.WriteInteger(9);
             w.WriteBoolean(false);
             w.WriteBoolean(true);
             w.WriteCharacter(30);
         },
         9,
         {7, 1, 1, 1, 1, 1},
         30},
        {"no colour stays none",
         5072,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(0);
             // The value -1 has to be recognised before the conversion from colours to components,
             // which would otherwise turn it into -3.
             w.WriteInteger(-1);
         },
         -1,
         {},
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestWriter w;
        // Every case shares this start: a list of one style, then its width of 2.0. The case adds
        // the rest in the form of its version.
        w.WriteUnsignedInteger(1);
        w.WriteDouble(2.0);
        c.write(w);
        HeadReader in(w, c.version);
        KvCategory1LineStyles list;
        ASSERT_EQ(list.ReadLegacy(in.reader), 1);
        ASSERT_EQ(list.GetCount(), 1u);
        const KvCategory1LineStyle& style = list.GetAt(0);
        EXPECT_EQ(style.GetWidth(), 2.0f);
        EXPECT_EQ(style.GetColorWord(), c.colorWord);
        const KvgArrayOfFloat& lengths = style.GetLinePattern().GetLengths();
        EXPECT_EQ(std::vector<float>(lengths.begin(), lengths.end()), c.dashes);
        EXPECT_EQ(style.GetTransparency(), c.transparency);
    }
}

TEST(KvGraphicsReadTest, OlderMaterialRecords) {
    for (std::uint32_t version : {5285u, 5286u}) {
        SCOPED_TRACE(version);
        PrcTestWriter w;
        // The name is present from 5286 on. Both versions are run because a reader that looked for
        // it in 5285 would take the index bits for a string.
        if (version >= 5286)
            w.WriteString("Brass");
        for (std::int32_t index : {0, 3, -1, 6})
            w.WriteInteger(index);
        for (double value : {0.5, 1.0, 0.25, 1.0, 1.0})
            w.WriteDouble(value);
        // Taken before the stream goes to the reader, so that it counts just the record's own
        // bits. The comparison with Consumed at the end then shows that nothing was left over or
        // read beyond it.
        const std::uint64_t bits = w.GetBitCount();
        HeadReader in(w, version);
        KvHandleT<KvMaterialGeneric> material(new KvMaterialGeneric());
        ASSERT_EQ(material->ReadLegacy(in.reader), 1);
        EXPECT_EQ(material->HasName(), version >= 5286);
        EXPECT_EQ(material->GetAmbientIndex(), 0) << "indices as stored";
        EXPECT_EQ(material->GetEmissiveIndex(), -1);
        EXPECT_EQ(material->GetSpecularIndex(), 6);
        EXPECT_EQ(material->GetDiffuseAlpha(), 0.25f);
        EXPECT_EQ(in.Consumed(), bits);
    }
}

// The globals of asy_materials_transparency.prc read in their order, as far as the line styles (the file has no
// pictures, texture definitions or fonts).
TEST(KvGraphicsReadTest, GlobalsOfACorpusFile) {
    std::vector<KvRgbColor> colors;
    std::vector<KvHandleT<KvMaterial>> materials;
    std::vector<KvHandleT<KvLinePattern>> patterns;
    KvCategory1LineStyles styles;
    // Runs as a callback during the load and fills the tables above by reference. It returns false
    // at the first read that fails or the first count it can't handle. Lists it has no reader for
    // have to be empty, because it could not step over their entries to reach the next list.
    auto globals = [&](KvDeserialization& reader) {
        std::uint32_t count = 0;
        double tolerance = 0;
        KvString font;
        if (!reader.ReadUnsignedInteger(count) || count != 0 || !reader.ReadDouble(tolerance) ||
            !reader.ReadDouble(tolerance) || !reader.ReadString(font) || !reader.ReadUnsignedInteger(count) ||
            count != 0 || !reader.ReadUnsignedInteger(count))
            return false;
        colors.resize(count);
        for (KvRgbColor& color : colors) {
            if (!color.Read(reader))
                return false;
        }
        std::uint32_t pictures = 1, definitions = 1;
        if (!reader.ReadUnsignedInteger(pictures) || pictures != 0 || !reader.ReadUnsignedInteger(definitions) ||
            definitions != 0 || !reader.ReadUnsignedInteger(count))
            return false;
        materials.resize(count);
        for (KvHandleT<KvMaterial>& material : materials) {
            if (!ReadMaterial(reader, material))
                return false;
        }
        if (!reader.ReadUnsignedInteger(count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t type = 0;
            patterns.emplace_back(new KvLinePattern());
            // A pattern entry starts with its type number, which has to be consumed before
            // KvLinePattern::Read. Materials need no such step here, as ReadMaterial reads the
            // type itself.
            if (!reader.ReadUnsignedInteger(type) || type != 721 || !patterns.back()->Read(reader))
                return false;
        }
        return styles.Read(reader) == 1;
    };
    // Reads into the globals content, then passes the rest of the section.
    struct GlobalsReaders : PassingSectionReaders {
        std::function<bool(KvDeserialization&)> read;
        bool ok = false;
        [[nodiscard]] KvSectionRead ReadGlobalsContent(KvFileStructureGlobals& section,
                                                       KvDeserialization& reader) override {
            // The base method is called only after a successful read, since it continues from
            // where the callback left the stream. After a failure that place is unknown, so the
            // section is reported as failed.
            ok = read(reader);
            return ok ? PassingSectionReaders::ReadGlobalsContent(section, reader) : KvSectionRead::kFailed;
        }
    } readers;
    readers.read = globals;
    ModelFileReadOptions options;
    options.readers = &readers;
    ModelFileReadResult read =
        ReadModelFileBytes(ReadWholeFile(FindCorpusFile("asy_materials_transparency.prc")), options);
    // Nothing below means anything unless the callback ran to its end. The flag starts as false,
    // so a load that never reached the globals stops here too.
    ASSERT_TRUE(readers.ok);
    EXPECT_EQ(readers.log.front(), "globals");

    EXPECT_EQ(colors.size(), 9u);
    // Colour indices count components, three to a colour, and are therefore multiples of 3. The
    // highest, 24 = 8 * 3, is the start of the last of the nine colours.
    struct Expected {
        std::int32_t ambient, diffuse, emissive, specular;
        float shininess, alpha;
    } expected[] = {
        {0, 3, 6, 9, 0.9f, 1}, {0, 12, 0, 15, 0.2f, 0.5f}, {0, 18, 0, 15, 0.7f, 0.3f}, {0, 21, 24, 15, 0.7f, 1}};
    ASSERT_EQ(materials.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(materials[i]);
        ASSERT_EQ(materials[i]->GetClassId(), KvMaterialGeneric::kClassId);
        const auto& m = static_cast<const KvMaterialGeneric&>(*materials[i]);
        EXPECT_EQ(m.GetAmbientIndex(), expected[i].ambient);
        EXPECT_EQ(m.GetDiffuseIndex(), expected[i].diffuse);
        EXPECT_EQ(m.GetEmissiveIndex(), expected[i].emissive);
        EXPECT_EQ(m.GetSpecularIndex(), expected[i].specular);
        EXPECT_FLOAT_EQ(m.GetShininess(), expected[i].shininess);
        EXPECT_FLOAT_EQ(m.GetAmbientAlpha(), expected[i].alpha);
        EXPECT_FLOAT_EQ(m.GetDiffuseAlpha(), expected[i].alpha);
        EXPECT_EQ(m.GetEmissiveAlpha(), 1.0f);
        EXPECT_EQ(m.GetSpecularAlpha(), 1.0f);
    }
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(patterns[0]->GetLengths().GetCount(), 0u);
    ASSERT_EQ(styles.GetCount(), 4u);
    // Style i uses material i, and its transparency runs parallel to that material's alpha: 1 goes
    // with 255, 0.5 with 128 and 0.3 with 76. In this file 255 also means that no transparency was
    // defined.
    const std::uint8_t transparency[] = {255, 128, 76, 255};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const KvCategory1LineStyle& style = styles.GetAt(i);
        EXPECT_TRUE(styles.HoldsStyle(i));
        EXPECT_EQ(style.GetWidth(), 0.0f);
        EXPECT_EQ(style.GetMaterialIndex(), i);
        EXPECT_EQ(style.GetTransparency(), transparency[i]);
        EXPECT_EQ(style.IsTransparencyDefined(), transparency[i] != 255);
    }
}

} // namespace

namespace {

// Style references name session styles through the table the globals fill; the shortcut copies the record of the
// current section only.
TEST(KvGraphicsReadTest, GraphicsRecordsNameSessionStyles) {
    KvStepSession& session = GetStepSession();
    session.Reset();
    KvCategory1LineStyle thick;
    thick.SetWidth(3.0f);
    // The default style goes in first and takes id 0, so the thick one gets 1. File index and
    // session id then differ, and a reader that skipped the table would be noticed.
    session.GetLineStyles().FindOrAdd(KvCategory1LineStyle(), nullptr);
    const std::uint16_t thickId = session.GetLineStyles().FindOrAdd(thick, nullptr);
    ASSERT_EQ(thickId, 1);

    PrcTestWriter w;
    // Layer and style are stored plus 1. Layer 65537 becomes 65536, which does not fit into 16
    // bits and wraps to 0, and style 1 becomes entry 0 of the table.
    WriteGraphics(w, 65537, 1, 0x0005);
    w.WriteBoolean(true);
    WriteGraphics(w, 2, 2, 0x0001);
    WriteGraphics(w, 2, 3, 0x0001);
    w.WriteBoolean(true);
    HeadReader in(w, 8137);
    // Maps file style indices to session ids. Stored style 2 reaches entry 1, which is all ones
    // and gives 0xFFFF. Stored style 3 would be entry 2, past the end, and gives 0xFFFF as well.
    in.context.GetLineStyleTable() = {thickId, 0xFFFFFFFFu};

    struct Expected {
        const char* what;
        std::uint16_t layer, style, behaviour;
    } expected[] = {
        {"layer 65537 wraps to 0; file style 1 is the session's thick style", 0, thickId, 0x0005},
        {"the shortcut repeats it", 0, thickId, 0x0005},
        {"an entry of -1 names no style", 1, 0xFFFF, 0x0001},
        {"past the table, no style", 1, 0xFFFF, 0x0001},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.what);
        KvGraphicsRecord g;
        ASSERT_EQ(in.reader.ReadGraphics(g), 1);
        EXPECT_EQ(g.layer, e.layer);
        EXPECT_EQ(g.style, e.style);
        EXPECT_EQ(g.behaviour, e.behaviour);
    }
    EXPECT_EQ(session.GetLineStyles().GetAt(thickId).GetWidth(), 3.0f);
    // Forgets the last graphics record while the bits read on from the same place. Without it the
    // final shortcut would repeat layer 1. With it the record gets the starting values: 0xFFFF for
    // layer and style, and behaviour 1.
    in.reader.ResetStream();
    KvGraphicsRecord g;
    ASSERT_EQ(in.reader.ReadGraphics(g), 1) << "the shortcut at the start of the next section";
    EXPECT_EQ(g.layer, 0xFFFF);
    EXPECT_EQ(g.style, 0xFFFF);
    EXPECT_EQ(g.behaviour, 1);
    // Takes the two added styles out of the shared session again, so that later tests don't find
    // ids already in use.
    session.Reset();
}

} // namespace
