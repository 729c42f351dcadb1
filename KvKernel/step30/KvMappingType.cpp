/*
 * Copies, compares and creates plain mappings, whose whole content is a kind number;
 * CreateMappingType accepts any kind unchecked.
 */
#include "KvKernel/step30/KvMappingType.h"

KvMappingType::~KvMappingType() = default;

KvMappingType* KvMappingType::Clone() const {
    return new KvMappingType(*this);
}

bool KvMappingType::IsSame(const KvMappingType& other) const {
    return m_kind == other.m_kind;
}

int CreateMappingType(std::uint32_t kind, KvMappingType*& out) {
    out = new KvMappingType(kind);
    return 0;
}
