#include "KvKernel/step30/KvPartDefinition.h"

KvPartDefinition::~KvPartDefinition() = default;

std::uint32_t KvPartDefinition::GetClassId() const {
    return kClassId;
}

bool KvPartDefinition::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvPartDefinition::GetPRCType() const {
    return kPRCType;
}
