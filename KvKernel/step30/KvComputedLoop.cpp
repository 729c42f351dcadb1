/*
 * Identifies the loop by its own id or any id KvLoop accepts, and marks it as computed.
 */
#include "KvKernel/step30/KvComputedLoop.h"

KvComputedLoop::~KvComputedLoop() = default;

std::uint32_t KvComputedLoop::GetClassId() const {
    return kClassId;
}

bool KvComputedLoop::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvLoop::IsKindOf(classId);
}

bool KvComputedLoop::IsComputed() const {
    return true;
}
