#include "KvKernel/step30/KvFilterItem.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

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

bool KvFilterItem::ReadOld(KvDeserialization&) {
    return false;
}

bool KvFilterItem::Read(KvDeserialization& reader) {
    std::uint8_t inclusive = 0;
    if (!reader.ReadBoolean(inclusive))
        return KV_READ_FAIL(reader);
    m_inclusive = inclusive;
    return true;
}

bool KvFilterItem::FailOldRead(KvDeserialization& reader) {
    return KV_READ_FAIL(reader);
}
