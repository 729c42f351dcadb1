/*
 * Matches class ids by direct comparison with this class's own id, without consulting the base.
 */
#include "KvKernel/base/KvMemoryManageableObject.h"

KvMemoryManageableObject::~KvMemoryManageableObject() = default;

std::uint32_t KvMemoryManageableObject::GetClassId() const { return kClassId; }

bool KvMemoryManageableObject::IsKindOf(std::uint32_t classId) const { return classId == kClassId; }
