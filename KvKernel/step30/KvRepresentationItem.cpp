#include "KvKernel/step30/KvRepresentationItem.h"

#include "KvKernel/step30/KvCoordinateSystem.h"

KvRepresentationItem::~KvRepresentationItem() = default;

std::uint32_t KvRepresentationItem::GetClassId() const {
    return kClassId;
}

bool KvRepresentationItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvRepresentationItem::CountItems() const {
    return 1;
}

std::int32_t KvRepresentationItem::ApplyTransformation(const KvTransformation3d& transformation) {
    return KvCoordinateSystem::PlaceInSession(m_localCoordinateSystem, transformation);
}
