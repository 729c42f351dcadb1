#include "KvKernel/step30/KvModellerAttribute.h"

#include "KvKernel/base/KvgExceptions.h"

KvModellerAttribute::KvModellerAttribute(const KvModellerAttribute& other)
    : KvAttributeEntry(other), m_values(other.m_values) {}

KvModellerAttribute& KvModellerAttribute::operator=(const KvModellerAttribute& other) {
    if (this == &other)
        return *this;
    KvAttributeEntry::operator=(other);
    if (other.m_values.empty()) {
        std::vector<KvSingleModellerAttribute>().swap(m_values);
        return *this;
    }
    if (m_values.capacity() < other.m_values.size()) {
        std::vector<KvSingleModellerAttribute> storage;
        storage.reserve(other.m_values.size());
        m_values.swap(storage);
    }
    m_values.resize(other.m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = other.m_values[i];
    return *this;
}

KvModellerAttribute::~KvModellerAttribute() = default;

KvSingleModellerAttribute& KvModellerAttribute::GetAt(int index) {
    KV_STRONG_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_values.size());
    return m_values[static_cast<std::size_t>(index)];
}

const KvSingleModellerAttribute& KvModellerAttribute::GetAt(int index) const {
    KV_STRONG_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_values.size());
    return m_values[static_cast<std::size_t>(index)];
}

void KvModellerAttribute::SetCount(std::uint32_t n) {
    m_values.resize(n);
}

void KvModellerAttribute::Append(const KvSingleModellerAttribute& value) {
    m_values.push_back(value);
}
