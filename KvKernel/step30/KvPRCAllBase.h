// Abstract base of every PRC entity: attributes, cross-reference bookkeeping and the read operation.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"

#include <cstdint>

class KvArrayOfModellerAttributes;
class KvDeserialization;
class KvString;

// Additional-data ids used on PRC entities.
enum : std::int32_t {
    kKvAdditionalDataSourceForKvg = 10000,
    kKvAdditionalDataLinkedObject = 10001,
    kKvAdditionalDataVisitMark = 10150,
    kKvAdditionalDataUserData = 10152,
    kKvAdditionalDataCyclicFathers = 10200,
    kKvAdditionalDataLeaderTransform = 10202,
    kKvAdditionalDataHostNode = 10403,
    kKvAdditionalDataAttributes = 11000,
};

// A KvPRCBase is not a KvStep and a KvStep is not a KvPRCBase: code that takes any entity uses these operations.
class KvPRCAllBase : public KvMemoryManageableObject {
public:
    KvPRCAllBase() noexcept = default;
    KvPRCAllBase(const KvPRCAllBase& other) = default;
    // Clears the references of the entity's fathers that point at it.
    ~KvPRCAllBase() override;

    virtual const char16_t* GetName() const = 0;
    virtual void SetName(const KvString& name) = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual KvString GetNameString() const = 0;
    virtual bool HasName() const = 0;

    // The reference records through which this entity points at others: handles to entity references
    // (KvStepEntityReference) whose targets the cyclic-reference clean-up compares and clears. Base: none.
    virtual KvHandle* GetReferences(std::uint32_t& count);

    // The attribute array attached under id 11000 (a kind of 1001002); null when absent.
    virtual KvArrayOfModellerAttributes* GetModellerAttributes() const;
    // The same lookup, null at once when the entity has no additional-data list.
    virtual KvArrayOfModellerAttributes* FindModellerAttributes() const;

    // Reads the attribute block and replaces the additional-data list by it; true on success.
    [[nodiscard]] virtual bool Read(KvDeserialization& reader);

    // For each father recorded under id 10200: clears its references that point at this entity; then drops the
    // father list (the list itself is deleted when it becomes empty).
    void ReleaseCyclicReferences();

protected:
    KvPRCAllBase& operator=(const KvPRCAllBase& other) = default;
};
