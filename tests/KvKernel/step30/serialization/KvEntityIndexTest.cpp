#include "KvKernel/step30/serialization/KvEntityIndex.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvStep.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An entity with identifiers of a chosen PRC type.
class Entity : public KvPRCBase {
public:
    static int destroyed;
    Entity(std::uint32_t type, std::uint32_t id) : m_type(type) { GetIdentifiers().uniqueId = id; }
    ~Entity() override { ++destroyed; }
    std::uint32_t GetPRCType() const override { return m_type; }

private:
    std::uint32_t m_type;
};
int Entity::destroyed = 0;

class EntityIndexTest : public ::testing::Test {
protected:
    void SetUp() override { Entity::destroyed = 0; }
};

TEST_F(EntityIndexTest, RowsStaySortedAndAnswerTheirPositions) {
    KvEntityIndex index;
    KvHandle a(new Entity(310, 5)), b(new Entity(310, 3)), c(new Entity(310, 9));
    EXPECT_EQ(index.Insert(static_cast<Entity*>(a.Get()), 0), 0u);
    EXPECT_EQ(index.Insert(static_cast<Entity*>(b.Get()), 0), 0u);
    EXPECT_EQ(index.Insert(static_cast<Entity*>(c.Get()), 0), 2u);
    const KvEntityTable* table = index.FindTable(310);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 3u);
    EXPECT_EQ(table->GetRowId(0), 3u);
    EXPECT_EQ(table->GetRowId(1), 5u);
    EXPECT_EQ(table->GetRowId(2), 9u);
    EXPECT_EQ(index.Find(310, 3), b.Get());
    EXPECT_EQ(index.Find(310, 4), nullptr);
    EXPECT_EQ(index.Find(311, 3), nullptr);

    // The same identifier replaces the entity; the answer is the row's position plus one.
    KvHandle d(new Entity(310, 5));
    EXPECT_EQ(index.Insert(static_cast<Entity*>(d.Get()), 0), 2u);
    EXPECT_EQ(index.Find(310, 5), d.Get());
    EXPECT_EQ(a->GetReferenceCount(), 1u);
    EXPECT_EQ(table->GetRowCount(), 3u);
}

TEST_F(EntityIndexTest, TypesAreKeptInAscendingOrder) {
    KvEntityIndex index;
    KvHandle kept[3] = {KvHandle(new Entity(310, 1)), KvHandle(new Entity(141, 1)), KvHandle(new Entity(232, 1))};
    for (KvHandle& h : kept)
        index.Insert(static_cast<Entity*>(h.Get()), 0);
    ASSERT_EQ(index.GetTypeCount(), 3u);
    EXPECT_EQ(index.GetTypeAt(0), 141u);
    EXPECT_EQ(index.GetTypeAt(1), 232u);
    EXPECT_EQ(index.GetTypeAt(2), 310u);
    EXPECT_EQ(index.Find(232, 1), kept[2].Get());
}

TEST_F(EntityIndexTest, TheTableSwitchesToTheMapAtTheThreshold) {
    KvEntityIndex index;
    std::vector<KvHandle> entities;
    // Descending identifiers: every insertion goes to the front of the rows.
    for (std::uint32_t i = 0; i < KvEntityTable::kMapThreshold; ++i) {
        entities.emplace_back(new Entity(232, 10 * (KvEntityTable::kMapThreshold - i)));
        index.Insert(static_cast<Entity*>(entities.back().Get()), 0);
    }
    EXPECT_FALSE(index.FindTable(232)->IsMapMode());
    entities.emplace_back(new Entity(232, 7));
    EXPECT_EQ(index.Insert(static_cast<Entity*>(entities.back().Get()), 0), 7u);
    EXPECT_TRUE(index.FindTable(232)->IsMapMode());
    entities.emplace_back(new Entity(232, 99999));
    index.Insert(static_cast<Entity*>(entities.back().Get()), 0);
    for (const KvHandle& h : entities)
        ASSERT_EQ(index.Find(232, static_cast<Entity*>(h.Get())->GetUniqueId()), h.Get());
    EXPECT_EQ(index.Find(232, 11), nullptr);

    // Replacement in map mode releases the old entity.
    KvHandle replacement(new Entity(232, 7));
    index.Insert(static_cast<Entity*>(replacement.Get()), 0);
    EXPECT_EQ(index.Find(232, 7), replacement.Get());
    EXPECT_EQ(entities[KvEntityTable::kMapThreshold]->GetReferenceCount(), 1u);

    // A copy holds its own references.
    KvEntityIndex copy(index);
    EXPECT_EQ(copy.Find(232, 7), replacement.Get());
    EXPECT_EQ(replacement->GetReferenceCount(), 3u);
}

TEST_F(EntityIndexTest, RegisteredEntitiesLiveAsLongAsTheIndex) {
    // Whoever drops an entity after registering it only releases its reference: a later lookup by type and id
    // still reaches a live entity.
    auto index = std::make_unique<KvEntityIndex>();
    {
        KvHandle dropped(new Entity(311, 4));
        index->Insert(static_cast<Entity*>(dropped.Get()), 0);
    }
    EXPECT_EQ(Entity::destroyed, 0);
    KvPRCAllBase* found = index->Find(311, 4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetPRCType(), 311u);
    index.reset();
    EXPECT_EQ(Entity::destroyed, 1);
}

TEST_F(EntityIndexTest, UniqueIdsOfEachBase) {
    KvStep step;
    EXPECT_EQ(GetEntityUniqueId(&step, 0xFFFFFFFFu), 0xFFFFFFFFu);
    step.GetOrMakeNameInfo().ids.uniqueId = 12;
    EXPECT_EQ(GetEntityUniqueId(&step, 0), 12u);
    Entity base(702, 0);
    EXPECT_EQ(GetEntityUniqueId(&base, 0xFFFFFFFFu), 0u);
}

} // namespace
