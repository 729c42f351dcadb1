/*
 * Answers the class queries shared by the filter lists; the PRC type is 0 unless a subclass
 * overrides it.
 */
#include "KvKernel/step30/KvFilterItem.h"

KvFilterItem::~KvFilterItem() = default;

std::uint32_t KvFilterItem::GetClassId() const {
    return kClassId;
}

bool KvFilterItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMemoryManageableObject::IsKindOf(classId);
}

std::uint32_t KvFilterItem::GetPRCType() const {
    return 0;
}
