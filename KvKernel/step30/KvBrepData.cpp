#include "KvKernel/step30/KvBrepData.h"

KvBrepData::~KvBrepData() = default;

std::uint32_t KvBrepData::GetClassId() const {
    return kClassId;
}

bool KvBrepData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBody::IsKindOf(classId);
}

std::uint32_t KvBrepData::GetPRCType() const {
    return kPRCType;
}
