/*
 * Stores colour triples in one block that is replaced by a larger one when full. Growing moves the
 * triples, so pointers and references into the array do not outlive an append that grows it.
 */
#include "plugin/KvBridgeArrays.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <cstring>

int KvgArrayOfRgb::AppendRgbTriple(const KvRgbTriple& colour) {
    if (m_count == m_capacity) {
        std::uint64_t grown = KvgGrownCapacity(m_count, m_capacity);
        // Checked before the narrowing below: above 1431655765 triples the byte size would no
        // longer fit in 32 bits.
        if (grown > 0xFFFFFFFFu / sizeof(KvRgbTriple))
            ThrowStrongAssertFailed();
        std::uint32_t capacity = static_cast<std::uint32_t>(grown);
        auto* data = static_cast<KvRgbTriple*>(AllocateZeroed(std::size_t(capacity) * sizeof(KvRgbTriple)));
        std::memset(data, 255, std::size_t(capacity) * sizeof(KvRgbTriple));
        if (m_count)
            std::memcpy(data, m_data, std::size_t(m_count) * sizeof(KvRgbTriple));
        // Copied before the old block is freed, because the colour may refer to a triple inside
        // that block.
        data[m_count] = colour;
        FreeMemoryNoThrow(m_data);
        m_data = data;
        m_capacity = capacity;
    } else {
        m_data[m_count] = colour;
    }
    return static_cast<int>(m_count++);
}

KvRgbTriple& KvgArrayOfRgb::operator[](int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_count)
        ThrowStrongAssertFailed();
    return m_data[index];
}

void KvgArrayOfRgb::Clear() {
    FreeMemoryNoThrow(m_data);
    m_data = nullptr;
    m_count = m_capacity = 0;
}
