/*
 * Hashes pointers into singly linked chains whose entries are carved out of larger blocks. An
 * entry is either in one chain or on the free list, linked through the same next field, and its
 * memory goes back only when RemoveAll frees the blocks. Insertion creates the table when needed,
 * grows it before linking a new entry, and relinks entries without copying them. Iteration carries
 * the address of the next entry as its position.
 */
#include "KvKernel/base/KvMapPtrToPtr.h"

#include <new>

KvMapPtrToPtr::KvMapPtrToPtr(int blockSize) : m_blockSize(blockSize < 1 ? 10u : std::uint32_t(blockSize)) {}

KvMapPtrToPtr::~KvMapPtrToPtr() {
    RemoveAll();
}

void KvMapPtrToPtr::InitHashTable(std::uint32_t size, bool makeTable) {
    if (m_count != 0)
        RemoveAll();
    delete[] m_table;
    m_table = nullptr;
    m_tableSize = size != 0 ? size : kDefaultTableSize;
    if (makeTable)
        m_table = new Assoc*[m_tableSize]();
}

std::uint32_t KvMapPtrToPtr::BucketOf(const void* key) const {
    // The low 4 bits do not count: 0x1000 and 0x1008 both give 256 and share a bucket in the
    // default table.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) >> 4) % m_tableSize;
}

KvMapPtrToPtr::Assoc* KvMapPtrToPtr::Find(const void* key, std::uint32_t& bucket) const {
    // The bucket is set on a miss too, so that FindOrAdd can link a new entry without hashing
    // again.
    bucket = BucketOf(key);
    if (!m_table)
        return nullptr;
    for (Assoc* assoc = m_table[bucket]; assoc; assoc = assoc->next) {
        if (assoc->key == key)
            return assoc;
    }
    return nullptr;
}

bool KvMapPtrToPtr::Lookup(const void* key, void*& value) const {
    std::uint32_t bucket;
    const Assoc* assoc = Find(key, bucket);
    if (!assoc)
        return false;
    value = assoc->value;
    return true;
}

void* KvMapPtrToPtr::GetValue(const void* key) const {
    std::uint32_t bucket;
    const Assoc* assoc = Find(key, bucket);
    return assoc ? assoc->value : nullptr;
}

KvMapPtrToPtr::Assoc* KvMapPtrToPtr::NewAssoc() {
    if (!m_freeList) {
        // One allocation holds the block header and its m_blockSize entries; single entries are
        // never freed on their own.
        void* storage = ::operator new(sizeof(Block) + std::size_t(m_blockSize) * sizeof(Assoc));
        Block* block = static_cast<Block*>(storage);
        block->next = m_blocks;
        m_blocks = block;
        // Pushed from the last one down, so that the block's first association is handed out first.
        Assoc* assocs = block->Associations();
        for (std::uint32_t i = m_blockSize; i-- > 0;) {
            assocs[i].next = m_freeList;
            m_freeList = &assocs[i];
        }
    }
    Assoc* assoc = m_freeList;
    m_freeList = assoc->next;
    assoc->key = nullptr;
    assoc->value = nullptr;
    ++m_count;
    return assoc;
}

// The returned slot stays valid when the table grows, since entries keep their addresses; it ends
// with the removal of its key.
void*& KvMapPtrToPtr::FindOrAdd(const void* key) {
    if (!m_table)
        InitHashTable(m_tableSize, true);
    std::uint32_t bucket;
    Assoc* assoc = Find(key, bucket);
    if (!assoc) {
        // With 4099 buckets, the new key that finds 8198 entries present triggers growth to 8199
        // buckets. The product is taken in 64 bits, and the size limit keeps twice the size plus
        // one within 32 bits.
        if (m_count >= std::uint64_t(m_tableSize) * kMaxLoad && m_tableSize < 0x7fffffffu) {
            Grow();
            // The bucket found earlier was computed with the old table size.
            bucket = BucketOf(key);
        }
        assoc = NewAssoc();
        assoc->key = const_cast<void*>(key);
        assoc->next = m_table[bucket];
        m_table[bucket] = assoc;
    }
    return assoc->value;
}

void KvMapPtrToPtr::Grow() {
    const std::uint32_t size = m_tableSize * 2 + 1;
    Assoc** table = new Assoc*[size]();
    Assoc** tails = new Assoc*[size]();
    const std::uint32_t oldSize = m_tableSize;
    // BucketOf divides by m_tableSize, so the new size must be in place before entries are
    // rehashed; oldSize still bounds the walk over the old table.
    m_tableSize = size;
    // Each chain keeps its relative order: entries are appended at the tail of their new chain.
    for (std::uint32_t b = 0; b < oldSize; ++b) {
        for (Assoc* assoc = m_table[b]; assoc;) {
            Assoc* next = assoc->next;
            const std::uint32_t bucket = BucketOf(assoc->key);
            assoc->next = nullptr;
            if (tails[bucket])
                tails[bucket]->next = assoc;
            else
                table[bucket] = assoc;
            tails[bucket] = assoc;
            assoc = next;
        }
    }
    delete[] tails;
    delete[] m_table;
    m_table = table;
}

bool KvMapPtrToPtr::RemoveKey(const void* key) {
    if (!m_table)
        return false;
    // The link is the address of the pointer that leads to the entry, so a chain head and a later
    // entry are unlinked the same way.
    Assoc** link = &m_table[BucketOf(key)];
    for (Assoc* assoc = *link; assoc; link = &assoc->next, assoc = assoc->next) {
        if (assoc->key != key)
            continue;
        *link = assoc->next;
        assoc->next = m_freeList;
        m_freeList = assoc;
        // RemoveAll frees the block that contains assoc, so the entry must not be touched after
        // this.
        if (--m_count == 0)
            RemoveAll();
        return true;
    }
    return false;
}

void KvMapPtrToPtr::RemoveAll() {
    delete[] m_table;
    m_table = nullptr;
    m_count = 0;
    // Free entries lie inside the blocks released below, so the list is dropped without being
    // walked.
    m_freeList = nullptr;
    while (Block* block = m_blocks) {
        m_blocks = block->next;
        ::operator delete(block);
    }
}

void KvMapPtrToPtr::FirstInBucketsFrom(std::uint32_t bucket, std::uintptr_t& position) const {
    position = 0;
    if (!m_table)
        return;
    for (; bucket < m_tableSize; ++bucket) {
        if (m_table[bucket]) {
            position = reinterpret_cast<std::uintptr_t>(m_table[bucket]);
            return;
        }
    }
}

void KvMapPtrToPtr::GetNextAssoc(std::uintptr_t& position, void*& key, void*& value) const {
    if (position == 0)
        return;
    if (position == kStartPosition) {
        FirstInBucketsFrom(0, position);
        if (position == 0)
            return;
    }
    const Assoc* assoc = reinterpret_cast<const Assoc*>(position);
    key = assoc->key;
    value = assoc->value;
    // The position already names the entry to answer next. Removing that entry before the next
    // call would leave the position pointing at a recycled or freed entry.
    if (assoc->next)
        position = reinterpret_cast<std::uintptr_t>(assoc->next);
    else
        FirstInBucketsFrom(BucketOf(assoc->key) + 1, position);
}

void KvMapPtrToPtr::GetKeys(KvgArrayOfPointer& keys) const {
    keys.Reset();
    // An empty map must not start at kStartPosition: the loop would run once and append a null
    // key.
    std::uintptr_t position = m_count != 0 ? kStartPosition : 0;
    void* key = nullptr;
    void* value = nullptr;
    while (position != 0) {
        GetNextAssoc(position, key, value);
        keys.Append(key);
    }
}

void KvMapPtrToPtr::GetValues(KvgArrayOfPointer& values) const {
    values.Reset();
    std::uintptr_t position = m_count != 0 ? kStartPosition : 0;
    void* key = nullptr;
    void* value = nullptr;
    while (position != 0) {
        GetNextAssoc(position, key, value);
        values.Append(value);
    }
}
