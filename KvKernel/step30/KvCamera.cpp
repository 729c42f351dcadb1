/*
 * Answers the class and type numbers of a camera whose view values are plain public fields.
 */
#include "KvKernel/step30/KvCamera.h"

KvCamera::~KvCamera() = default;

std::uint32_t KvCamera::GetClassId() const {
    return kClassId;
}

bool KvCamera::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvCamera::GetPRCType() const {
    return kPRCType;
}
