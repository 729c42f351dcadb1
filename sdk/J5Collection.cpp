/*
 * Keeps an ordered, growing array of untyped pointers and remembers the last item read through At.
 * Functions that change the contents clear that one-entry cache, since a shifted or replaced item
 * would otherwise be served from it. The Delete functions only drop pointers, while the Free
 * functions and the destructor also pass the items to m_freeItem when it is set. Positions are
 * checked in the public functions; RemoveAt relies on that.
 */
#include "sdk/J5Collection.h"

#include "sdk/J5Generic.h"
#include "sdk/J5HostRegistry.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::int64_t kMaxCapacity = 0xFFFFFFFFFFLL;

void ReportInvalidIndex(int index) {
    ReportCollectionError("Invalid index[%d] in access to collection", index);
}

void** AllocateItems(std::int64_t capacity) {
    if (capacity <= 0 || static_cast<std::uint64_t>(capacity) > SIZE_MAX / sizeof(void*))
        return nullptr;
    return static_cast<void**>(std::calloc(static_cast<std::size_t>(capacity), sizeof(void*)));
}

} // namespace

j5_COLLECTION* j5_COLLECTION::Create(std::int64_t capacity, std::int64_t step) {
    auto* collection = new (std::nothrow) j5_COLLECTION(capacity, step);
    // A null array is normal for a capacity of 0, so it counts as a failed allocation only when
    // slots were requested.
    if (collection && capacity > 0 && !collection->m_items) {
        collection->DeleteThis();
        return nullptr;
    }
    return collection;
}

j5_COLLECTION::j5_COLLECTION(std::int64_t capacity, std::int64_t step) : m_step(step) {
    m_items = AllocateItems(capacity);
    m_capacity = m_items ? capacity : 0;
}

void j5_COLLECTION::DeleteThis() {
    delete this;
}

j5_COLLECTION::~j5_COLLECTION() {
    if (m_freeItem)
        FreeAll();
    std::free(m_items);
}

void j5_COLLECTION::ClearCache() {
    m_cacheIndex = -1;
    m_cacheItem = nullptr;
}

// Needs a valid index. With 5 items and index 1, three pointers move down, the count becomes 4 and
// slot 4 is set to null.
void j5_COLLECTION::RemoveAt(int index) {
    std::memmove(m_items + index, m_items + index + 1, static_cast<std::size_t>(m_count - index - 1) * sizeof(void*));
    --m_count;
    m_items[m_count] = nullptr;
    ClearCache();
}

bool j5_COLLECTION::IsIndexValid(int index) {
    return index >= 0 && index < m_count;
}

void* j5_COLLECTION::At(int index) {
    if (!IsIndexValid(index)) {
        ReportInvalidIndex(index);
        return nullptr;
    }
    // A cleared cache has index -1, which never equals a valid index, so the item is then read
    // from the array.
    if (index != m_cacheIndex) {
        m_cacheIndex = index;
        m_cacheItem = m_items[index];
    }
    return m_cacheItem;
}

bool j5_COLLECTION::AtDelete(int index) {
    if (!IsIndexValid(index)) {
        ReportInvalidIndex(index);
        return false;
    }
    RemoveAt(index);
    return true;
}

bool j5_COLLECTION::AtFree(int index) {
    if (!IsIndexValid(index))
        return false;
    // The callback runs while the item is still in the list; FreeItem does it the other way round
    // and removes the item first. An invalid index is not reported here, unlike in AtDelete.
    if (m_freeItem)
        m_freeItem(m_items[index]);
    RemoveAt(index);
    return true;
}

bool j5_COLLECTION::AtInsert(int index, void* item) {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > m_count) {
        ReportInvalidIndex(index);
        return false;
    }
    if (m_count >= m_capacity) {
        // Large collections grow in larger steps from now on.
        if (m_capacity > 512) {
            // With capacity 600 and step 10 the step rises to 256 and the new capacity is 856. A
            // step that is already larger is kept.
            const std::int64_t least = m_capacity < 2049 ? 256 : m_capacity < 16385 ? 1024 : 8192;
            if (m_step < least)
                m_step = least;
        }
        std::int64_t grown = m_capacity + m_step;
        if (grown > kMaxCapacity)
            grown = kMaxCapacity;
        // No growth is possible when the step is 0 or the capacity limit has been reached; the
        // insert then fails with the contents unchanged.
        if (grown <= m_capacity) {
            ReportCollectionError("To many items[%lld] in collection", static_cast<long long>(grown));
            return false;
        }
        if (static_cast<std::uint64_t>(grown) > SIZE_MAX / sizeof(void*))
            return false;
        void* bigger = std::realloc(m_items, static_cast<std::size_t>(grown) * sizeof(void*));
        // A failed realloc leaves the old block valid, so the collection stays as it was.
        if (!bigger)
            return false;
        m_items = static_cast<void**>(bigger);
        // The slots added by realloc have undefined contents, whereas the first block came zeroed
        // from calloc.
        std::memset(m_items + m_capacity, 0, static_cast<std::size_t>(grown - m_capacity) * sizeof(void*));
        m_capacity = grown;
    }
    std::memmove(m_items + index + 1, m_items + index, static_cast<std::size_t>(m_count - index) * sizeof(void*));
    m_items[index] = item;
    ++m_count;
    ClearCache();
    return true;
}

bool j5_COLLECTION::AtPut(int index, void* item) {
    if (!IsIndexValid(index)) {
        ReportInvalidIndex(index);
        return false;
    }
    // The replaced pointer is not given to m_freeItem; releasing it is left to the caller.
    m_items[index] = item;
    ClearCache();
    return true;
}

int j5_COLLECTION::Insert(void* item) {
    const int index = static_cast<int>(m_count);
    return AtInsert(index, item) ? index : -1;
}

int j5_COLLECTION::IndexOf(void* item) {
    // The index test matters because a cleared cache holds a null item, which a search for null
    // would match. If a pointer is stored twice, the cached position wins over the first one.
    if (m_cacheIndex >= 0 && item == m_cacheItem)
        return m_cacheIndex;
    for (std::int64_t i = 0; i < m_count; ++i)
        if (m_items[i] == item)
            return static_cast<int>(i);
    return -1;
}

bool j5_COLLECTION::DeleteItem(void* item) {
    const int index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

bool j5_COLLECTION::FreeItem(void* item) {
    if (!DeleteItem(item))
        return false;
    if (m_freeItem)
        m_freeItem(item);
    return true;
}

void j5_COLLECTION::DeleteAll() {
    // The storage and capacity stay for reuse, and the items are not freed.
    m_count = 0;
    ClearCache();
}

void j5_COLLECTION::FreeAll() {
    if (m_freeItem)
        for (std::int64_t i = 0; i < m_count; ++i)
            m_freeItem(m_items[i]);
    m_count = 0;
    ClearCache();
}

void j5_COLLECTION::Swap(int i, int j) {
    void* first = At(i);
    void* second = At(j);
    // The indexes are tested again because a null from At can also be a stored null item.
    if (!IsIndexValid(i) || !IsIndexValid(j))
        return;
    m_items[i] = second;
    m_items[j] = first;
    ClearCache();
}

j5_GENERIC* j5_COLLECTION::GetByNameW(const char16_t* name, int type) {
    if (!name)
        return nullptr;
    // Types 0 and -1 accept every object. Items must really be j5_GENERIC objects or null, since
    // they are cast without a check.
    const bool filtered = type != 0 && type != -1;
    auto matches = [&](void* item) {
        auto* object = static_cast<j5_GENERIC*>(item);
        if (!object || (filtered && object->GetType() != type))
            return false;
        return object->Name.Compare(name) == 0;
    };
    // The cached item is tried first, so among objects of equal name it is preferred to an earlier
    // one.
    if (matches(m_cacheItem))
        return static_cast<j5_GENERIC*>(m_cacheItem);
    for (std::int64_t i = 0; i < m_count; ++i)
        if (matches(m_items[i]))
            return static_cast<j5_GENERIC*>(m_items[i]);
    return nullptr;
}

j5_GENERIC* j5_COLLECTION::GetByNameA(const char* name, int type) {
    if (!name)
        return nullptr;
    j5_STRING wide;
    wide.Set(name);
    return GetByNameW(wide.GetCStr(), type);
}
