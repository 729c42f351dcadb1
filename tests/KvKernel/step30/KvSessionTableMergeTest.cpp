#include "KvKernel/step30/KvSessionTableMerge.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvMaterials.h"
#include "KvKernel/step30/KvPatterns.h"
#include "KvKernel/step30/KvPictures.h"
#include "KvKernel/step30/KvTextureDefinitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

std::u16string Text(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

KvUniqueId Id(std::uint32_t last) {
    KvUniqueId id;
    id.words[3] = last;
    return id;
}

// A fill pattern with one value of its own.
class ValuePattern : public KvPattern {
public:
    explicit ValuePattern(int v) : value(v) {}
    bool IsSame(const KvPattern& other) const override {
        return other.GetClassId() == GetClassId() && static_cast<const ValuePattern&>(other).value == value;
    }
    int SplitOrigin(const KvUniqueId& id, KvPattern** copy, KvPRCBaseWithFileStructure& origin) const override {
        if (copy)
            *copy = new ValuePattern(value);
        FillOrigin(*this, id, origin);
        return 0;
    }
    int value;
};

// One session table seen through the same few operations: add an entry of a value under a name, with or
// without a file-structure id; the entry's own name; its origins.
struct Table {
    const char* kind;
    std::function<int(int value, const char16_t* name, const KvUniqueId* id)> add;
    std::function<std::uint32_t()> count;
    std::function<const char16_t*(int)> name;
    std::function<const KvFileStructureOrigins&(int)> origins;
};

template <class T, class Entry> Table HandleTable(const char* kind, std::function<Entry*(int)> make) {
    auto table = std::make_shared<T>();
    return {kind,
            [table, make](int value, const char16_t* name, const KvUniqueId* id) {
                KvHandleT<Entry> entry(make(value));
                entry->SetName(name);
                if constexpr (std::is_same_v<T, KvMaterials>)
                    return table->FindOrAddMaterial(entry.Get(), 0, id);
                else
                    return table->FindOrAdd(entry.Get(), id);
            },
            [table] { return table->GetCount(); }, [table](int i) { return table->GetAt(i)->GetName(); },
            [table](int i) -> const KvFileStructureOrigins& { return table->GetOrigins(i); }};
}

std::vector<Table> AllTables() {
    auto styles = std::make_shared<KvCategory1LineStyles>();
    auto patterns = std::make_shared<KvLinePatternTable>();
    return {
        {"line styles",
         [styles](int value, const char16_t* name, const KvUniqueId* id) {
             KvCategory1LineStyle style;
             style.SetWidth(float(value));
             style.SetName(name);
             return int(styles->FindOrAdd(style, id));
         },
         [styles] { return styles->GetCount(); }, [styles](int i) { return styles->GetAt(i).GetName(); },
         [styles](int i) -> const KvFileStructureOrigins& { return styles->GetOrigins(i); }},
        {"line patterns",
         [patterns](int value, const char16_t* name, const KvUniqueId* id) {
             KvLinePattern pattern(KvgArrayOfFloat(), float(value), 0);
             pattern.SetName(name);
             return int(patterns->FindOrAdd(pattern, id));
         },
         [patterns] { return patterns->GetCount(); }, [patterns](int i) { return patterns->GetAt(i).GetName(); },
         [patterns](int i) -> const KvFileStructureOrigins& { return patterns->GetOrigins(i); }},
        HandleTable<KvMaterials, KvMaterial>(
            "materials", [](int v) { return new KvMaterialGeneric(0, 3, -1, -1, float(v), 1, 1, 1, 1); }),
        HandleTable<KvPictures, KvPicture>("pictures",
                                           [](int v) {
                                               auto* picture = new KvPicture();
                                               picture->width = std::uint32_t(v);
                                               return picture;
                                           }),
        HandleTable<KvTextureDefinitions, KvTextureDefinition>("texture definitions",
                                                               [](int v) {
                                                                   auto* definition = new KvTextureDefinition();
                                                                   definition->pictureIndex = v;
                                                                   return definition;
                                                               }),
        HandleTable<KvPatterns, KvPattern>("fill patterns", [](int v) { return new ValuePattern(v); }),
    };
}

TEST(KvSessionTableMergeTest, OneEntryPerValueAndOneOriginPerFileStructure) {
    for (const Table& t : AllTables()) {
        SCOPED_TRACE(t.kind);
        const KvUniqueId one = Id(1), two = Id(2), zero;
        EXPECT_EQ(t.add(7, u"A", &two), 0) << "the first entry of an empty table";
        EXPECT_EQ(Text(t.name(0)), u"<null>") << "merged with an id: the name lives in the origin";
        ASSERT_EQ(t.origins(0).GetCount(), 1u);
        EXPECT_EQ(Text(t.origins(0).GetAt(0).GetName()), u"A");

        EXPECT_EQ(t.add(7, u"B", &one), 0);
        EXPECT_EQ(t.add(7, u"C", &one), 0) << "the first origin of a file structure is kept";
        EXPECT_EQ(t.add(7, u"D", nullptr), 0) << "a hit without an id changes nothing";
        const KvFileStructureOrigins& origins = t.origins(0);
        ASSERT_EQ(origins.GetCount(), 2u);
        EXPECT_EQ(CompareUniqueIds(origins.GetAt(0).GetFileStructureId(), one), 0);
        EXPECT_EQ(Text(origins.GetAt(0).GetName()), u"B");
        EXPECT_EQ(CompareUniqueIds(origins.GetAt(1).GetFileStructureId(), two), 0);
        EXPECT_EQ(Text(origins.GetAt(1).GetName()), u"A");

        EXPECT_EQ(t.add(8, u"E", nullptr), 1) << "another value without an id";
        EXPECT_EQ(Text(t.name(1)), u"E") << "stored with its name";
        EXPECT_EQ(t.origins(1).GetCount(), 0u);

        EXPECT_EQ(t.add(9, u"F", &zero), 2);
        EXPECT_EQ(Text(t.name(2)), u"<null>");
        EXPECT_EQ(t.origins(2).GetCount(), 0u) << "an all-zero id is never listed";
        EXPECT_EQ(t.count(), 3u);
    }
}

TEST(KvSessionTableMergeTest, MergedEntryIsAValueCopyOwnedByTheTable) {
    KvPictures pictures;
    const KvUniqueId id = Id(5);
    KvPicture* first = new KvPicture();
    first->data.Append(42);
    KvHandleT<KvPicture> held(first);
    ASSERT_EQ(pictures.FindOrAdd(first, &id), 0);
    EXPECT_NE(pictures.GetAt(0), first) << "with an id the table keeps a copy";
    EXPECT_EQ(pictures.GetAt(0)->data.GetCount(), 1u);
    EXPECT_EQ(first->GetReferenceCount(), 1u) << "the source stays its owner's";

    KvPicture* second = new KvPicture();
    KvHandleT<KvPicture> secondHeld(second);
    ASSERT_EQ(pictures.FindOrAdd(second, nullptr), 1);
    EXPECT_EQ(pictures.GetAt(1), second) << "without an id the entry itself";
    EXPECT_EQ(second->GetReferenceCount(), 2u);
    EXPECT_EQ(pictures.FindOrAdd(nullptr, nullptr), -1);
}

} // namespace
