#include "KvKernel/step30/KvProductOccurence.h"

KvProductOccurence::~KvProductOccurence() = default;

std::uint32_t KvProductOccurence::GetClassId() const {
    return kClassId;
}

bool KvProductOccurence::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvProductOccurence::GetPRCType() const {
    return kPRCType;
}
