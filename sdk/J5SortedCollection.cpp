/*
 * Keeps items ordered by the owner's compare function. Search finds both matches and insertion
 * places, and IndexOf and Insert build on it, so equality means a compare result of 0 rather than
 * the same pointer. The compare function and its value must keep giving the same order while items
 * are stored.
 */
#include "sdk/J5SortedCollection.h"

#include <new>

j5_SORTEDCOLLECTION* j5_SORTEDCOLLECTION::Create(j5_COMPAREFUNC compare, std::int64_t capacity, std::int64_t step) {
    auto* collection = new (std::nothrow) j5_SORTEDCOLLECTION(compare, capacity, step);
    // A null item array means the constructor could not get its room, so the half-made object is
    // destroyed.
    if (collection && !collection->m_items) {
        collection->DeleteThis();
        return nullptr;
    }
    return collection;
}

j5_SORTEDCOLLECTION::j5_SORTEDCOLLECTION(j5_COMPAREFUNC compare, std::int64_t, std::int64_t)
    : j5_COLLECTION(32, 16), m_compare(compare) {}

// Bisects until lo passes hi; lo is then the answer. With duplicates on, an equal item only lowers
// hi, so the search goes on to the left: for 3 in 1, 3, 3, 5 it meets index 1, then index 0, and
// ends with lo = 1.
bool j5_SORTEDCOLLECTION::Search(void* item, int* index) {
    std::int64_t lo = 0;
    std::int64_t hi = m_count - 1;
    bool found = false;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        const int c = m_compare(m_items[mid], item, m_compareValue);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Sets lo above hi, which ends the loop at the equal item just met.
                if (!m_duplicates)
                    lo = mid;
            }
        }
    }
    if (index)
        *index = static_cast<int>(lo);
    return found;
}

int j5_SORTEDCOLLECTION::IndexOf(void* item) {
    int index = -1;
    return Search(item, &index) ? index : -1;
}

int j5_SORTEDCOLLECTION::Insert(void* item) {
    int index = 0;
    if (Search(item, &index) && !m_duplicates)
        return -1;
    // With duplicates on, a new equal item goes in front of the existing ones.
    return AtInsert(index, item) ? index : -1;
}

bool j5_SORTEDCOLLECTION::EnableDuplicates(bool on) {
    const bool former = m_duplicates;
    m_duplicates = on;
    return former;
}
