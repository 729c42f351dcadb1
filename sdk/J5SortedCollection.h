// A pointer collection kept in the order of a compare function, searched by bisection.
#pragma once

#include "sdk/J5Collection.h"

// Compares an item of the collection with the searched item: negative, zero or positive. The value is the one
// the collection's owner set (0 by default).
using j5_COMPAREFUNC = int (*)(void* item, void* searched, std::int64_t value);

class J5_EXPORT j5_SORTEDCOLLECTION : public j5_COLLECTION {
public:
    // The collection starts with room for 32 items and a step of 16 whatever is asked; duplicates are off.
    static j5_SORTEDCOLLECTION* Create(j5_COMPAREFUNC compare, std::int64_t capacity, std::int64_t step);
    j5_SORTEDCOLLECTION(j5_COMPAREFUNC compare, std::int64_t capacity, std::int64_t step);

    // The index Search finds, else -1.
    int IndexOf(void* item) override;
    // Inserts at the searched place; -1 for an equal item while duplicates are off, or when insertion fails.
    int Insert(void* item) override;
    // True when an equal item exists; index is the first equal item (duplicates on), the equal item met (off), or
    // the insertion place.
    virtual bool Search(void* item, int* index);
    // Sets the duplicates switch and answers its former value.
    virtual bool EnableDuplicates(bool on);

    void SetCompareValue(std::int64_t value) { m_compareValue = value; }

private:
    j5_COMPAREFUNC m_compare;
    bool m_duplicates = false;
    std::int64_t m_compareValue = 0;
};
