#include "KvKernel/step30/KvFilter.h"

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
    bool listed = false;
    for (std::uint16_t l : m_layers)
        if (l == layer) {
            listed = true;
            break;
        }
    return listed ? flag == m_layersInclusive : flag != m_layersInclusive;
}
