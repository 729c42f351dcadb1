/*
 * Answers the class and PRC type queries of a light and clones it; a subclass that inherits Clone
 * unchanged yields a plain KvLight.
 */
#include "KvKernel/step30/KvLight.h"

KvLight::~KvLight() = default;

std::uint32_t KvLight::GetClassId() const {
    return kClassId;
}

bool KvLight::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvLight::GetPRCType() const {
    return kPRCType;
}

KvLight* KvLight::Clone() const {
    return new KvLight(*this);
}
