#include "KvKernel/base/KvgAdditionalData.h"

#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"

KvgAdditionalData::~KvgAdditionalData() = default;

std::uint32_t KvgAdditionalData::GetClassId() const {
    return kClassId;
}

bool KvgAdditionalData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId;
}

bool KvgAdditionalData::Read(KvgDeserialization* reader) {
    // The header: UnsignedInteger type id, Integer copy mode (2: the record stays with its owner).
    std::uint32_t typeId = 0;
    std::int32_t copyMode = 0;
    if (!reader || !reader->ReadUnsignedInteger(typeId)) {
        KV_REPORT_ERROR(kKvSevere);
        return false;
    }
    m_typeId = static_cast<std::int32_t>(typeId);
    if (!reader->ReadInteger(copyMode)) {
        KV_REPORT_ERROR(kKvSevere);
        return false;
    }
    m_copyFlag = copyMode != 2 ? 1 : 0;
    m_fromFileFlag = 1;
    return true;
}
