// A titled PRC attribute: a list of titled, typed values.
#pragma once

#include "KvKernel/step30/KvSingleModellerAttribute.h"

#include <vector>

class KvDeserialization;

class KvModellerAttribute : public KvAttributeEntry {
public:
    KvModellerAttribute() noexcept = default;
    KvModellerAttribute(const KvModellerAttribute& other);
    // Title shared, key flag copied, then the values assigned one by one.
    KvModellerAttribute& operator=(const KvModellerAttribute& other);
    ~KvModellerAttribute() override;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_values.size()); }
    // The value at the index; an index outside the list throws KvStrongAssertFailed.
    KvSingleModellerAttribute& GetAt(int index);
    const KvSingleModellerAttribute& GetAt(int index) const;
    // Makes the list n values long (new values empty).
    void SetCount(std::uint32_t n);
    void Append(const KvSingleModellerAttribute& value);

    // Title, entry count, entries and the schema extension of 201.
    int Read(KvDeserialization* reader);

private:
    std::vector<KvSingleModellerAttribute> m_values;
};
