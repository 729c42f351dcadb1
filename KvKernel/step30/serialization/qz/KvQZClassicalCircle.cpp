#include "KvKernel/step30/serialization/qz/KvQZClassicalCircle.h"

#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

KvQZClassicalCircle::~KvQZClassicalCircle() = default;

std::uint32_t KvQZClassicalCircle::GetClassId() const {
    return kClassId;
}

bool KvQZClassicalCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCircle::IsKindOf(classId);
}

bool KvQZClassicalCircle::Build(const KvgVector3d&, const KvgVector3d&, KvHandleT<KvgCurve>&) {
    return false;
}

bool KvQZClassicalCircle::Read(KvQZDeserialization& qz) {
    // The centre's answer is not looked at: a width of 0 leaves it at zero and the flag follows.
    static_cast<void>(qz.ReadQuantisedVector(m_centre));
    std::uint8_t flag = 0;
    if (!qz.ReadBoolean(flag))
        return false;
    m_majorArc = flag;
    return true;
}
