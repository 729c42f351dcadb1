#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/serialization/KvUniqueIdText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Occurrence : public KvStep {
public:
    std::uint32_t GetPRCType() const override { return 310; }
};

class Style : public KvPRCBase {
public:
    explicit Style(std::uint32_t id) { GetIdentifiers().uniqueId = id; }
    std::uint32_t GetPRCType() const override { return 701; }
};

KvUniqueId Uuid(std::uint32_t w0, std::uint32_t w3) {
    KvUniqueId id;
    id.words[0] = w0;
    id.words[3] = w3;
    return id;
}

// A header context with children of the given UUIDs, in that order, as the header reader builds them.
std::unique_ptr<KvFileStructureContext> MakeTree(const std::vector<KvUniqueId>& ids, std::uint32_t version) {
    auto top = std::make_unique<KvFileStructureContext>();
    top->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
    top->GetVersionRecord().authoring = version;
    for (std::uint32_t i = 0; i < ids.size(); ++i) {
        auto child = std::make_unique<KvFileStructureContext>();
        child->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        child->GetDescriptor().fileStructure->SetIdentifier(ids[i]);
        child->GetVersionRecord().authoring = version;
        top->AddChild(std::move(child));
        top->GetRows().push_back({ids[i], i});
    }
    top->SortRows();
    return top;
}

// The PRC UnsignedInteger coding written by hand: a set bit and a byte per group, lowest first, then a clear bit.
std::u16string ExpectedIdText(const std::vector<std::uint32_t>& words) {
    std::vector<bool> bits;
    for (std::uint32_t w : words) {
        while (w != 0) {
            bits.push_back(true);
            for (int b = 7; b >= 0; --b)
                bits.push_back(((w & 0xFF) >> b) & 1);
            w >>= 8;
        }
        bits.push_back(false);
    }
    while (bits.size() % 8 != 0)
        bits.push_back(false);
    std::u16string text;
    const char16_t* digits = u"0123456789abcdef";
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (int b = 0; b < 8; ++b)
            byte = byte * 2 + (bits[i + b] ? 1 : 0);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

TEST(FileStructureContextTest, FileStructuresAreFoundByUnsignedUuidOrder) {
    // UUIDs that differ only in the fourth word, one with its top bit set.
    auto top = MakeTree({Uuid(7, 0x80000000u), Uuid(7, 2), Uuid(7, 1)}, 8137);
    const std::vector<KvFileStructureRow>& rows = top->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].index, 2u);
    EXPECT_EQ(rows[1].index, 1u);
    EXPECT_EQ(rows[2].index, 0u);
    EXPECT_EQ(top->FindFileStructureIndex(Uuid(7, 0x80000000u)), 0u);
    EXPECT_EQ(top->FindFileStructureIndex(Uuid(7, 1)), 2u);
    EXPECT_EQ(top->FindFileStructureIndex(Uuid(7, 3)), 0xFFFFFFFFu);
    // A child asks the topmost context.
    KvFileStructureContext* child = top->GetContextByIndex(1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->FindFileStructureIndex(Uuid(7, 2)), 1u);
    EXPECT_EQ(child->GetContextByIndex(2), top->GetContextByIndex(2));
    EXPECT_EQ(top->GetContextByIndex(3), nullptr);
    EXPECT_THROW(top->GetContextByIndex(-1), KvStrongAssertFailed);
}

TEST(FileStructureContextTest, EntitiesWithoutIdAreNeitherRegisteredNorRenamed) {
    struct Case {
        std::uint32_t version;
        std::uint32_t id;
        bool registered;
    } cases[] = {{7042, 0xFFFFFFFFu, false}, {7042, 0, true}, {7043, 0, false}, {7043, 0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " id " << c.id);
        auto top = MakeTree({Uuid(1, 1)}, c.version);
        KvFileStructureContext* context = top->GetContextByIndex(0);
        context->SetUniqueNaming(true);
        KvHandle style(new Style(c.id));
        // Without its secondary context a context registers nothing.
        EXPECT_TRUE(context->RegisterEntity(static_cast<Style*>(style.Get())));
        EXPECT_EQ(context->FindEntityByUniqueId(Uuid(1, 1), 701, static_cast<std::int32_t>(c.id)), nullptr);
        context->CreateModelFileContext();
        static_cast<Style*>(style.Get())->SetName(u"Dash");
        EXPECT_EQ(context->RegisterEntity(static_cast<Style*>(style.Get())), c.registered);
        EXPECT_EQ(context->GetEntityIndex().Find(701, c.id) != nullptr, c.registered);
        EXPECT_EQ(std::u16string(static_cast<Style*>(style.Get())->GetName()) == u"Dash", !c.registered);
    }
    // A KvStep without its name record has no id at all, whatever the version.
    auto top = MakeTree({Uuid(1, 1)}, 7042);
    KvFileStructureContext* context = top->GetContextByIndex(0);
    context->CreateModelFileContext();
    Occurrence occurrence;
    EXPECT_FALSE(context->RegisterEntity(&occurrence));
}

TEST(FileStructureContextTest, UniqueNamingAppendsTheIdentifierText) {
    auto top = MakeTree({Uuid(0x33595341u, 0xa5a55a5au)}, 8137);
    KvFileStructureContext* context = top->GetContextByIndex(0);
    context->CreateModelFileContext();
    context->SetUniqueNaming(true);
    KvHandle bolt(new Occurrence);
    auto* occurrence = static_cast<Occurrence*>(bolt.Get());
    occurrence->SetName(u"Bolt");
    occurrence->GetNameInfo()->ids.uniqueId = 300;
    EXPECT_EQ(context->RegisterEntity(occurrence), 1);
    const std::u16string idText = ExpectedIdText({0x33595341u, 0, 0, 0xa5a55a5au, 310, 300});
    EXPECT_EQ(std::u16string(occurrence->GetName()), u"Bolt." + idText);
    const std::uint32_t words[6] = {0x33595341u, 0, 0, 0xa5a55a5au, 310, 300};
    EXPECT_EQ(std::u16string(UniqueIdToText(words).GetText()), idText);
    // 0 is one clear bit per word; six words fit in one byte.
    const std::uint32_t zeros[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::u16string(UniqueIdToText(zeros).GetText()), u"00");

    // Without the flag the name stays.
    context->SetUniqueNaming(false);
    KvHandle nut(new Occurrence);
    static_cast<Occurrence*>(nut.Get())->SetName(u"Nut");
    static_cast<Occurrence*>(nut.Get())->GetNameInfo()->ids.uniqueId = 301;
    context->RegisterEntity(static_cast<Occurrence*>(nut.Get()));
    EXPECT_EQ(std::u16string(static_cast<Occurrence*>(nut.Get())->GetName()), u"Nut");
}

TEST(FileStructureContextTest, LookupsAcrossFileStructures) {
    auto top = MakeTree({Uuid(1, 1), Uuid(1, 2)}, 8137);
    top->CreateModelFileContext();
    KvFileStructureContext* first = top->GetContextByIndex(0);
    KvFileStructureContext* second = top->GetContextByIndex(1);
    first->CreateModelFileContext();
    second->CreateModelFileContext();
    KvHandle a(new Style(5)), b(new Style(5));
    first->RegisterEntity(static_cast<Style*>(a.Get()));
    second->RegisterEntity(static_cast<Style*>(b.Get()));

    EXPECT_EQ(first->FindEntityByUniqueId(Uuid(1, 1), 701, 5), a.Get());
    EXPECT_EQ(first->FindEntityByUniqueId(Uuid(1, 2), 701, 5), b.Get());
    EXPECT_EQ(second->FindEntityByUniqueId(Uuid(1, 1), 701, 5), a.Get());
    EXPECT_EQ(first->FindEntityByUniqueId(Uuid(1, 1), 702, 5), nullptr);
    EXPECT_EQ(first->FindEntityByUniqueId(Uuid(1, 3), 701, 5), nullptr);
    EXPECT_EQ(first->FindEntityByUniqueId(Uuid(1, 1), 701, -1), nullptr);
}

TEST(FileStructureContextTest, IndexTablesAndFonts) {
    KvFileStructureContext context;
    context.GetLineStyleTable() = {0x10005u, 0xFFFFFFFFu, 7};
    struct LineStyle {
        std::uint32_t index;
        std::uint16_t mapped;
    } styles[] = {{0, 0xFFFF}, {1, 5}, {2, 0xFFFF}, {3, 7}, {4, 0xFFFF}, {0xFFFFFFFFu, 0xFFFF}};
    for (const LineStyle& s : styles)
        EXPECT_EQ(context.MapLineStyleIndex(s.index), s.mapped) << s.index;

    context.GetMaterialTable() = {4, 9};
    EXPECT_EQ(context.MapMaterialIndex(1), 9u);
    EXPECT_EQ(context.MapMaterialIndex(2), 0xFFFFFFFFu);
    EXPECT_EQ(context.MapMaterialIndex(-1), 0xFFFFFFFFu);
    EXPECT_EQ(context.MapPictureIndex(0), 0xFFFFFFFFu);

    std::vector<KvFileFontFamily>& families = context.GetFontFamilies();
    families.resize(2);
    families[0].fonts.resize(2);
    families[1].fonts.resize(1);
    families[1].fonts[0].family = 4;
    EXPECT_EQ(context.GetFont(2).family, 4);
    const KvFontHandle none = context.GetFont(3);
    EXPECT_EQ(none.family, -1);
    EXPECT_EQ(none.style, -1);
    EXPECT_EQ(none.size, -1);
    EXPECT_EQ(none.flags, 1u);
}

TEST(FileStructureContextTest, SecondaryContextTakesVersionsStructureAndOptions) {
    auto top = MakeTree({Uuid(1, 1)}, 7045);
    KvFileStructureContext* child = top->GetContextByIndex(0);
    child->GetVersionRecord().minimal = 7000;
    child->SetTessellationOption(0);
    child->SetUniqueNaming(true);
    KvFileStructureContext* secondary = child->CreateModelFileContext();
    ASSERT_EQ(child->GetSecondaryContext(), secondary);
    EXPECT_EQ(secondary->GetVersion(), 7045u);
    EXPECT_EQ(secondary->GetMinimalVersion(), 7000u);
    EXPECT_EQ(secondary->GetDescriptor().fileStructure.Get(), child->GetDescriptor().fileStructure.Get());
    EXPECT_EQ(secondary->GetTessellationOption(), 0);
    EXPECT_TRUE(secondary->GetUniqueNaming());
    EXPECT_EQ(secondary->GetParent(), top.get());

    // Items waiting for a tessellation go to the tessellation helper (index 0 is refused there).
    KvHandle item(new Occurrence);
    EXPECT_EQ(child->AddPendingTessellation(2, static_cast<Occurrence*>(item.Get())), 1);
    EXPECT_EQ(child->AddPendingTessellation(0, static_cast<Occurrence*>(item.Get())), 0);
    ASSERT_EQ(child->GetTessellationHelper().GetPendingItems().GetCount(), 1u);
    EXPECT_EQ(child->GetTessellationHelper().GetPendingItems()[0].position, 1u);

    KvCurrentHelpersSave save;
    auto* links = reinterpret_cast<KvProductOccurenceLinks*>(&save);
    child->SetCurrentOccurrenceLinks(links, save);
    EXPECT_EQ(child->GetCurrentOccurrenceLinks(), links);
    child->RestoreCurrentHelpers(save);
    EXPECT_EQ(child->GetCurrentOccurrenceLinks(), nullptr);
}

} // namespace
