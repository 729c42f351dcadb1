// Kernel object that carries a list of additional-data records.
#pragma once

#include "KvKernel/base/KvgAdditionalData.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"

#include <cstdint>

class KvgArrayOfHandle;

// The list is a KvgArrayOfHandle of record handles, made by the first AddAdditionalData and deleted (releasing its
// records) when a removal empties it, when it is replaced, or with the object. Several records may share a type id;
// every search walks the list from index 0 and takes the first match, and a null entry met on the way throws
// KvStrongAssertFailed. A copy of the object carries clones of the records whose copy flag is set.
class KvgObjectWithAdditionalData : public KvgCountedObjectWithType {
public:
    static constexpr std::uint32_t kClassId = 0;

    KvgObjectWithAdditionalData() noexcept = default;
    KvgObjectWithAdditionalData(const KvgObjectWithAdditionalData& other);
    // Replaces the list by clones of the other's flagged records.
    KvgObjectWithAdditionalData& operator=(const KvgObjectWithAdditionalData& other);
    ~KvgObjectWithAdditionalData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // Appends a handle to the record, making the list when there is none; a null record changes nothing.
    void AddAdditionalData(KvgAdditionalData* record);

    KvgArrayOfHandle* GetAdditionalDataList() const { return m_additionalData; }
    // Replaces the list; the old one is deleted unless keep is true (the caller has taken it over).
    void SetAdditionalDataList(KvgArrayOfHandle* list, bool keep);

    // The first record with the type id; null when none.
    KvgAdditionalDataHandle GetAdditionalData(std::int32_t typeId) const;
    // Index of the first record with the type id; -1 when none.
    int FindAdditionalDataIndex(std::int32_t typeId) const;
    // The record at the index; null when there is no list; an index outside the list throws KvStrongAssertFailed.
    KvgAdditionalDataHandle GetAdditionalDataAt(int index) const;

    // Removes the first record with the type id (nothing when none). A list left empty is deleted.
    void RemoveAdditionalData(std::int32_t typeId);
    // Removes the record at the index; an index outside the list does nothing. A list left empty is deleted.
    void RemoveAdditionalDataAt(int index);

private:
    KvgArrayOfHandle* m_additionalData = nullptr;
};

// The first record of the list with the type id; null when none or when the list is null.
KvgAdditionalDataHandle FindAdditionalDataByType(const KvgArrayOfHandle* list, std::int32_t typeId);

// A new list holding, in order, a clone of each record whose copy flag is set, with a capacity of exactly their
// number; null when no record is flagged. Used by copy constructors. A clone that cannot be made throws
// KvgMallocException (no list with a hole is handed out).
KvgArrayOfHandle* CopyAdditionalDataList(const KvgArrayOfHandle* list);

// True when the object holds a base-types record (IsKindOf 12073) of type id 110 with exactly one integer, equal to
// the value.
bool FindAdditionalDataIntegerTag(const KvgObjectWithAdditionalData* object, std::int32_t value);
