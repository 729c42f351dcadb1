#include "KvKernel/step30/serialization/qz/KvQZCircle.h"

KvQZCircle::~KvQZCircle() = default;

std::uint32_t KvQZCircle::GetClassId() const {
    return kClassId;
}

bool KvQZCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCurve::IsKindOf(classId);
}
