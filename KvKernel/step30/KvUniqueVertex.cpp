/*
 * Implements a vertex that stores its point and linear tolerance directly and computes the squared
 * tolerance on request.
 */
#include "KvKernel/step30/KvUniqueVertex.h"

#include <new>

// The base is default-constructed because KvTopoItem cannot be copied; only the point and the
// tolerance carry over.
KvUniqueVertex::KvUniqueVertex(const KvUniqueVertex& other) noexcept
    : KvVertex(), m_point(other.m_point), m_tolerance(other.m_tolerance) {}

KvUniqueVertex::~KvUniqueVertex() = default;

std::uint32_t KvUniqueVertex::GetClassId() const {
    return kClassId;
}

bool KvUniqueVertex::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvVertex::IsKindOf(classId);
}

std::uint32_t KvUniqueVertex::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvUniqueVertex::Clone(KvVertex** out) const {
    *out = nullptr;
    try {
        *out = new KvUniqueVertex(*this);
    } catch (const std::bad_alloc&) {
        // The output was set to null first, so the caller finds no stale pointer after running out
        // of memory.
        return 200;
    }
    return 0;
}

void KvUniqueVertex::GetPoint(KvgVector3d& out) const {
    out = m_point;
}

double KvUniqueVertex::GetToleranceSquared() const {
    return m_tolerance * m_tolerance;
}

double KvUniqueVertex::GetTolerance() const {
    return m_tolerance;
}
