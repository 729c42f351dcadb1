// The SDK's growable collection of pointers, with a cached last access and host-log error reports.
#pragma once

#include "sdk/J5Interface.h"

#include <cstdint>

class j5_GENERIC;

// Frees one item for the Free operations; unset unless the owner sets one.
using j5_FREEITEMFUNC = void (*)(void* item);

class J5_EXPORT j5_COLLECTION : public j5_interface {
public:
    // A collection with room for capacity null items and the given growth step; null when the room cannot be had.
    static j5_COLLECTION* Create(std::int64_t capacity, std::int64_t step);
    j5_COLLECTION(std::int64_t capacity, std::int64_t step);

    void DeleteThis() override;
    // Passes every item to the freeing function when one is set.
    virtual ~j5_COLLECTION();

    // The item at a valid index, else null after reporting "Invalid index[i] in access to collection".
    virtual void* At(int index);
    // Removes the item (not freed); false after a report for an invalid index.
    virtual bool AtDelete(int index);
    // Frees and removes the item; false (no report) for an invalid index.
    virtual bool AtFree(int index);
    // Inserts at 0 <= index <= count, growing the room when full; false after a report when it cannot.
    virtual bool AtInsert(int index, void* item);
    // Replaces the item (the old one is not freed); false after a report for an invalid index.
    virtual bool AtPut(int index, void* item);
    // Removes the first entry of the item (not freed); false when absent.
    virtual bool DeleteItem(void* item);
    // Empties the collection without freeing.
    virtual void DeleteAll();
    // Index of the item (the cached one first), or -1.
    virtual int IndexOf(void* item);
    // Appends; the new index, or -1 when the insertion failed.
    virtual int Insert(void* item);
    // Exchanges two items; an invalid index is reported and nothing changes.
    virtual void Swap(int i, int j);
    virtual bool IsIndexValid(int index);
    // Frees every item, then empties the collection.
    virtual void FreeAll();
    // Removes the item like DeleteItem, then frees it.
    virtual bool FreeItem(void* item);
    // The first j5_GENERIC item of that name (and, unless type is 0 or -1, of that type), the cached one first.
    virtual j5_GENERIC* GetByNameA(const char* name, int type);
    virtual j5_GENERIC* GetByNameW(const char16_t* name, int type);

    std::int64_t GetCount() const { return m_count; }
    std::int64_t GetCapacity() const { return m_capacity; }
    std::int64_t GetStep() const { return m_step; }
    void SetFreeFunction(j5_FREEITEMFUNC freeItem) { m_freeItem = freeItem; }

protected:
    void ClearCache();
    void RemoveAt(int index);

    int m_cacheIndex = -1;
    void* m_cacheItem = nullptr;
    j5_FREEITEMFUNC m_freeItem = nullptr;
    std::int64_t m_step = 0;
    std::int64_t m_capacity = 0;
    void** m_items = nullptr;
    std::int64_t m_count = 0;
};
