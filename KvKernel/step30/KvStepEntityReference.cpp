#include "KvKernel/step30/KvStepEntityReference.h"

KvStepEntityReference::~KvStepEntityReference() = default;

std::uint32_t KvStepEntityReference::GetClassId() const {
    return kClassId;
}

bool KvStepEntityReference::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvStepEntityReference::GetPRCType() const {
    return kPRCType;
}
