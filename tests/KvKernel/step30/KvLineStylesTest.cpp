/*
 * Checks how a line style packs its pattern, colour and transparency, how line patterns are
 * compared and found, and how styles are merged into a table. A style names its colour or material
 * and its line pattern by index and resolves them through the session's tables, so the fixture
 * resets the session around each test that uses them. Constructing a style from dash lengths can
 * also write to the session, since an unknown pattern is added to its table. The style table is
 * tested on its own up to its index limit.
 */
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvStepSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

KvgArrayOfFloat Floats(std::initializer_list<float> values) {
    KvgArrayOfFloat array;
    for (float v : values)
        array.Append(v);
    return array;
}

std::vector<float> Values(const KvgArrayOfFloat& array) {
    return std::vector<float>(array.begin(), array.end());
}

class KvLineStyleTest : public ::testing::Test {
protected:
    // Patterns and colours added by one test would move the indices that another expects.
    void SetUp() override { GetStepSession().Reset(); }
    void TearDown() override { GetStepSession().Reset(); }
};

TEST_F(KvLineStyleTest, PatternWordColourWordAndTransparency) {
    struct Case {
        const char* what;
        std::function<void(KvCategory1LineStyle&)> change;
        // The low bits hold the index, bit 30 marks a picture and bit 31 a defined transparency:
        // 0x40000003 is picture 3, 0x80000007 is line pattern 7 with transparency defined.
        std::uint32_t patternWord;
        bool vPicture;
        std::uint32_t patternIndex, clamped, vPictureIndex;
        bool transparencyDefined;
        std::uint8_t transparency;
    } cases[] = {
        {"default", [](KvCategory1LineStyle&) {}, 0, false, 0, 0, 0, false, 255},
        {"pattern 25 clamps to 10", [](KvCategory1LineStyle& s) { s.SetLinePatternIndex(25); }, 25, false, 25, 10, 0,
         false, 255},
        {"a vector picture names no line pattern", [](KvCategory1LineStyle& s) { s.SetVPictureIndex(3); }, 0x40000003u,
         true, 0, 0, 3, false, 255},
        {"a line pattern after a picture clears bit 30 and keeps the transparency defined",
         [](KvCategory1LineStyle& s) {
             // Setting 128 first turns on bit 31, so the two index setters after it must each
             // leave that bit in place.
             s.SetTransparency(128);
             s.SetVPictureIndex(3);
             s.SetLinePatternIndex(7);
         },
         0x80000007u, false, 7, 7, 0, true, 128},
        {"transparency 255 stores the byte and leaves bit 31 clear",
         [](KvCategory1LineStyle& s) { s.SetTransparency(255); }, 0, false, 0, 0, 0, false, 255},
        {"transparency 255 leaves bit 31 set",
         [](KvCategory1LineStyle& s) {
             s.SetTransparency(10);
             s.SetTransparency(255);
         },
         0x80000000u, false, 0, 0, 0, true, 255},
        {"defined cleared",
         [](KvCategory1LineStyle& s) {
             s.SetTransparency(10);
             // Only the bit goes; the byte keeps 10, which is why the last column is not 255.
             s.SetTransparencyDefined(false);
         },
         0, false, 0, 0, 0, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvCategory1LineStyle style;
        c.change(style);
        EXPECT_EQ(style.GetPatternWord(), c.patternWord);
        EXPECT_EQ(style.IsVPicture(), c.vPicture);
        EXPECT_EQ(style.GetLinePatternIndex(), c.patternIndex);
        // The limit applies to this accessor: pattern 25 stays 25 in the word and in the plain
        // index, and reads 10 here.
        EXPECT_EQ(style.GetLinePatternIndexClamped(), c.clamped);
        EXPECT_EQ(style.GetVPictureIndex(), c.vPictureIndex);
        EXPECT_EQ(style.IsTransparencyDefined(), c.transparencyDefined);
        EXPECT_EQ(style.GetTransparency(), c.transparency);
    }
}

TEST_F(KvLineStyleTest, ColourOfColourAndMaterialStyles) {
    KvStepSession& session = GetStepSession();
    session.GetColors().FindOrAddColor({1, 0, 0});
    session.GetColors().FindOrAddColor({0, 0.5f, 0});
    // Ambient red at 0 and diffuse green at 3 differ, so a colour index of 3 shows that the
    // diffuse one is reported.
    KvHandleT<KvMaterial> material(new KvMaterialGeneric(0, 3, -1, -1, 0, 1, 1, 1, 1));
    ASSERT_EQ(session.GetMaterials().FindOrAddMaterial(material.Get(), 0, nullptr), 0);

    struct Case {
        const char* what;
        std::function<void(KvCategory1LineStyle&)> set;
        bool isMaterial;
        std::int32_t materialIndex, colorIndex;
        float green;
    } cases[] = {
        {"no colour", [](KvCategory1LineStyle&) {}, false, -1, -1, 0},
        {"a colour", [](KvCategory1LineStyle& s) { s.SetColorIndex(3); }, false, -1, 3, 0.5f},
        {"a colour past the table", [](KvCategory1LineStyle& s) { s.SetColorIndex(6); }, false, -1, 6, 0},
        {"a material reports its diffuse colour", [](KvCategory1LineStyle& s) { s.SetMaterialIndex(0); }, true, 0, 3,
         0.5f},
        {"a material past the table", [](KvCategory1LineStyle& s) { s.SetMaterialIndex(1); }, true, 1, -1, 0},
        {"material none", [](KvCategory1LineStyle& s) { s.SetMaterialIndex(-1); }, false, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvCategory1LineStyle style;
        c.set(style);
        EXPECT_EQ(style.IsMaterial(), c.isMaterial);
        EXPECT_EQ(style.GetMaterialIndex(), c.materialIndex);
        // A plain colour index comes back as stored, even 6 past the table's end, while a material
        // that cannot be found answers -1.
        EXPECT_EQ(style.GetColorIndex(), c.colorIndex);
        const KvRgbColor rgb = style.GetRgbColor();
        EXPECT_EQ(rgb.g, c.green);
        EXPECT_EQ(rgb.b, 0.0f);
    }
    KvCategory1LineStyle materialStyle;
    materialStyle.SetMaterialIndex(0);
    EXPECT_EQ(materialStyle.GetMaterial().Get(), material.Get());
}

TEST_F(KvLineStyleTest, StandardPatternsLeadTheTable) {
    const std::vector<std::vector<float>> standard = {
        {1000000, 0}, {1.5f, 0.5f}, {2, 2},       {3, 1.5f, 0.5f, 1.5f}, {7, 1, 1, 1, 1, 1},
        {1, 1},       {4, 1.5f},    {7, 1, 1, 1}, {0, 1000000},          {0, 0},
    };
    const KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
    // The ten standard patterns have fixed places at the front; the test allows for more behind
    // them.
    ASSERT_GE(patterns.GetCount(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const KvLinePattern& pattern = patterns.GetAt(i);
        EXPECT_EQ(Values(pattern.GetLengths()), standard[i]);
        EXPECT_EQ(pattern.GetPhase(), 0.0f);
        EXPECT_EQ(pattern.IsRealLength(), 0);
        EXPECT_FALSE(pattern.HasName());
        EXPECT_EQ(patterns.GetOrigins(i).GetCount(), 0u);
    }
    // The two dash-length functions give the same lengths as entries 0 and 5, so a style built
    // from them finds a standard pattern.
    EXPECT_EQ(Values(GetSolidDashLengths()), standard[0]);
    EXPECT_EQ(Values(GetDottedDashLengths()), standard[5]);
}

TEST_F(KvLineStyleTest, ValueConstructorFindsItsDashPattern) {
    KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
    // New patterns are numbered from the current count, which has to be read first because the
    // table does not start empty.
    const std::uint32_t before = patterns.GetCount();

    // Lengths {1, 1} match entry 5, so nothing is added. The first two arguments are an index and
    // whether it names a material.
    KvCategory1LineStyle dotted(3, false, GetDottedDashLengths(), 2.0f, 100, true);
    EXPECT_EQ(dotted.GetLinePatternIndex(), 5u);
    EXPECT_EQ(dotted.GetPatternWord(), 0x80000005u) << "bit 31 from the transparency-defined flag";
    EXPECT_EQ(dotted.GetColorWord(), 3);
    EXPECT_EQ(dotted.GetWidth(), 2.0f);
    EXPECT_EQ(dotted.GetTransparency(), 100);
    EXPECT_EQ(patterns.GetCount(), before);

    KvCategory1LineStyle material(2, true, Floats({5, 3, 0.25f}), 1.0f, 200, false);
    EXPECT_EQ(material.GetMaterialIndex(), 2);
    EXPECT_FALSE(material.IsTransparencyDefined()) << "the byte alone does not define it";
    EXPECT_EQ(material.GetLinePatternIndex(), before) << "a new dash pattern is added";
    EXPECT_EQ(Values(material.GetLinePattern().GetLengths()), (std::vector<float>{5, 3, 0.25f}));
    // The same lengths with another colour word reuse the pattern added above, so the count has
    // grown by one in all.
    KvCategory1LineStyle again(-1, true, Floats({5, 3, 0.25f}), 1.0f, 255, false);
    EXPECT_EQ(again.GetLinePatternIndex(), before);
    EXPECT_EQ(again.GetColorWord(), -1) << "no material bit on -1";
    EXPECT_EQ(patterns.GetCount(), before + 1);
}

TEST_F(KvLineStyleTest, LinePatternEquality) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const KvLinePattern a(Floats({1, 2}), 0.5f, 1);
    const KvLinePattern withNan(Floats({1, nan}), 0.5f, 1);
    // A separate copy is needed because an object compares equal to itself even with a NaN in it,
    // while its copy does not.
    const KvLinePattern withNanCopy(withNan);
    struct Case {
        const char* what;
        const KvLinePattern& a;
        KvLinePattern b;
        bool equal;
    } cases[] = {
        {"equal values", a, KvLinePattern(Floats({1, 2}), 0.5f, 1), true},
        {"a length differs", a, KvLinePattern(Floats({1, 2.5f}), 0.5f, 1), false},
        {"one length more", a, KvLinePattern(Floats({1, 2, 0}), 0.5f, 1), false},
        {"phase differs", a, KvLinePattern(Floats({1, 2}), 0.25f, 1), false},
        {"flag differs", a, KvLinePattern(Floats({1, 2}), 0.5f, 0), false},
        {"a NaN equals nothing", withNan, withNanCopy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
        // Both directions are checked, so that a list that is a prefix of the other is caught from
        // either side.
        EXPECT_EQ(c.b.IsEqual(c.a), c.equal);
    }
    EXPECT_TRUE(withNan.IsEqual(withNan)) << "the same object";

    // A NaN pattern is never found again: each merge adds an entry.
    KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
    const std::uint32_t first = patterns.FindOrAdd(withNan, nullptr);
    EXPECT_EQ(patterns.FindOrAdd(withNan, nullptr), first + 1);
}

TEST(KvLineStyleTableTest, StylesEqualByValue) {
    KvCategory1LineStyle a;
    a.SetWidth(2.0f);
    a.SetColorIndex(6);
    KvCategory1LineStyle b(a);
    b.SetName(u"Other");
    b.GetIdentifiers().uniqueId = 9;
    EXPECT_TRUE(a.IsSame(b)) << "name and identifiers take no part";
    const std::uint8_t bytes[3] = {0, 0, 1};
    // Each change leaves one compared value different. 2.0000002 is the next float above 2, so
    // widths are compared without tolerance.
    std::function<void(KvCategory1LineStyle&)> changes[] = {
        [](KvCategory1LineStyle& s) { s.SetWidth(2.0000002f); },
        [](KvCategory1LineStyle& s) { s.SetLinePatternIndex(1); },
        [](KvCategory1LineStyle& s) { s.SetColorIndex(3); },
        [](KvCategory1LineStyle& s) { s.SetTransparencyDefined(true); },
        [](KvCategory1LineStyle& s) {
            s.SetTransparency(254);
            // Clearing the defined bit again leaves the byte, 254 against 255, as the only
            // difference.
            s.SetTransparencyDefined(false);
        },
        [&bytes](KvCategory1LineStyle& s) { s.SetAdditionalBytes(bytes); },
    };
    int i = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(i++);
        // A new copy of a for each change keeps the differences from adding up.
        KvCategory1LineStyle c(a);
        change(c);
        EXPECT_FALSE(a.IsSame(c));
    }
}

TEST(KvLineStyleTableTest, FullTableAddsNoMoreStyles) {
    // Indices are 16 bits and 65535 names no style: the 65536th distinct style must not alias an earlier entry.
    KvCategory1LineStyles table;
    KvCategory1LineStyle style;
    // Widths 0 to 65534 are all exact as floats, so each pass makes a distinct style and the loop
    // fills indices 0 to 65534.
    for (std::uint32_t i = 0; i < 65535; ++i) {
        style.SetWidth(static_cast<float>(i));
        ASSERT_EQ(table.FindOrAdd(style, nullptr), i);
    }
    style.SetWidth(65535.0f);
    // The answer 65535 means that no style was stored, and the count stays put.
    EXPECT_EQ(table.FindOrAdd(style, nullptr), 65535);
    EXPECT_EQ(table.GetCount(), 65535u);
    style.SetWidth(65534.0f);
    EXPECT_EQ(table.FindOrAdd(style, nullptr), 65534) << "the last entry is still found";
    style.SetWidth(0.0f);
    EXPECT_EQ(table.FindOrAdd(style, nullptr), 0);
    // Clearing also restarts the numbering, so the next style is 0 again.
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.FindOrAdd(style, nullptr), 0);
}

} // namespace
