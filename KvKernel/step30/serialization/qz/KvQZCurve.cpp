/*
 * Answers class-id queries for compressed curve records, handing other ids on to KvTarget.
 */
#include "KvKernel/step30/serialization/qz/KvQZCurve.h"

KvQZCurve::~KvQZCurve() = default;

std::uint32_t KvQZCurve::GetClassId() const {
    return kClassId;
}

bool KvQZCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTarget::IsKindOf(classId);
}
