#include "KvKernel/step30/KvVertex.h"

#include <cmath>

KvVertex::~KvVertex() = default;

std::uint32_t KvVertex::GetClassId() const {
    return kClassId;
}

bool KvVertex::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvVertex::GetPRCType() const {
    return kPRCType;
}

double KvVertex::GetTolerance() const {
    return std::sqrt(GetToleranceSquared());
}

KvgArrayOfVector3d& KvVertex::GetPoints() {
    // Shared by every vertex without a point list of its own; nobody appends to it.
    static KvgArrayOfVector3d empty;
    return empty;
}
