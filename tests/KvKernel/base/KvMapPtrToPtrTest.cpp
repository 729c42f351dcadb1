/*
 * Checks a hash map from pointers to pointers against std::map and against tables small enough to
 * work out by hand. P turns plain integers into keys and values that are never dereferenced, and
 * Walk collects what the map's own iteration yields, so that order and completeness can be
 * compared. The expectations rest on the bucket a key falls in and on the moment the table is
 * made, grown or freed. A change to the hash or the growth rule therefore shifts the literal sizes
 * and the iteration order used below.
 */
#include "KvKernel/base/KvMapPtrToPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

void* P(std::uintptr_t word) {
    return reinterpret_cast<void*>(word);
}

std::vector<std::pair<void*, void*>> Walk(const KvMapPtrToPtr& map) {
    // The address of this static marks a key that GetNextAssoc did not write. Null would not do as
    // the marker, because a null key is legal and one test stores P(0x0).
    static int unset;
    std::vector<std::pair<void*, void*>> entries;
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    while (position != 0) {
        void* key = &unset;
        void* value = nullptr;
        map.GetNextAssoc(position, key, value);
        if (key == &unset) // nothing answered: an empty map ends at once
            break;
        entries.emplace_back(key, value);
    }
    return entries;
}

TEST(KvMapPtrToPtr, InsertFindRemoveOverManyKeys) {
    KvMapPtrToPtr map(10);
    std::mt19937_64 random(7);
    std::map<void*, void*> reference;
    // Aligned heap-like keys (low four bits zero, as the hash expects) and arbitrary ones.
    for (int i = 0; i < 30000; ++i) {
        // Odd rounds give 48-bit words with the low four bits clear, even rounds full 64-bit
        // words. The value is derived from the key, so a mix-up between two entries shows as a
        // wrong value.
        std::uintptr_t word = i % 2 ? (random() & 0xFFFFFFFFFFF0u) : random();
        void* value = P(word ^ 0x5A5A);
        map.FindOrAdd(P(word)) = value;
        reference[P(word)] = value;
    }
    // The size goes from n to 2n + 1 once the count passes 2n: 4099 holds 8198 entries, 8199 holds
    // 16398, and 16399 holds 32798, enough for the 30000 rounds above.
    ASSERT_EQ(map.GetCount(), reference.size());
    // The table grew with the count: 4099 -> 8199 -> 16399.
    EXPECT_EQ(map.GetHashTableSize(), 16399u);
    for (const auto& [key, value] : reference) {
        void* found = nullptr;
        ASSERT_TRUE(map.Lookup(key, found));
        ASSERT_EQ(found, value);
    }

    // Remove every other key; the rest stays found, the removed are gone.
    bool remove = true;
    for (auto it = reference.begin(); it != reference.end();) {
        if (remove) {
            // The key leaves the map before the reference entry goes, since it->first is gone
            // after the erase. The second call must answer false, which shows that the removal
            // took effect at once.
            ASSERT_TRUE(map.RemoveKey(it->first));
            ASSERT_FALSE(map.RemoveKey(it->first));
            it = reference.erase(it);
        } else {
            ++it;
        }
        remove = !remove;
    }
    ASSERT_EQ(map.GetCount(), reference.size());
    for (const auto& [key, value] : reference)
        ASSERT_EQ(map.GetValue(key), value);

    // Re-adding reuses freed associations and iteration sees every entry once.
    for (int i = 0; i < 1000; ++i) {
        void* key = P(0x100000000ull + 16u * i);
        map.FindOrAdd(key) = key;
        reference[key] = key;
    }
    std::map<void*, void*> walked;
    for (const auto& [key, value] : Walk(map))
        ASSERT_TRUE(walked.emplace(key, value).second);
    EXPECT_EQ(walked, reference);

    KvgArrayOfPointer keys;
    keys.Append(P(1)); // emptied first
    map.GetKeys(keys);
    KvgArrayOfPointer values;
    map.GetValues(values);
    ASSERT_EQ(keys.GetCount(), reference.size());
    ASSERT_EQ(values.GetCount(), reference.size());
    // GetKeys and GetValues must run in the same order, because index i is taken to name one
    // association in both arrays.
    for (std::uint32_t i = 0; i < keys.GetCount(); ++i)
        ASSERT_EQ(reference.at(keys[int(i)]), values[int(i)]);
}

TEST(KvMapPtrToPtr, TableIsMadeOnFirstUseAndFreedWithTheLastKey) {
    KvMapPtrToPtr map(0);
    EXPECT_EQ(map.GetBlockSize(), 10u);
    EXPECT_FALSE(map.HasHashTable());
    void* value = P(99);
    EXPECT_FALSE(map.Lookup(P(0x40), value));
    EXPECT_EQ(value, P(99)); // left as it was
    EXPECT_EQ(map.GetValue(P(0x40)), nullptr);
    EXPECT_FALSE(map.RemoveKey(P(0x40)));

    void*& slot = map.FindOrAdd(P(0x40));
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetHashTableSize(), 4099u);
    EXPECT_TRUE(map.RemoveKey(P(0x40)));
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_EQ(map.GetCount(), 0u);
    map.FindOrAdd(P(0x50)) = P(1);
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetValue(P(0x50)), P(1));

    map.RemoveAll();
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetHashTableSize(), 4099u);
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    void* key = P(7);
    map.GetNextAssoc(position, key, value);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(key, P(7));
}

TEST(KvMapPtrToPtr, InitHashTableSetsTheSize) {
    KvMapPtrToPtr map;
    // With false the size is recorded and the table waits for the first FindOrAdd. Further down, 0
    // with true selects the default of 4099 and makes the table at once.
    map.InitHashTable(10, false);
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_EQ(map.GetHashTableSize(), 10u);
    map.FindOrAdd(P(0x10)) = P(1);
    map.FindOrAdd(P(0xB0)) = P(2); // bucket 11 % 10 = 1, same as 0x10
    EXPECT_EQ(map.GetValue(P(0x10)), P(1));
    EXPECT_EQ(map.GetValue(P(0xB0)), P(2));

    // Re-initialising drops the entries instead of leaving them unreachable under a count.
    map.InitHashTable(0, true);
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetHashTableSize(), 4099u);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetValue(P(0x10)), nullptr);
    EXPECT_TRUE(Walk(map).empty());
}

TEST(KvMapPtrToPtr, SmallTableGrowsPastTwoEntriesABucket) {
    KvMapPtrToPtr map;
    map.InitHashTable(10, true);
    // Keys 16 to 320 hash to 1 to 20, which fills ten buckets to the limit of two entries each.
    // The 21st key passes 2 * 10, and the table becomes 2 * 10 + 1 = 21.
    for (std::uintptr_t i = 0; i < 20; ++i)
        map.FindOrAdd(P(16 * (i + 1))) = P(i);
    EXPECT_EQ(map.GetHashTableSize(), 10u);
    map.FindOrAdd(P(16 * 21)) = P(20);
    EXPECT_EQ(map.GetHashTableSize(), 21u);
    for (std::uintptr_t i = 21; i < 5000; ++i)
        map.FindOrAdd(P(16 * (i + 1))) = P(i);
    EXPECT_EQ(map.GetCount(), 5000u);
    EXPECT_LE(map.GetCount(), map.GetHashTableSize() * KvMapPtrToPtr::kMaxLoad);
    for (std::uintptr_t i = 0; i < 5000; ++i)
        ASSERT_EQ(map.GetValue(P(16 * (i + 1))), P(i));
    // Iteration after the moves still sees every entry once.
    std::set<void*> seen;
    for (const auto& [key, value] : Walk(map))
        ASSERT_TRUE(seen.insert(key).second);
    EXPECT_EQ(seen.size(), 5000u);
    // Emptied, the map keeps its grown size for its next table.
    map.RemoveAll();
    map.FindOrAdd(P(16)) = P(1);
    EXPECT_GT(map.GetHashTableSize(), 10u);
    EXPECT_EQ(map.GetValue(P(16)), P(1));
}

TEST(KvMapPtrToPtr, IterationRunsBucketByBucketNewestFirstInEachChain) {
    KvMapPtrToPtr map;
    // 0x10 and 0x1F share bucket 1 (only the low four bits differ); 4100 << 4 wraps to bucket 1 too.
    const std::uintptr_t bucketOne[] = {0x10, 0x1F, std::uintptr_t(4100) << 4};
    // The bucket is key >> 4 modulo 4099, so 0x10 and 0x1F give 1, and 4100 gives 4100 - 4099 = 1.
    // New entries go to the head of their chain: 0x10, 0x1F and 4100 << 4 are walked backwards,
    // while the buckets are walked upwards whatever the insertion order.
    map.FindOrAdd(P(0x30)) = P(3); // bucket 3
    for (std::uintptr_t key : bucketOne)
        map.FindOrAdd(P(key)) = P(key + 1);
    map.FindOrAdd(P(0x0)) = P(5); // bucket 0
    for (std::uintptr_t key : bucketOne)
        EXPECT_EQ(map.GetValue(P(key)), P(key + 1));

    const std::vector<std::pair<void*, void*>> expected = {
        {P(0x0), P(5)}, {P(4100 << 4), P((4100 << 4) + 1)}, {P(0x1F), P(0x20)}, {P(0x10), P(0x11)}, {P(0x30), P(3)}};
    EXPECT_EQ(Walk(map), expected);

    // Removing the middle of a chain keeps the rest linked.
    EXPECT_TRUE(map.RemoveKey(P(0x1F)));
    EXPECT_EQ(map.GetValue(P(0x10)), P(0x11));
    EXPECT_EQ(map.GetValue(P(4100 << 4)), P((4100 << 4) + 1));
    EXPECT_EQ(Walk(map).size(), 4u);

    // Position 0 means the walk has ended; asking again changes neither the position nor the key.
    std::uintptr_t end = 0;
    void* key = P(7);
    void* value = P(8);
    map.GetNextAssoc(end, key, value);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(key, P(7));
}

} // namespace
