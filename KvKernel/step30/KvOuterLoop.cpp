/*
 * Adds its own class id to the run-time type test of KvComputedLoop and reports no boundary of its
 * own.
 */
#include "KvKernel/step30/KvOuterLoop.h"

KvOuterLoop::~KvOuterLoop() = default;

std::uint32_t KvOuterLoop::GetClassId() const {
    return kClassId;
}

bool KvOuterLoop::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvComputedLoop::IsKindOf(classId);
}

bool KvOuterLoop::HasOwnBoundary() const {
    return false;
}
