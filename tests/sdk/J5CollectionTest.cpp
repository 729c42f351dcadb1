#include "sdk/J5Collection.h"
#include "sdk/J5Generic.h"
#include "sdk/J5HostRegistry.h"
#include "sdk/J5SortedCollection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

class RecordingRegistry : public j5_REGISTRY {
public:
    int Log(int level, const char* text) override {
        lines.emplace_back(level, text);
        return 0;
    }
    std::vector<std::pair<int, std::string>> lines;
};

// Installs a recording registry (or none) for the lifetime of a test.
class ScopedRegistry {
public:
    explicit ScopedRegistry(j5_REGISTRY* registry) : m_old(g_j5HostRegistry) { g_j5HostRegistry = registry; }
    ~ScopedRegistry() { g_j5HostRegistry = m_old; }

private:
    j5_REGISTRY* m_old;
};

void* Item(std::intptr_t n) {
    return reinterpret_cast<void*>(n);
}

int CompareItems(void* item, void* searched, std::int64_t) {
    const auto a = reinterpret_cast<std::intptr_t>(item), b = reinterpret_cast<std::intptr_t>(searched);
    return a < b ? -1 : a > b ? 1 : 0;
}

std::vector<std::string> Texts(const RecordingRegistry& registry) {
    std::vector<std::string> texts;
    for (const auto& line : registry.lines) {
        EXPECT_EQ(line.first, 1);
        texts.push_back(line.second);
    }
    return texts;
}

class Generic final : public j5_GENERIC {
public:
    Generic(const char16_t* name, int type) : m_type(type) { Name.Set(name); }
    void DeleteThis() override {}
    const char* GetTypeName() override { return "GENERIC"; }
    int GetType() override { return m_type; }

private:
    int m_type;
};

} // namespace

TEST(j5_COLLECTION, GrowthTable) {
    struct Case {
        std::int64_t capacity, step;
        int inserts;
        int lastIndex;
        std::int64_t capacityAfter, stepAfter;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {0, 0, 1, -1, 0, 0, {"To many items[0] in collection"}},
        {4, 2, 5, 4, 6, 2, {}},
        {4, 0, 5, -1, 4, 0, {"To many items[4] in collection"}},
        {512, 0, 513, -1, 512, 0, {"To many items[512] in collection"}}, // 512 itself is not raised
        {600, 10, 601, 600, 856, 256, {}},
        {600, 10, 857, 856, 1112, 256, {}},
        {600, 300, 601, 600, 900, 300, {}},
        {2049, 0, 2050, 2049, 3073, 1024, {}},
        {16385, 0, 16386, 16385, 24577, 8192, {}},
    };
    for (const Case& c : cases) {
        for (bool withRegistry : {true, false}) {
            RecordingRegistry registry;
            ScopedRegistry scoped(withRegistry ? &registry : nullptr);
            j5_COLLECTION* collection = j5_COLLECTION::Create(c.capacity, c.step);
            ASSERT_NE(collection, nullptr);
            int last = 0;
            for (int i = 0; i < c.inserts; ++i)
                last = collection->Insert(Item(i + 1));
            EXPECT_EQ(last, c.lastIndex) << c.capacity << " " << c.step;
            EXPECT_EQ(collection->GetCapacity(), c.capacityAfter) << c.capacity << " " << c.step;
            EXPECT_EQ(collection->GetStep(), c.stepAfter) << c.capacity << " " << c.step;
            EXPECT_EQ(collection->GetCount(), c.lastIndex >= 0 ? c.inserts : c.inserts - 1);
            EXPECT_EQ(Texts(registry), withRegistry ? c.log : std::vector<std::string>{});
            EXPECT_EQ(collection->Release(), 0u);
        }
    }
}

TEST(j5_COLLECTION, InvalidIndicesAreReportedAndChangeNothing) {
    for (bool withRegistry : {true, false}) {
        RecordingRegistry registry;
        ScopedRegistry scoped(withRegistry ? &registry : nullptr);
        j5_COLLECTION* c = j5_COLLECTION::Create(2, 2);
        c->Insert(Item(1));
        c->Insert(Item(2));
        EXPECT_EQ(c->At(-1), nullptr);
        EXPECT_EQ(c->At(2), nullptr);
        EXPECT_FALSE(c->AtDelete(5));
        EXPECT_FALSE(c->AtPut(2, Item(9)));
        EXPECT_FALSE(c->AtInsert(3, Item(9)));
        EXPECT_FALSE(c->AtFree(7)); // no report
        c->Swap(0, 4);
        EXPECT_EQ(c->GetCount(), 2);
        EXPECT_EQ(c->At(0), Item(1));
        EXPECT_EQ(c->At(1), Item(2));
        const std::vector<std::string> expected = {
            "Invalid index[-1] in access to collection", "Invalid index[2] in access to collection",
            "Invalid index[5] in access to collection",  "Invalid index[2] in access to collection",
            "Invalid index[3] in access to collection",  "Invalid index[4] in access to collection"};
        EXPECT_EQ(Texts(registry), withRegistry ? expected : std::vector<std::string>{});
        c->Release();
    }
}

TEST(j5_COLLECTION, EditsKeepOrderAndTheCachedAccessCurrent) {
    j5_COLLECTION* c = j5_COLLECTION::Create(8, 8);
    for (int i = 1; i <= 4; ++i)
        c->Insert(Item(i));
    EXPECT_EQ(c->At(2), Item(3)); // cached
    c->Swap(0, 1);
    EXPECT_EQ(c->At(1), Item(1));
    EXPECT_EQ(c->At(0), Item(2));
    EXPECT_TRUE(c->AtInsert(0, Item(7)));
    EXPECT_EQ(c->At(0), Item(7)); // the cached index 0 was dropped with the change
    EXPECT_EQ(c->IndexOf(Item(3)), 3);
    EXPECT_TRUE(c->AtDelete(0));
    EXPECT_EQ(c->At(0), Item(2));
    EXPECT_TRUE(c->AtPut(0, Item(5)));
    EXPECT_EQ(c->At(0), Item(5));
    EXPECT_EQ(c->IndexOf(Item(5)), 0);
    EXPECT_TRUE(c->DeleteItem(Item(5)));
    EXPECT_FALSE(c->DeleteItem(Item(5)));
    EXPECT_EQ(c->IndexOf(Item(5)), -1);
    EXPECT_EQ(c->GetCount(), 3);
    EXPECT_EQ(c->At(0), Item(1));
    c->DeleteAll();
    EXPECT_EQ(c->GetCount(), 0);
    c->Release();
}

namespace {
std::vector<std::intptr_t> g_freed;
void RecordFree(void* item) {
    g_freed.push_back(reinterpret_cast<std::intptr_t>(item));
}
} // namespace

TEST(j5_COLLECTION, FreeingFunctionReceivesFreedItems) {
    g_freed.clear();
    j5_COLLECTION* c = j5_COLLECTION::Create(4, 4);
    for (int i = 1; i <= 5; ++i)
        c->Insert(Item(i));
    EXPECT_TRUE(c->AtFree(0)); // no function yet: only removed
    c->SetFreeFunction(RecordFree);
    EXPECT_TRUE(c->AtFree(0));
    EXPECT_TRUE(c->FreeItem(Item(4)));
    EXPECT_FALSE(c->FreeItem(Item(4)));
    EXPECT_TRUE(c->DeleteItem(Item(3))); // removed, not freed
    c->Release();                        // the destructor frees what is left
    EXPECT_EQ(g_freed, (std::vector<std::intptr_t>{2, 4, 5}));
}

TEST(j5_COLLECTION, NameLookUpTriesTheCachedItemFirstAndFiltersByType) {
    Generic a(u"a", 1), b1(u"b", 2), b2(u"b", 3), unnamed(u"", 4);
    j5_COLLECTION* c = j5_COLLECTION::Create(4, 4);
    c->Insert(nullptr);
    for (Generic* g : {&a, &b1, &b2, &unnamed})
        c->Insert(g);
    EXPECT_EQ(c->GetByNameW(u"b", 0), &b1);
    EXPECT_EQ(c->GetByNameW(u"b", -1), &b1);
    EXPECT_EQ(c->GetByNameW(u"b", 3), &b2);
    EXPECT_EQ(c->GetByNameW(u"b", 1), nullptr);
    EXPECT_EQ(c->GetByNameW(u"B", 0), nullptr);
    EXPECT_EQ(c->GetByNameW(u"", 0), nullptr);
    EXPECT_EQ(c->GetByNameW(nullptr, 0), nullptr);
    EXPECT_EQ(c->GetByNameA("b", 3), &b2);
    EXPECT_EQ(c->GetByNameA(nullptr, 0), nullptr);
    EXPECT_EQ(c->At(3), &b2);
    EXPECT_EQ(c->GetByNameW(u"b", 0), &b2);
    c->Release();
}

TEST(j5_SORTEDCOLLECTION, SearchAndInsertWithAndWithoutDuplicates) {
    j5_SORTEDCOLLECTION* c = j5_SORTEDCOLLECTION::Create(CompareItems, 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCapacity(), 32);
    EXPECT_EQ(c->GetStep(), 16);
    EXPECT_FALSE(c->EnableDuplicates(true));
    for (int n : {3, 2, 1, 2})
        EXPECT_GE(c->Insert(Item(n)), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->At(i), Item(i == 0 ? 1 : i == 3 ? 3 : 2));

    struct Case {
        bool duplicates;
        int searched;
        bool found;
        int index;
    };
    const Case cases[] = {{true, 2, true, 1},  {false, 2, true, 1}, {true, 0, false, 0},
                          {true, 4, false, 4}, {false, 3, true, 3}, {true, 1, true, 0}};
    for (const Case& k : cases) {
        c->EnableDuplicates(k.duplicates);
        int index = -7;
        EXPECT_EQ(c->Search(Item(k.searched), &index), k.found) << k.searched;
        EXPECT_EQ(index, k.index) << k.searched;
        EXPECT_EQ(c->IndexOf(Item(k.searched)), k.found ? k.index : -1);
    }
    EXPECT_TRUE(c->EnableDuplicates(false));
    EXPECT_EQ(c->Insert(Item(2)), -1);
    EXPECT_EQ(c->Insert(Item(0)), 0);
    EXPECT_EQ(c->Insert(Item(9)), 5);
    EXPECT_EQ(c->GetCount(), 6);
    c->Release();
}
