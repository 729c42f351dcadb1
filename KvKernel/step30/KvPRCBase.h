// PRC base without graphics: name, CAD identifiers and unique identifier stored inline.
#pragma once

#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/KvUniqueId.h"

class KvPRCBase : public KvPRCAllBase {
public:
    static constexpr std::uint32_t kClassId = 1000044;

    KvPRCBase() noexcept = default;
    // Copies the flagged additional data (each cloned), the name and the identifiers.
    KvPRCBase(const KvPRCBase& other);
    // Unless self-assignment: clears the cyclic references to this entity, replaces the additional-data list by
    // clones of the source's flagged records, copies the name and the identifiers.
    KvPRCBase& operator=(const KvPRCBase& other);
    ~KvPRCBase() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    const char16_t* GetName() const override { return m_name.Get(); }
    // A null text gives no name; an empty text gives an empty name.
    void SetName(const KvString& name) override;
    void SetName(const char16_t* name) override;
    KvString GetNameString() const override;
    bool HasName() const override { return m_name.Get() != nullptr; }

    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    const KvIdentifierTriple& GetIdentifiers() const { return m_ids; }
    KvIdentifierTriple& GetIdentifiers() { return m_ids; }
    std::uint32_t GetUniqueId() const { return m_ids.uniqueId; }
    const KvOwnedWideString& GetOwnedName() const { return m_name; }

    // The same object, or: the same additional-data list object (both without one counts), equal names and equal
    // identifiers.
    static bool IsSameEntity(const KvPRCBase* a, const KvPRCBase* b);

private:
    KvOwnedWideString m_name;
    KvIdentifierTriple m_ids;
};
