// Pointer-keyed hash map of the kernel, used for clones and cross-references.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

// Maps pointer-sized keys to pointer-sized values; it owns neither. The bucket table (4099 chain heads by default)
// is made on the first insertion; associations come from blocks of blockSize entries and go back to a free list
// when removed, so that an insertion rarely allocates. The bucket of a key is its value shifted right by 4 bits,
// cut to 32 bits, modulo the table size. When an insertion brings the count past kMaxLoad entries a bucket, the
// table grows to twice its size plus one and every entry moves to its new bucket, so that chains stay short
// whatever the count (iteration order then follows the new table). Storage comes from the global allocation
// operators.
class KvMapPtrToPtr {
public:
    static constexpr std::uint32_t kDefaultTableSize = 4099;
    // Entries a bucket on average before the table grows.
    static constexpr std::uint32_t kMaxLoad = 2;
    // Iteration positions: start with kStartPosition; GetNextAssoc answers 0 after the last entry.
    static constexpr std::uintptr_t kStartPosition = ~std::uintptr_t(0);

    // A block size below 1 means 10.
    explicit KvMapPtrToPtr(int blockSize = 10);
    KvMapPtrToPtr(const KvMapPtrToPtr&) = delete;
    KvMapPtrToPtr& operator=(const KvMapPtrToPtr&) = delete;
    // Empties the map as RemoveAll does.
    virtual ~KvMapPtrToPtr();

    // Frees the bucket table and, when makeTable is set, makes a zeroed one; the table size becomes size, or 4099
    // for 0. Entries present are dropped first: they could not be reached through a new table.
    void InitHashTable(std::uint32_t size, bool makeTable);

    // True and the value when the key is present; false otherwise (value left as it was).
    bool Lookup(const void* key, void*& value) const;
    // The value of the key, or null when it is absent.
    void* GetValue(const void* key) const;
    // The value slot of the key, added with a null value when absent; makes the table when there is none.
    void*& FindOrAdd(const void* key);
    // False when the key is absent; else removes it, and empties the map when it was the last key.
    bool RemoveKey(const void* key);
    // Frees the table and every association block; the table size and block size stay.
    void RemoveAll();

    // Answers the key and value at the position and advances it: bucket by bucket, each chain from its head (the
    // most recently added first); the position becomes 0 after the last entry. Nothing happens at position 0.
    void GetNextAssoc(std::uintptr_t& position, void*& key, void*& value) const;
    // Empty the array (its storage kept) and append every key, respectively every value, in iteration order.
    void GetKeys(KvgArrayOfPointer& keys) const;
    void GetValues(KvgArrayOfPointer& values) const;

    std::uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    std::uint32_t GetHashTableSize() const { return m_tableSize; }
    bool HasHashTable() const { return m_table != nullptr; }
    std::uint32_t GetBlockSize() const { return m_blockSize; }

private:
    struct Assoc {
        Assoc* next;
        void* key;
        void* value;
    };
    struct Block {
        Block* next;
        // blockSize associations follow.
        Assoc* Associations() { return reinterpret_cast<Assoc*>(this + 1); }
    };

    std::uint32_t BucketOf(const void* key) const;
    Assoc* Find(const void* key, std::uint32_t& bucket) const;
    Assoc* NewAssoc();
    void Grow();
    void FirstInBucketsFrom(std::uint32_t bucket, std::uintptr_t& position) const;

    Assoc** m_table = nullptr;
    std::uint32_t m_tableSize = kDefaultTableSize;
    std::uint32_t m_count = 0;
    Assoc* m_freeList = nullptr;
    Block* m_blocks = nullptr;
    std::uint32_t m_blockSize = 10;
};
