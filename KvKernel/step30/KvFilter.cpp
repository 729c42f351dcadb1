#include "KvKernel/step30/KvFilter.h"

#include "KvKernel/step30/KvStepEntityReference.h"

KvFilter::KvFilter(const KvFilter& other)
    : KvPRCBase(other), m_layers(other.m_layers), m_layersInclusive(other.m_layersInclusive),
      m_entitiesInclusive(other.m_entitiesInclusive), m_colors(other.m_colors),
      m_colorsInclusive(other.m_colorsInclusive), m_types(other.m_types), m_typesInclusive(other.m_typesInclusive),
      m_active(other.m_active) {
    m_entities.Reserve(other.m_entities.GetCount());
    for (const KvHandle& entity : other.m_entities)
        if (entity)
            m_entities.Append(KvHandle(static_cast<KvStepEntityReference*>(entity.Get())->CopyAsPlainReference()));
}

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
