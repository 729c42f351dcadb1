/*
 * Builds small globals sections with a test writer, reads them back and checks how file indices
 * become session indices. GlobalsRead does the round trip, and its accessors go from a file index
 * through the context's table to the object in the session. The session is shared by every read in
 * the process, so tests reset it to keep entries from one read out of the next. Font lookups and
 * warnings are observed by swapping in recording functions, which are put back afterwards.
 */
#include "HeadReader.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvDottingPattern.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSolidPattern.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/serialization/KvGlobalsReader.h"
#include "platform/win/WideFormat.h"
#include "support/PrcGlobalsTestWriter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Table value for a file index that has no session entry. In the colour map it also fills the two
// slots after each colour, because colours are addressed in steps of three.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// A globals section content of version 8137 read into a fresh context; answer is the reader's.
struct GlobalsRead {
    // Writes, then reads at once, so a test only inspects the outcome. The read is not asserted
    // here: a caller checks answer before it trusts the tables.
    explicit GlobalsRead(const PrcTestGlobals& globals) {
        PrcTestWriter w;
        WritePrcGlobalsContent(w, globals);
        in = std::make_unique<HeadReader>(w, 8137);
        answer = ReadGlobalsSectionContent(in->context.GetDescriptor().fileStructure->GetGlobals(), in->reader);
    }
    KvFileStructureContext& Context() { return in->context; }
    std::uint32_t Status() const { return in->reader.GetStatus(); }
    // Takes the index the style had in the file, not its session index. The at() call throws for
    // an index past the table.
    const KvCategory1LineStyle& Style(std::size_t i) {
        return GetStepSession().GetLineStyles().GetAt(int(Context().GetLineStyleTable().at(i)));
    }
    // The entry must have been merged: an unmerged one holds kNone, which would reach GetAt as -1.
    // Tests that expect unmerged materials look at the table instead.
    KvMaterial* Material(std::size_t i) {
        return GetStepSession().GetMaterials().GetAt(int(Context().GetMaterialTable().at(i)));
    }

    // Kept for the life of the object because the context's tables and the reader's status are
    // queried after the constructor has returned.
    std::unique_ptr<HeadReader> in;
    int answer = 0;
};

using Entry = PrcTestGlobals::Entry;

// The first colour is the ambient one; values are indices into the file's colour map, with -1 for
// none. The lambda captures by value because it runs later, when the content is written, and the
// arguments are gone by then.
Entry Generic(std::array<std::int32_t, 4> colours, double shininess, std::uint32_t id = 0) {
    return [=](PrcTestWriter& w) { WriteGenericMaterialEntry(w, colours, shininess, id); };
}
// Both arguments are positions in the file's material list. A next of -1 ends the chain, so such
// an application waits for no other one.
Entry Application(std::int32_t generic, std::int32_t next) {
    return [=](PrcTestWriter& w) { WriteTextureApplicationEntry(w, generic, -1, next); };
}
// The parameter is a reference, but capturing it with [=] copies the style itself. That matters
// because callers pass temporaries that die before the entry is written.
Entry Style(const PrcTestLineStyle& style) {
    return [=](PrcTestWriter& w) { WriteLineStyleEntry(w, style); };
}
// The colour is a colour map index and next a position in the file's fill pattern list; -1 means
// none for either.
Entry Dots(double pitch, std::int32_t colour, std::int32_t next = -1) {
    return [=](PrcTestWriter& w) { WriteDottingEntry(w, pitch, true, colour, next); };
}

// The globals' rules on writer-made sections: shared colours, indices outside their tables, texture applications
// merged in rounds, the chains and picture styles translated once everything is merged, unknown references.
TEST(KvGlobalsRulesTest, MergeAndTranslation) {
    KvStepSession& session = GetStepSession();
    // One scenario: the content to write and the check to run on the result. The checks run in the
    // loop at the end of the test, not where they are defined.
    struct Case {
        const char* what;
        PrcTestGlobals globals;
        std::function<void(GlobalsRead&)> check;
    };
    // These outlive the loop that runs the checks, so the first case's lambda can hold them by
    // reference.
    const std::array<double, 3> red = {1, 0, 0}, green = {0, 1, 0}, blue = {0, 0, 1};
    std::vector<Case> cases;
    {
        Case c{"two file structures with the same red colour share one session colour", {}, {}};
        // Red comes second here and first in the other file, so it sits at map index 3 in one and
        // 0 in the other. Equal session indices then can't come from equal positions.
        c.globals.colours = {green, red};
        c.check = [&](GlobalsRead& first) {
            PrcTestGlobals other;
            other.colours = {red, blue};
            // Read without resetting the session in between: both file structures must meet the
            // same colour table for red to be shared.
            GlobalsRead second(other);
            ASSERT_EQ(second.answer, 1);
            EXPECT_EQ(second.Context().GetColourMap()[0], first.Context().GetColourMap()[3]);
            EXPECT_NE(second.Context().GetColourMap()[3], first.Context().GetColourMap()[0]);
            // Two colours give six slots, of which only 0 and 3 are filled. Those two are compared
            // with themselves because their session values are not fixed; the point is the size
            // and the four empty slots.
            EXPECT_EQ(first.Context().GetColourMap(),
                      (std::vector<std::uint32_t>{first.Context().GetColourMap()[0], kNone, kNone,
                                                  first.Context().GetColourMap()[3], kNone, kNone}));
        };
        cases.push_back(c);
    }
    {
        Case c{"colour indices outside the map name no colour: styles, generic materials, dotting patterns", {}, {}};
        c.globals.colours = {red, blue};
        // Two colours make a map of six slots, so 3 is blue, 6 is the first index past the end,
        // and 30 is far outside. Only the ambient colour should survive.
        c.globals.materials = {Generic({3, 6, -1, 30}, 0.375)};
        // The fields used here are the picture flag, the pattern index, the material flag and the
        // colour or material index. The third style sets the material flag, so its 7 is looked up
        // among the materials, of which there is one.
        c.globals.lineStyles = {Style({0.5, false, 0, false, 6}), Style({0.5, false, 0, false, 3}),
                                Style({0.5, false, 0, true, 7})};
        // The pitches differ so that the two patterns stay distinct entries, one with a lost
        // colour and one with blue.
        c.globals.fillPatterns = {Dots(3.125, 30), Dots(3.25, 3)};
        c.check = [](GlobalsRead& read) {
            const std::uint32_t blueIndex = read.Context().GetColourMap()[3];
            EXPECT_EQ(read.Style(0).GetColorIndex(), -1) << "colour index 3C";
            EXPECT_EQ(read.Style(1).GetColorIndex(), std::int32_t(blueIndex));
            EXPECT_EQ(read.Style(2).GetColorWord(), -1) << "material 7 of 1";
            const auto* generic = static_cast<const KvMaterialGeneric*>(read.Material(0));
            EXPECT_EQ(generic->GetAmbientIndex(), std::int32_t(blueIndex));
            EXPECT_EQ(generic->GetDiffuseIndex(), -1);
            EXPECT_EQ(generic->GetEmissiveIndex(), -1);
            EXPECT_EQ(generic->GetSpecularIndex(), -1);
            KvPatterns& patterns = GetStepSession().GetPatterns();
            EXPECT_EQ(static_cast<KvDottingPattern*>(patterns.GetAt(int(read.Context().GetFillPatternTable()[0])))
                          ->colorIndex,
                      -1);
            EXPECT_EQ(static_cast<KvDottingPattern*>(patterns.GetAt(int(read.Context().GetFillPatternTable()[1])))
                          ->colorIndex,
                      std::int32_t(blueIndex));
        };
        cases.push_back(c);
    }
    {
        // File order: generic 0, application 1 (next 2), application 2, generic 3. Session order: 0, 3, then 2
        // in the first round and 1 in the second.
        Case c{"a texture application naming a later one merges in a later round, its indices translated", {}, {}};
        // The generics differ in shininess so that they stay two entries and so that the value
        // seen through an application tells which generic it uses.
        c.globals.materials = {Generic({-1, -1, -1, -1}, 0.125), Application(3, 2), Application(3, -1),
                               Generic({-1, -1, -1, -1}, 0.625)};
        c.check = [](GlobalsRead& read) {
            const std::vector<std::uint32_t>& table = read.Context().GetMaterialTable();
            // Fatal on purpose, since the next lines index the table without a bounds check.
            ASSERT_EQ(table.size(), 4u);
            EXPECT_EQ(table[3], table[0] + 1);
            EXPECT_EQ(table[2], table[0] + 2);
            EXPECT_EQ(table[1], table[0] + 3);
            // If the first generic lands at session index 0, the table is {0, 3, 2, 1}: this
            // application's generic index goes from 3 to 1, while its next index is 2 both before
            // and after. The generic index is then the one that proves the translation.
            const auto* later = static_cast<const KvTextureApplication*>(read.Material(1));
            EXPECT_EQ(later->GetNextTextureIndex(), std::int32_t(table[2]));
            EXPECT_EQ(later->GetMaterialGenericIndex(), std::int32_t(table[3]));
            // The shininess is that of generic 3. An index left as 3, or one resolved to generic 0
            // with its 0.125, would not give this value.
            EXPECT_EQ(later->GetShininess(), 0.625f);
        };
        cases.push_back(c);
    }
    {
        Case c{"two texture applications naming each other are never merged", {}, {}};
        // Entries 1 and 2 wait for each other, and entry 3 names material 9 of 4. No round can
        // resolve any of them, so merging has to stop once a round makes no progress.
        c.globals.materials = {Generic({-1, -1, -1, -1}, 0.125), Application(0, 2), Application(0, 1),
                               Application(0, 9)};
        c.check = [](GlobalsRead& read) {
            const std::vector<std::uint32_t>& table = read.Context().GetMaterialTable();
            EXPECT_EQ(table, (std::vector<std::uint32_t>{table[0], kNone, kNone, kNone}));
            // The generic is the last material in the session, so none of the three applications
            // was added, not even without a table entry.
            EXPECT_EQ(GetStepSession().GetMaterials().GetCount(), table[0] + 1);
        };
        cases.push_back(c);
    }
    {
        Case c{"picture styles name the session's fill patterns, 0 for a pattern it lacks", {}, {}};
        c.globals.fillPatterns = {Dots(4.125, -1), Dots(4.25, -1)};
        // With the picture flag set, the third field is a position in the fill pattern list: 1 is
        // the second pattern, 5 is beyond the two that exist.
        c.globals.lineStyles = {Style({0.5, true, 1, false, -1}), Style({0.5, true, 5, false, -1})};
        c.check = [](GlobalsRead& read) {
            const std::uint32_t held = read.Context().GetFillPatternTable()[1];
            // 0 is also the answer for a missing pattern, so the check on the first style proves
            // something only if the real index is not 0.
            ASSERT_NE(held, 0u);
            EXPECT_TRUE(read.Style(0).IsVPicture());
            EXPECT_EQ(read.Style(0).GetVPictureIndex(), held);
            EXPECT_TRUE(read.Style(1).IsVPicture());
            EXPECT_EQ(read.Style(1).GetVPictureIndex(), 0u);
        };
        cases.push_back(c);
    }
    {
        Case c{"a fill pattern's next pattern is translated after the merge", {}, {}};
        c.globals.colours = {red};
        // The second generic has a colour and the first has none, which keeps them apart although
        // their shininess is equal.
        c.globals.materials = {Generic({-1, -1, -1, -1}, 0.5), Generic({0, -1, -1, -1}, 0.5)};
        // Pattern 0 names pattern 2, which is read after it, so its session index is not known yet
        // when pattern 0 is read. The solids name materials 1 and 9, the latter outside the list
        // of two.
        c.globals.fillPatterns = {Dots(5.125, -1, 2), [](PrcTestWriter& w) { WriteSolidEntry(w, true, 1); },
                                  Dots(5.25, -1), [](PrcTestWriter& w) { WriteSolidEntry(w, true, 9); }};
        c.check = [](GlobalsRead& read) {
            const std::vector<std::uint32_t>& table = read.Context().GetFillPatternTable();
            KvPatterns& patterns = GetStepSession().GetPatterns();
            // If pattern 2 also had session index 2, a next index left untranslated would pass the
            // check below.
            ASSERT_NE(table[2], 2u) << "the session holds a pattern before these";
            EXPECT_EQ(patterns.GetAt(int(table[0]))->GetNextPattern(), std::int32_t(table[2]));
            EXPECT_EQ(patterns.GetAt(int(table[2]))->GetNextPattern(), -1);
            const auto* solid = static_cast<const KvSolidPattern*>(patterns.GetAt(int(table[1])));
            EXPECT_EQ(solid->GetMaterialIndex(), std::int32_t(read.Context().GetMaterialTable()[1]));
            const auto* lost = static_cast<const KvSolidPattern*>(patterns.GetAt(int(table[3])));
            // A lost material turns the solid into one without material or colour, rather than
            // leaving a file index that could name some unrelated session material.
            EXPECT_FALSE(lost->IsMaterial()) << "material 9 of 2";
            EXPECT_EQ(lost->GetColorIndex(), -1);
        };
        cases.push_back(c);
    }
    {
        Case c{"line patterns: the session index of a known one, else 0", {}, {}};
        c.globals.linePatterns = {[](PrcTestWriter& w) { WriteLinePatternEntry(w, {6.125, 1.5}); }};
        // Index 0 is the one pattern in the file, and 4 lies outside the list. The picture flag is
        // off, so both are looked up among the line patterns.
        c.globals.lineStyles = {Style({0.5, false, 0, false, -1}), Style({0.5, false, 4, false, -1})};
        c.check = [](GlobalsRead& read) {
            const std::uint32_t dash = read.Style(0).GetLinePatternIndex();
            // Checked first because the next line uses the index to fetch the pattern. Its two
            // lengths then show that it is the one written above.
            ASSERT_LT(dash, GetStepSession().GetLinePatterns().GetCount());
            EXPECT_EQ(GetStepSession().GetLinePatterns().GetAt(dash).GetLengths().GetCount(), 2u);
            EXPECT_EQ(read.Style(1).GetLinePatternIndex(), 0u);
        };
        cases.push_back(c);
    }

    // A fatal assertion inside a check returns from that lambda only, so the remaining cases still
    // run.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.Reset();
        // Put into the session before each read so that file positions and session indices of fill
        // patterns differ. Its pitch of 99.5 is used by no case, so no pattern from a file equals
        // it.
        KvHandleT<KvDottingPattern> before(new KvDottingPattern());
        before->pitch = 99.5;
        session.GetPatterns().FindOrAdd(before.Get(), nullptr);
        GlobalsRead read(c.globals);
        ASSERT_EQ(read.answer, 1);
        EXPECT_EQ(read.Status(), 0u);
        c.check(read);
    }
    session.Reset();
}

TEST(KvGlobalsRulesTest, AReferencedFileStructureTheHeaderDoesNotListFails) {
    PrcTestGlobals globals;
    // One unresolved reference fails the whole section; it is not skipped.
    globals.referenced = {{1, 2, 3, 4}};
    GlobalsRead read(globals);
    EXPECT_EQ(read.answer, 0);
    EXPECT_EQ(read.Status(), 1u);
}

// List counts the section cannot hold fail with status 1 before any table is sized.
TEST(KvGlobalsRulesTest, CountsBeyondTheSectionFail) {
    // Each pass makes one count huge and leaves those before it at 0, so the reader gets as far as
    // that list. With list at 5, for example, four zeros follow the name and the material count is
    // 0x7FFFFFFF.
    for (int list = 0; list < 10; ++list) {
        SCOPED_TRACE(list);
        PrcTestWriter w;
        w.WriteUnsignedInteger(list == 0 ? 0x7FFFFFFFu : 0u); // referenced file structures
        // These tolerances are the defaults and in range, so the failure can come only from a
        // count.
        w.WriteDouble(600.0);
        w.WriteDouble(40.0);
        w.WriteNullString();
        // Font families, colours, pictures, definitions, materials, line patterns, styles, fill patterns, systems.
        for (int i = 1; i <= list; ++i)
            w.WriteUnsignedInteger(i == list ? 0x7FFFFFFFu : 0u);
        HeadReader in(w, 8137);
        EXPECT_EQ(ReadGlobalsSectionContent(in.context.GetDescriptor().fileStructure->GetGlobals(), in.reader), 0);
        EXPECT_EQ(in.reader.GetStatus(), 1u);
    }
    GetStepSession().Reset();
}

// The tree's form of the content has no fonts: the colours follow the tolerances.
TEST(KvGlobalsRulesTest, TheTreeFormHasNoFonts) {
    PrcTestGlobals globals;
    // Three different values that a float holds exactly: a read starting at the wrong place would
    // show, and the comparison needs no tolerance.
    globals.colours = {{0.25, 0.5, 0.75}};
    PrcTestWriter w;
    // The last argument leaves the fonts out of the written content and must agree with the true
    // given to the reader below; otherwise the colours would be looked for at the wrong place.
    WritePrcGlobalsContent(w, globals, false);
    HeadReader in(w, 8137);
    ASSERT_EQ(ReadGlobalsContent(in.context, in.reader, true), 1);
    ASSERT_EQ(in.context.GetColourMap().size(), 3u);
    EXPECT_EQ(GetStepSession().GetColors().GetColor(std::int32_t(in.context.GetColourMap()[0])).g, 0.5f);
    GetStepSession().Reset();
}

// A fake font manager behind the globals' font seam: families "Alpha" and "Gamma" exist; any other family is
// answered with Alpha's font, as the manager substitutes its default family.
struct FakeFontManager {
    struct Find {
        std::u16string family;
        std::uint16_t size;
        std::uint8_t attributes;
        std::uint32_t charset;
    };
    // The services are plain functions without an object argument, so they reach their records
    // through this single instance.
    static FakeFontManager& Get() {
        static FakeFontManager fake;
        return fake;
    }
    static void SetDefault(const KvString& name) { Get().defaults.emplace_back(name.GetText()); }
    static bool FindFont(const KvString& family, std::uint16_t size, std::uint8_t attributes, std::uint32_t charset,
                         KvFontHandle& out) {
        // Recorded before the outcome is decided, so failed lookups are counted too.
        Get().finds.push_back({family.GetText(), size, attributes, charset});
        const std::u16string name(family.GetText());
        // The one name that fails. The out handle is left untouched, so the test can see what the
        // reader stores by itself.
        if (name == u"Missing")
            return false;
        out = KvFontHandle();
        out.family = name == u"Gamma" ? 1 : 0;
        out.size = size;
        return true;
    }
    // Gives the name of the font really found, not of the one asked for. Comparing the two is how
    // a substitute can be told: asking for Beta yields Alpha.
    static KvString FamilyName(const KvFontHandle& handle) {
        return KvString(handle.family == 1 ? u"Gamma" : u"Alpha");
    }
    static void Measure(const KvFontHandle& handle, const char16_t* text) {
        Get().measures.push_back({handle.family, handle.size, std::u16string(text)});
    }

    struct Measured {
        std::int32_t family, size;
        std::u16string text;
    };
    std::vector<std::u16string> defaults;
    std::vector<Find> finds;
    std::vector<Measured> measures;
};

struct ScopedFakeFonts {
    // Installing and clearing go together, so each test starts with empty records whatever ran
    // before it.
    ScopedFakeFonts() : previous(SetGlobalsFontServices(&services)) { FakeFontManager::Get() = FakeFontManager(); }
    // Runs before the services member is destroyed, so the installed pointer never outlives the
    // table it points to.
    ~ScopedFakeFonts() { SetGlobalsFontServices(previous); }
    // Declared before previous because members are initialised in declaration order: the table is
    // filled before its address is handed over.
    KvGlobalsFontServices services{FakeFontManager::SetDefault, FakeFontManager::FindFont, FakeFontManager::FamilyName,
                                   FakeFontManager::Measure};
    const KvGlobalsFontServices* previous;
};

// The font step: the default font set up, size 0 an empty handle, the manager asked for size - 1 with the
// family's character set (32 and above kept as 0x40000000), flag 0x40 for a font of another family, "a" measured
// once per font found.
TEST(KvGlobalsRulesTest, FontsGoThroughTheFontManager) {
    // Must precede the read, which already looks the fonts up.
    ScopedFakeFonts fonts;
    PrcTestGlobals globals;
    globals.defaultFont = "Gamma";
    // Each family has a name, a character set and fonts given as size and attributes. Sizes 11,
    // 13, 1 and 9 are asked for as 10, 12, 0 and 8, while size 0 asks for nothing. Counted across
    // the families, fonts 0 and 1 are Alpha's and 2 is Beta's.
    globals.families = {{"Alpha", 0, {{0, 0}, {11, 0x02}}},
                        {"Beta", 40, {{13, 0x04}}},
                        {"Gamma", 31, {{1, 0}}},
                        {"Missing", 0, {{9, 0}}}};
    GlobalsRead read(globals);
    ASSERT_EQ(read.answer, 1);
    const FakeFontManager& fake = FakeFontManager::Get();
    EXPECT_EQ(fake.defaults, (std::vector<std::u16string>{u"Gamma"}));
    EXPECT_EQ(std::u16string(read.Context().GetDefaultFontName().GetText()), u"Gamma");
    // Five fonts are written, but the one with size 0 never reaches the manager.
    ASSERT_EQ(fake.finds.size(), 4u);
    const FakeFontManager::Find expected[] = {
        {u"Alpha", 10, 0x02, 0}, {u"Beta", 12, 0x04, 0x40000000u}, {u"Gamma", 0, 0, 31}, {u"Missing", 8, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fake.finds[i].family, expected[i].family);
        EXPECT_EQ(fake.finds[i].size, expected[i].size);
        EXPECT_EQ(fake.finds[i].attributes, expected[i].attributes);
        EXPECT_EQ(fake.finds[i].charset, expected[i].charset);
    }
    // Missing is looked up but not found, which leaves three of the four.
    ASSERT_EQ(fake.measures.size(), 3u) << "once per font found";
    for (const FakeFontManager::Measured& m : fake.measures)
        EXPECT_EQ(m.text, u"a");

    const std::vector<KvFileFontFamily>& families = read.Context().GetFontFamilies();
    ASSERT_EQ(families.size(), 4u);
    // 40 is replaced and 31, the largest value below the limit, is kept, so the pair pins the
    // boundary.
    EXPECT_EQ(families[1].charset, 0x40000000u);
    EXPECT_EQ(families[2].charset, 31u);
    ASSERT_EQ(families[0].fonts.size(), 2u);
    // A default handle serves as the reference, so the test does not depend on which values mark
    // an empty one.
    const KvFontHandle empty;
    EXPECT_EQ(families[0].fonts[0].family, empty.family) << "size 0";
    EXPECT_EQ(families[0].fonts[0].flags, empty.flags);
    EXPECT_EQ(families[0].fonts[1].family, 0);
    EXPECT_EQ(families[0].fonts[1].flags & 0x40u, 0u);
    EXPECT_EQ(families[1].fonts[0].family, 0) << "Beta answered with Alpha's font";
    EXPECT_EQ(families[1].fonts[0].flags & 0x40u, 0x40u);
    EXPECT_EQ(families[2].fonts[0].flags & 0x40u, 0u);
    EXPECT_EQ(families[3].fonts[0].family, empty.family) << "not found";
    // The context counts fonts across the families.
    EXPECT_EQ(read.Context().GetFont(2).size, 12);

    // No default font name: nothing is set up.
    PrcTestGlobals plain;
    GlobalsRead none(plain);
    ASSERT_EQ(none.answer, 1);
    // Still the one name from the first read: the records are cleared only when a ScopedFakeFonts
    // is constructed, and the second read added none.
    EXPECT_EQ(FakeFontManager::Get().defaults.size(), 1u);
    GetStepSession().Reset();
}

// Entries register themselves while they are read and are then dropped or merged as value copies; a reference to
// one of them afterwards finds a live object or none.
TEST(KvGlobalsRulesTest, ReferencesToMergedEntriesFindLiveObjectsOrNone) {
    PrcTestGlobals globals;
    globals.colours = {{0.5, 0.5, 0.5}};
    globals.definitions = {[](PrcTestWriter& w) {
        w.WriteUnsignedInteger(712);
        PrcTestTextureDefinition d;
        d.uniqueId = 21;
        WriteTextureDefinitionRecord(w, d);
    }};
    // Every entry gets its own identifier, 21 to 28 over the whole section, so that a reference
    // can name exactly one of them.
    globals.materials = {Generic({0, 0, 0, 0}, 0.5, 22),
                         [](PrcTestWriter& w) { WriteTextureApplicationEntry(w, 0, 0, -1, 0, 23); }};
    globals.linePatterns = {[](PrcTestWriter& w) { WriteLinePatternEntry(w, {2.0}, 24); }};
    globals.lineStyles = {[](PrcTestWriter& w) {
        PrcTestLineStyle s;
        s.uniqueId = 25;
        WriteLineStyleEntry(w, s);
    }};
    globals.fillPatterns = {[](PrcTestWriter& w) { WriteDottingEntry(w, 8.5, false, 0, -1, 26); },
                            [](PrcTestWriter& w) { WriteSolidEntry(w, false, 0, -1, 27); },
                            [](PrcTestWriter& w) {
                                WriteHatchingEntry(w, {{{0, 0}, {1, 1}, 0.5, 1}}, -1, 28);
                            }};
    GlobalsRead read(globals);
    ASSERT_EQ(read.answer, 1);
    // Entity type to identifier, matching the entries above. The types are all different, so they
    // can serve as map keys.
    const std::map<std::uint32_t, std::uint32_t> entries = {{712, 21}, {702, 22}, {711, 23}, {721, 24},
                                                            {701, 25}, {723, 26}, {725, 27}, {724, 28}};
    KvHandleT<KvProductOccurence> owner(new KvProductOccurence);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.first);
        // Reset for each entry, so a reference that finds nothing is seen as null and not as the
        // previous target.
        KvPRCAllBase* target = nullptr;
        ASSERT_EQ(ReadLocalReference(read.Context(), entry.first, entry.second, owner.Get(), target), 1);
        // Both outcomes are accepted. When there is a target, asking for its type goes through the
        // pointer, so the object must still exist and be of the referenced type.
        if (target) {
            EXPECT_EQ(target->GetPRCType(), entry.first);
        }
    }
    GetStepSession().Reset();
}

} // namespace

namespace {

// Global because the warning callback carries no argument through which a test could pass its own
// list.
std::vector<std::u16string> g_toleranceWarnings;

// Expands the arguments before storing, because the field name may arrive as an argument and not
// as part of the format. The first parameter is ignored.
int RecordToleranceWarning(const char16_t*, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    g_toleranceWarnings.push_back(WideFormatStringV(format, args));
    va_end(args);
    return 0;
}

// A chord-height ratio or tessellation angle that is not finite, not positive or outside the range the
// tessellation works with gives way to the default, with one warning naming the field; sound values and the
// bounds of the ranges stay.
TEST(KvGlobalsRulesTest, TolerancesOutOfRangeGiveWayToTheDefaults) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double ratio, angle;
        double keptRatio, keptAngle;
        const char16_t* field; // the field the warning names; null for none
    };
    // The second and third rows are the bounds: 1e-3 to 1e7 for the ratio, 1e-3 to 360 for the
    // angle. 1e-300 is positive and finite but below the lower bound. In the angle rows the ratio
    // stays 2000 and not its default 600, so one bad value does not reset the other.
    const Case cases[] = {
        {2000.0, 40.0, 2000.0, 40.0, nullptr},
        {1e-3, 1e-3, 1e-3, 1e-3, nullptr},
        {1e7, 360.0, 1e7, 360.0, nullptr},
        {0.0, 40.0, 600.0, 40.0, u"chord-height ratio"},
        {-2000.0, 40.0, 600.0, 40.0, u"chord-height ratio"},
        {nan, 40.0, 600.0, 40.0, u"chord-height ratio"},
        {inf, 40.0, 600.0, 40.0, u"chord-height ratio"},
        {1e300, 40.0, 600.0, 40.0, u"chord-height ratio"},
        {2000.0, 0.0, 2000.0, 40.0, u"tessellation angle"},
        {2000.0, -40.0, 2000.0, 40.0, u"tessellation angle"},
        {2000.0, nan, 2000.0, 40.0, u"tessellation angle"},
        {2000.0, -inf, 2000.0, 40.0, u"tessellation angle"},
        {2000.0, 1e300, 2000.0, 40.0, u"tessellation angle"},
        {2000.0, 1e-300, 2000.0, 40.0, u"tessellation angle"},
    };
    // A copy of the whole table, so that writing it back at the end undoes the change to the
    // warning callback.
    KvSessionCallbacks saved = GetReportTable();
    GetReportTable().printWarning = &RecordToleranceWarning;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.angle);
        // Cleared per case so that the count below covers one read only.
        g_toleranceWarnings.clear();
        PrcTestGlobals globals;
        globals.ratio = c.ratio;
        globals.angle = c.angle;
        GlobalsRead read(globals);
        ASSERT_EQ(read.answer, 1);
        const KvGraphicParameters& parameters =
            read.Context().GetDescriptor().fileStructure->GetGlobals().GetGraphicParameters();
        // Exact comparison is meant: accepted values are stored unchanged. A NaN that got through
        // would fail here too, as it equals nothing.
        EXPECT_EQ(parameters.sizeRatio, c.keptRatio);
        EXPECT_EQ(parameters.angleDegrees, c.keptAngle);
        // Fatal so that element 0 is read below only when it exists. It also rules out a second
        // warning for the same field.
        ASSERT_EQ(g_toleranceWarnings.size(), c.field ? 1u : 0u);
        if (c.field) {
            EXPECT_NE(g_toleranceWarnings[0].find(c.field), std::u16string::npos);
        }
        GetStepSession().Reset();
    }
    GetReportTable() = saved;
}

} // namespace
