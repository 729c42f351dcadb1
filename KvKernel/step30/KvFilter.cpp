/*
 * Copies a filter item by item, answers its class and PRC type queries and hands the layer test to
 * the layer item. The active flag plays no part there: an inactive filter answers like an active
 * one.
 */
#include "KvKernel/step30/KvFilter.h"

KvFilter::KvFilter(const KvFilter& other)
    : KvPRCBase(other), m_colorItem(other.m_colorItem), m_layerItem(other.m_layerItem), m_typeItem(other.m_typeItem),
      m_entityItem(other.m_entityItem), m_active(other.m_active) {}

KvFilter::~KvFilter() = default;

std::uint32_t KvFilter::GetClassId() const {
    return kClassId;
}

bool KvFilter::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvFilter::GetPRCType() const {
    return kPRCType;
}

bool KvFilter::IsLayerAccepted(std::uint16_t layer, std::uint8_t flag) const {
    return m_layerItem.Accepts(layer, flag);
}
