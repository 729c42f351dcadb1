/*
 * Decides whether a layer passes by searching the list in order; the first match settles it, so
 * duplicates change nothing.
 */
#include "KvKernel/step30/KvLayerFilterItem.h"

KvLayerFilterItem::~KvLayerFilterItem() = default;

std::uint32_t KvLayerFilterItem::GetClassId() const {
    return kClassId;
}

bool KvLayerFilterItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvFilterItem::IsKindOf(classId);
}

bool KvLayerFilterItem::Accepts(std::uint16_t layer, std::uint8_t flag) const {
    const std::uint8_t inclusive = IsInclusive() ? 1 : 0;
    for (std::uint16_t l : m_layers)
        if (l == layer)
            return flag == inclusive;
    // A flag above 1 never equals the inclusive flag, so it passes exactly the unlisted layers.
    return flag != inclusive;
}
