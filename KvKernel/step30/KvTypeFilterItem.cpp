/*
 * Identifies the type filter within the filter classes and turns every old-format read into a
 * failure through FailOldRead.
 */
#include "KvKernel/step30/KvTypeFilterItem.h"

KvTypeFilterItem::~KvTypeFilterItem() = default;

std::uint32_t KvTypeFilterItem::GetClassId() const {
    return kClassId;
}

bool KvTypeFilterItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvFilterItem::IsKindOf(classId);
}

bool KvTypeFilterItem::ReadOld(KvDeserialization& reader) {
    return FailOldRead(reader);
}
