/*
 * Ends the is-a chain: 12070 is the last id tested.
 */
#include "KvKernel/base/KvgAdditionalData.h"

KvgAdditionalData::~KvgAdditionalData() = default;

std::uint32_t KvgAdditionalData::GetClassId() const {
    return kClassId;
}

bool KvgAdditionalData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId;
}
