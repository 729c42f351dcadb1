// The font table against the scripted engine: family lookup, styles, size slots, engine fonts, measures, renders.
#include "fonts/KvFontManager.h"

#include "FakeVectorFontEngine.h"
#include "KvKernel/base/KvgExceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Name(const KvString& s) {
    return FakeEngineUtf8(s.GetText());
}

class KvFontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine().Reset();
        KvFontManager::Create();
    }
    void TearDown() override { KvFontManager::Destroy(); }

    static FakeVectorFontEngine& Engine() { return FakeVectorFontEngine::Get(); }

    // Families with one regular face each, named "<family> Regular".
    static void AddPlainFamilies(const std::vector<std::u16string>& names) {
        for (const std::u16string& n : names)
            Engine().AddFamily(n, {{n + u" Regular", 0}});
    }

    static std::vector<std::string> Load() {
        KvgArrayOfString names;
        KvFontManager::LoadFamilies(0x0409, names);
        std::vector<std::string> out;
        for (const KvString& n : names)
            out.push_back(Name(n));
        return out;
    }

    static KvFontHandle Find(const char16_t* family, std::uint16_t size, std::uint8_t attributes) {
        KvFontHandle h;
        EXPECT_TRUE(KvFontManager::FindFont(KvString(family), size, attributes, h)) << FakeEngineUtf8(family);
        return h;
    }
};

} // namespace

TEST_F(KvFontManagerTest, FamilyLookupCases) {
    struct Case {
        std::vector<std::u16string> families;
        const char16_t* defaultFamily;
        const char16_t* request;
        const char* found;
    } cases[] = {
        // The suffix kind decides between families of one stem, whatever their order.
        {{u"Helvetica", u"Helvetica (ps)"}, nullptr, u"Helvetica (ps)", "Helvetica (ps)"},
        {{u"Helvetica (ps)", u"Helvetica"}, nullptr, u"Helvetica", "Helvetica"},
        // No family of the same kind: the last of the same stem.
        {{u"Gill (font)", u"Gill (ps)", u"Zapf"}, nullptr, u"Gill", "Gill (ps)"},
        {{u"Arial", u"Courier"}, nullptr, u"Courier (fnx)", "Courier"},
        // The suffix is cut from its first occurrence to the end.
        {{u"Arial", u"Times"}, nullptr, u"Times (ps) Bold", "Times"},
        // Names compare with case counting; not found, the default family, else family 0.
        {{u"Arial", u"Courier"}, nullptr, u"courier", "Arial"},
        {{u"Arial", u"Courier"}, u"Courier", u"Unknown", "Courier"},
        {{u"Arial", u"Courier"}, u"Missing", u"Unknown", "Arial"},
        {{u"Arial", u"Courier"}, u"Courier", u"", "Courier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FakeEngineUtf8(c.request));
        KvFontManager::ClearFamilies();
        Engine().Reset();
        AddPlainFamilies(c.families);
        Load();
        KvFontManager::SetDefaultFamily(KvString(c.defaultFamily ? c.defaultFamily : u""));
        const KvFontHandle h = Find(c.request, 12, 0);
        EXPECT_EQ(Name(KvFontManager::GetFamily(h).name), c.found);
    }
}

TEST_F(KvFontManagerTest, FamiliesAreSortedWithoutRegardToCaseAndLoadedOncePerImport) {
    AddPlainFamilies({u"Courier", u"arial", u"Bodoni"});
    EXPECT_EQ(Load(), (std::vector<std::string>{"arial", "Bodoni", "Courier"}));
    EXPECT_EQ(Engine().Calls().front(), "vf_GetFontFamilyStructs 1033 -> 3");

    // Loaded already: the engine is not asked again, the names are given again.
    Engine().ClearCalls();
    EXPECT_EQ(Load().size(), 3u);
    EXPECT_FALSE(Engine().Called("vf_GetFontFamilyStructs"));

    // The end of an import clears the list: engine fonts are destroyed and the next import asks again.
    const KvFontHandle h = Find(u"Bodoni", 12, 0);
    KvFontManager::MeasureText(h, u"a");
    KvFontManager::ClearFamilies();
    EXPECT_TRUE(Engine().Called("vf_Destroy 1"));
    EXPECT_FALSE(KvFontManager::IsValid(h));
    Engine().ClearCalls();
    Load();
    EXPECT_TRUE(Engine().Called("vf_GetFontFamilyStructs"));

    // The table's end ends the engine's instance.
    KvFontManager::Destroy();
    EXPECT_EQ(Engine().Calls().back(), "vf_EndInstance");
    EXPECT_EQ(KvFontManager::GetInstance(), nullptr);
}

TEST_F(KvFontManagerTest, AnEngineWithoutFamiliesFindsNothing) {
    Engine().AnswerNullRecords(3);
    EXPECT_TRUE(Load().empty());
    KvFontHandle h;
    h.family = 7;
    EXPECT_FALSE(KvFontManager::FindFont(KvString(u"Arial"), 12, 0, h));
    EXPECT_EQ(h.family, 7);
    EXPECT_EQ(KvFontManager::MeasureText(KvFontHandle(), u"abc"), 0.0f);
    EXPECT_THROW(KvFontManager::GetFamily(KvFontHandle()), KvStrongAssertFailed);
}

TEST_F(KvFontManagerTest, SymbolFamilyAndDefaultFamily) {
    Engine().AddFamily(u"Selvane Pro", {{u"Selvane Pro", 0}, {u"Selvane Pro Bold", 2}});
    Engine().AddFamily(u"ovk symbols", {{u"Symbol Face", 0}, {u"Symbol Bold", 2}});
    Load();
    // The symbol family (name compared without regard to case) fills every empty face with its first one.
    const KvFontHandle symbol = KvFontManager::GetInstance()->GetSymbolHandle();
    ASSERT_TRUE(KvFontManager::IsValid(symbol));
    EXPECT_TRUE(KvFontManager::IsSymbolFont(symbol));
    EXPECT_EQ(KvFontManager::GetPointSize(symbol), 10);
    const KvFontManager::FamilyEntry& family = KvFontManager::GetFamily(symbol);
    EXPECT_EQ(Name(family.name), "ovk symbols");
    const char* faces[] = {"Symbol Face", "Symbol Face", "Symbol Bold", "Symbol Face"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Name(family.faceNames[k]), faces[k]) << k;

    // The default family's regular face becomes the engine's default font.
    KvFontManager::SetDefaultFamily(KvString(u"SELVANE PRO"));
    EXPECT_EQ(Engine().Calls().back(), "SetDefaultFont Selvane Pro 0");
    Engine().ClearCalls();
    KvFontManager::SetDefaultFamily(KvString(u"Nowhere"));
    EXPECT_TRUE(Engine().Calls().empty());
}

TEST_F(KvFontManagerTest, StylesAndSizeSlots) {
    Engine().AddFamily(u"Solo", {{u"Solo Regular", 0}});
    Engine().AddFamily(u"Duo", {{u"Duo Regular", 0}, {u"Duo Bold", 2}});
    Load();

    // Bold italic without such a face: a kind-3 style made in software from the regular face at the wanted size.
    const KvFontHandle soloBi = Find(u"Solo", 12, 0x06);
    EXPECT_TRUE(KvFontManager::IsBold(soloBi));
    EXPECT_TRUE(KvFontManager::IsItalic(soloBi));
    EXPECT_TRUE(KvFontManager::IsSoftwareStyle(soloBi));
    EXPECT_EQ(KvFontManager::GetFamily(soloBi).styles[soloBi.style].kind, 3u);
    EXPECT_EQ(KvFontManager::GetAttributeByte(soloBi), 0x07);
    Engine().ClearCalls();
    // Advance 0.6 x 12 per character, scale 1 / (0.5 x 12).
    EXPECT_FLOAT_EQ(KvFontManager::MeasureText(soloBi, u"ab"), 2.4f);
    EXPECT_EQ(Engine().Calls(),
              (std::vector<std::string>{"vf_GetVectorFont Solo Regular 12 -> 1", "vf_SetBoldSoftware 1 1",
                                        "vf_SetItalicSoftware 1 1", "vf_GetAdvance 1 ab"}));
    EXPECT_FLOAT_EQ(KvFontManager::GetAscent(soloBi), 9.0f);
    EXPECT_FLOAT_EQ(KvFontManager::GetDescent(soloBi), 3.0f);

    // A face of the wanted kind: no software style.
    Engine().ClearCalls();
    const KvFontHandle duoBold = Find(u"Duo", 12, 0x02);
    EXPECT_FALSE(KvFontManager::IsSoftwareStyle(duoBold));
    KvFontManager::MeasureText(duoBold, u"a");
    EXPECT_EQ(Engine().Calls().front(), "vf_GetVectorFont Duo Bold 12 -> 2");
    EXPECT_FALSE(Engine().Called("vf_SetBoldSoftware"));
    // Italic alone: the first face there is, slanted by the engine.
    Engine().ClearCalls();
    const KvFontHandle duoItalic = Find(u"Duo", 12, 0x04);
    KvFontManager::MeasureText(duoItalic, u"a");
    EXPECT_EQ(Engine().Calls()[0], "vf_GetVectorFont Duo Regular 12 -> 3");
    EXPECT_EQ(Engine().Calls()[1], "vf_SetItalicSoftware 3 1");

    // Size 0 is 10 points; two requests of one size share one slot (and its engine font).
    const KvFontHandle ten = Find(u"Duo", 0, 0);
    EXPECT_EQ(KvFontManager::GetPointSize(ten), 10);
    const KvFontHandle a = Find(u"Duo", 12, 0);
    const KvFontHandle b = Find(u"Duo", 12, 0);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(KvFontManager::GetFamily(a).styles[a.style].sizes.size(), 2u);
    Engine().ClearCalls();
    KvFontManager::MeasureText(a, u"a");
    KvFontManager::MeasureText(b, u"a");
    EXPECT_EQ(Engine().Calls().size(), 3u); // one load, two advances

    // The requested attribute bits 0x08, 0x10 and 0x20 are kept; bold, italic and the others are not flags.
    EXPECT_EQ(Find(u"Duo", 12, 0xFE).flags, 0x39u);
}

TEST_F(KvFontManagerTest, MeasuresNeedAValidHandleAndAnEngineFont) {
    Engine().AddFamily(u"Solo", {{u"Solo Regular", 0}});
    Engine().AddFamily(u"Faceless", {});
    Load();
    KvFontHandle h = Find(u"Solo", 20, 0);
    float advance = -1, ascent = -1;
    // Not loaded yet: the renderer and the box measure use only a loaded font.
    KvFontManager::MeasureAdvanceAndAscent(h, u"abc", advance, ascent);
    EXPECT_EQ(advance, 0.0f);
    EXPECT_EQ(KvFontManager::GetScalePixel(h), 0.0f);
    VfRenderOutput out = {};
    EXPECT_EQ(KvFontManager::RenderText(h, u"abc", out, nullptr), 0);
    EXPECT_EQ(out.vertices, nullptr);

    int flag = 5;
    EXPECT_FLOAT_EQ(KvFontManager::MeasureText(h, u"abc", &flag), 3.6f);
    EXPECT_EQ(flag, 0);
    KvFontManager::MeasureAdvanceAndAscent(h, u"abc", advance, ascent);
    EXPECT_FLOAT_EQ(advance, 36.0f); // engine units, not scaled
    EXPECT_FLOAT_EQ(ascent, 15.0f);
    KvFontManager::MeasureAdvanceAndAscent(h, u"", advance, ascent);
    EXPECT_EQ(advance, 0.0f);
    EXPECT_FLOAT_EQ(KvFontManager::GetScale(h), 0.1f);

    // Indices outside the lists measure nothing.
    KvFontHandle bad = h;
    bad.size = 4;
    EXPECT_FALSE(KvFontManager::IsValid(bad));
    EXPECT_EQ(KvFontManager::MeasureText(bad, u"abc"), 0.0f);
    EXPECT_EQ(KvFontManager::GetScale(bad), 0.0f);
    EXPECT_EQ(KvFontManager::GetAttributeByte(bad), 0x01);

    // A family without faces lists nothing of its own and so falls back to family 0.
    EXPECT_EQ(Name(KvFontManager::GetFamily(Find(u"Faceless", 12, 0)).name), "Solo");
}

TEST_F(KvFontManagerTest, RenderParametersByteForByte) {
    Engine().AddFamily(u"Solo", {{u"Solo Regular", 0}});
    Load();
    KvFontHandle h = Find(u"Solo", 12, 0x28);
    ASSERT_EQ(h.flags & 0xFF, 0x29u);
    KvFontManager::MeasureText(h, u"a");

    // The pair (first, second): the second goes to offset 8, the first to offset 12.
    const float sizes[2] = {4.0f, 2.5f};
    VfRenderOutput out = {};
    EXPECT_EQ(KvFontManager::RenderText(h, u"xy", out, sizes), 1);
    EXPECT_EQ(out.vertexCount, 6);
    std::free(out.vertices);
    std::free(out.indices);

    unsigned char expected[28] = {};
    const std::uint32_t pointSize = 12, flags = 3;
    const float second = 2.5f, first = 4.0f, scale = 1.0f / 6.0f, scalePixel = 2.0f;
    const std::uint16_t id = 1;
    std::memcpy(expected + 0, &pointSize, 4);
    std::memcpy(expected + 4, &flags, 4);
    std::memcpy(expected + 8, &second, 4);
    std::memcpy(expected + 12, &first, 4);
    std::memcpy(expected + 16, &scale, 4);
    std::memcpy(expected + 20, &scalePixel, 4);
    std::memcpy(expected + 24, &id, 2);
    EXPECT_EQ(std::memcmp(&Engine().LastRenderParams(), expected, 28), 0);

    // Render flags from the flag byte: 0x08 -> 1, 0x20 -> 2, 0x10 -> 4, 0x80 -> 8; no sizes give -1 and -1.
    const std::pair<std::uint8_t, std::uint32_t> flagCases[] = {{0x01, 0}, {0x11, 4}, {0x81, 8}, {0xBF, 15}};
    for (const auto& [byte, renderFlags] : flagCases) {
        h.SetStyleFlags(byte);
        VfRenderOutput o = {};
        KvFontManager::RenderText(h, u"", o, nullptr);
        EXPECT_EQ(Engine().LastRenderParams().flags, renderFlags) << int(byte);
        EXPECT_EQ(Engine().LastRenderParams().sizeValue8, -1.0f);
        EXPECT_EQ(Engine().LastRenderParams().height, -1.0f);
    }
}
