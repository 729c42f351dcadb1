/*
 * An item that owns its optional point outright, so copying has to duplicate the point by hand and
 * both clone calls give the same full copy.
 */
#include "KvKernel/step30/KvPoint.h"

KvPoint::KvPoint(const KvPoint& other) : KvRepresentationItem(other) {
    // Allocates a separate vector, or stays null when the source has no point.
    SetPoint(other.GetPoint());
}

KvPoint::~KvPoint() = default;

std::uint32_t KvPoint::GetClassId() const {
    return kClassId;
}

bool KvPoint::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvPoint::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvPoint::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return 0;
}

KvRepresentationItem* KvPoint::Clone() const {
    return new KvPoint(*this);
}

KvRepresentationItem* KvPoint::CloneSecond() const {
    return Clone();
}
