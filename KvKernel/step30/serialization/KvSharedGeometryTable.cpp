/*
 * Writes entries by 0-based position but looks them up by 1-based index, so an appended object is
 * found at its position plus one.
 */
#include "KvKernel/step30/serialization/KvSharedGeometryTable.h"

std::uint32_t KvSharedGeometryTable::Add(KvgGeometry* object, std::uint32_t position) {
    if (position == 0) {
        m_entries.emplace_back(object);
        return GetCount() - 1;
    }
    if (position < GetCount())
        m_entries[position] = KvHandleT<KvgGeometry>(object);
    return position;
}

KvgGeometry* KvSharedGeometryTable::Get(std::uint32_t index) const {
    // With two entries, index 2 reaches entry 1 and index 3 gives null, as a null entry does.
    if (index == 0 || index > GetCount())
        return nullptr;
    return m_entries[index - 1].Get();
}

bool KvSharedGeometryTable::Replace(std::uint32_t position, KvgGeometry* object) {
    if (position >= GetCount())
        return false;
    m_entries[position] = KvHandleT<KvgGeometry>(object);
    return true;
}
