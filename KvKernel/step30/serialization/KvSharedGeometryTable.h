// The curves or the surfaces of one topology context, which later fields of the context name by position.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/base/KvHandle.h"

#include <cstdint>
#include <vector>

class KvSharedGeometryTable {
public:
    // Position 0 appends the object (a reference added; null allowed) and answers its 0-based position; a
    // position inside the table replaces that entry; a larger one changes nothing. Answers the position.
    std::uint32_t Add(KvgGeometry* object, std::uint32_t position);
    // Replaces the entry at the 0-based position, the first one included; false when there is none.
    bool Replace(std::uint32_t position, KvgGeometry* object);
    // The object at the 1-based index; null for 0 or an index past the table.
    KvgGeometry* Get(std::uint32_t index) const;
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<KvHandleT<KvgGeometry>> m_entries;
};
