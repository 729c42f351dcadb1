// A titled PRC attribute: a list of titled, typed values.
#pragma once

#include "KvKernel/step30/KvgArrayOfSingleModellerAttribute.h"

class KvDeserialization;

class KvModellerAttribute : public KvAttributeEntry {
public:
    KvModellerAttribute() noexcept = default;
    KvModellerAttribute(const KvModellerAttribute& other);
    // Title shared, key flag copied, then the values assigned one by one.
    KvModellerAttribute& operator=(const KvModellerAttribute& other);
    ~KvModellerAttribute() override;

    std::uint32_t GetCount() const { return m_values.GetCount(); }
    // The value at the index; an index outside the list throws KvStrongAssertFailed.
    KvSingleModellerAttribute& GetAt(int index);
    const KvSingleModellerAttribute& GetAt(int index) const;
    // Makes the list n values long (new values empty).
    void SetCount(std::uint32_t n);
    void Append(const KvSingleModellerAttribute& value);
    // Appends an empty value and answers it.
    KvSingleModellerAttribute& AppendEmpty();
    void Reserve(std::uint32_t n) { m_values.Reserve(n); }

    // Title, entry count, entries and the schema extension of 201.
    [[nodiscard]] bool Read(KvDeserialization& reader);

private:
    // Kernel storage: every slot up to the capacity is a constructed value.
    KvgArrayOfSingleModellerAttribute m_values;
};
