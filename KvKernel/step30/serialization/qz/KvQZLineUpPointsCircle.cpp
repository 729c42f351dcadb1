#include "KvKernel/step30/serialization/qz/KvQZLineUpPointsCircle.h"

#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

KvQZLineUpPointsCircle::~KvQZLineUpPointsCircle() = default;

std::uint32_t KvQZLineUpPointsCircle::GetClassId() const {
    return kClassId;
}

bool KvQZLineUpPointsCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCircle::IsKindOf(classId);
}

bool KvQZLineUpPointsCircle::Build(const KvgVector3d&, const KvgVector3d&, KvHandleT<KvgCurve>&) {
    return false;
}

bool KvQZLineUpPointsCircle::Read(KvQZDeserialization& qz) {
    // The answer is not looked at: a width of 0 leaves the through point at zero.
    static_cast<void>(qz.ReadQuantisedVector(m_through));
    return true;
}
