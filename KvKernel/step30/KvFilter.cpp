#include "KvKernel/step30/KvFilter.h"

KvFilter::~KvFilter() = default;

std::uint32_t KvFilter::GetClassId() const {
    return kClassId;
}

bool KvFilter::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvFilter::GetPRCType() const {
    return kPRCType;
}
