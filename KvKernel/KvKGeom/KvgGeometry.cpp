/*
 * Gives the default answers that curves and surfaces inherit or override, and guards the extend
 * info so that both the getter and the setter judge it through one mask.
 */
#include "KvKernel/KvKGeom/KvgGeometry.h"

namespace {
constexpr std::uint16_t kKeptExtendBits = 0xFE;
} // namespace

std::uint32_t KvgGeometry::GetClassId() const {
    return kClassId;
}

bool KvgGeometry::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || classId == 0;
}

bool KvgGeometry::IsGeometry() const {
    return true;
}

KvStatus KvgGeometry::Transform(const KvgTransform&, const KvgVector3d*) {
    return kKvSevere;
}

bool KvgGeometry::HasExtendInfo() const {
    return GetExtendInfo() != 0;
}

KvStatus KvgGeometry::CollectReferencedGeometry(KvgArrayOfPointer&) const {
    return kKvOk;
}

std::uint16_t KvgGeometry::GetExtendInfo() const {
    return m_extendInfo & kKeptExtendBits;
}

KvStatus KvgGeometry::SetExtendInfo(std::uint16_t value) {
    const std::uint16_t current = GetExtendInfo();
    // Masked values are compared: with 6 stored, 7 is accepted but 8 or 0 is refused. A stored 1
    // reads as 0, so a later value can still replace it.
    if (current != 0 && current != (value & kKeptExtendBits))
        return kKvInvalidInput;
    m_extendInfo = value;
    return kKvOk;
}
