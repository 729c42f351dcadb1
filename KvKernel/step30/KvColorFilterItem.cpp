/*
 * Answers type queries by own id first and then KvFilterItem's, and refuses every old-format read
 * through FailOldRead.
 */
#include "KvKernel/step30/KvColorFilterItem.h"

KvColorFilterItem::~KvColorFilterItem() = default;

std::uint32_t KvColorFilterItem::GetClassId() const {
    return kClassId;
}

bool KvColorFilterItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvFilterItem::IsKindOf(classId);
}

bool KvColorFilterItem::ReadOld(KvDeserialization& reader) {
    return FailOldRead(reader);
}
