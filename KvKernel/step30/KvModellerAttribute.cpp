/*
 * Copies, resizes and extends the attribute's value list; element access and its bounds check are
 * left to the list itself.
 */
#include "KvKernel/step30/KvModellerAttribute.h"

#include "KvKernel/base/KvgExceptions.h"

KvModellerAttribute::KvModellerAttribute(const KvModellerAttribute& other)
    : KvAttributeEntry(other), m_values(other.m_values) {}

KvModellerAttribute& KvModellerAttribute::operator=(const KvModellerAttribute& other) {
    if (this == &other)
        return *this;
    KvAttributeEntry::operator=(other);
    m_values.Assign(other.m_values);
    return *this;
}

KvModellerAttribute::~KvModellerAttribute() = default;

KvSingleModellerAttribute& KvModellerAttribute::GetAt(int index) {
    return m_values[index];
}

const KvSingleModellerAttribute& KvModellerAttribute::GetAt(int index) const {
    return m_values[index];
}

// Going from 3 values to 1 empties slots 1 and 2 before the resize, so a later return to 3 finds
// them empty.
void KvModellerAttribute::SetCount(std::uint32_t n) {
    // Values past a lowered count stay in their slots; a raised count must find them empty.
    for (std::uint32_t i = n; i < m_values.GetCount(); ++i)
        m_values[static_cast<int>(i)] = KvSingleModellerAttribute();
    m_values.Resize(n);
}

void KvModellerAttribute::Append(const KvSingleModellerAttribute& value) {
    m_values.Append(value);
}

// The answered reference lies in the list's own storage, so use it before the list grows again.
KvSingleModellerAttribute& KvModellerAttribute::AppendEmpty() {
    return m_values[m_values.Append(KvSingleModellerAttribute())];
}
