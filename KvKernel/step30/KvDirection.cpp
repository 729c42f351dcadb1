/*
 * Adds a direction and an optional origin to the curve item, copied along with it by Clone.
 */
#include "KvKernel/step30/KvDirection.h"

// SetOrigin allocates a separate point, so neither item sees later changes to the other's origin.
KvDirection::KvDirection(const KvDirection& other) : KvCurve(other), m_direction(other.m_direction) {
    SetOrigin(other.GetOrigin());
}

KvDirection::~KvDirection() = default;

std::uint32_t KvDirection::GetClassId() const {
    return kClassId;
}

bool KvDirection::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvCurve::IsKindOf(classId);
}

std::uint32_t KvDirection::GetPRCType() const {
    return kPRCType;
}

KvRepresentationItem* KvDirection::Clone() const {
    return new KvDirection(*this);
}

KvRepresentationItem* KvDirection::CloneSecond() const {
    return Clone();
}
