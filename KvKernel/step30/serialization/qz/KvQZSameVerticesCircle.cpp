#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"

#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

KvQZSameVerticesCircle::~KvQZSameVerticesCircle() = default;

std::uint32_t KvQZSameVerticesCircle::GetClassId() const {
    return kClassId;
}

bool KvQZSameVerticesCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZClassicalCircle::IsKindOf(classId);
}

bool KvQZSameVerticesCircle::Build(const KvgVector3d&, const KvgVector3d&, KvHandleT<KvgCurve>&) {
    return false;
}

bool KvQZSameVerticesCircle::Read(KvQZDeserialization& qz) {
    KvgVector3d centre;
    if (!qz.ReadQuantisedVector(centre) || !qz.ReadQuantisedVector(m_axis))
        return false;
    SetCentre(centre);
    return true;
}
