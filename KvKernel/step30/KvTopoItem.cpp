/*
 * Answers the class and type queries for the topology root, passing unknown class ids on to
 * KvStep.
 */
#include "KvKernel/step30/KvTopoItem.h"

KvTopoItem::~KvTopoItem() = default;

std::uint32_t KvTopoItem::GetClassId() const {
    return kClassId;
}

bool KvTopoItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvTopoItem::GetPRCType() const {
    return kPRCType;
}
