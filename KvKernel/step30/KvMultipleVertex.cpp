#include "KvKernel/step30/KvMultipleVertex.h"

#include <new>

KvMultipleVertex::KvMultipleVertex(const KvMultipleVertex& other) : KvVertex() {
    m_points.Reserve(other.m_points.GetCapacity());
    m_points.AppendAll(other.m_points);
}

KvMultipleVertex::~KvMultipleVertex() = default;

std::uint32_t KvMultipleVertex::GetClassId() const {
    return kClassId;
}

bool KvMultipleVertex::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvVertex::IsKindOf(classId);
}

std::uint32_t KvMultipleVertex::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvMultipleVertex::Clone(KvVertex** out) const {
    *out = nullptr;
    try {
        *out = new KvMultipleVertex(*this);
    } catch (const std::bad_alloc&) {
        return 200;
    }
    return 0;
}

void KvMultipleVertex::GetPoint(KvgVector3d& out) const {
    out = KvgVector3d{};
    const std::uint32_t n = m_points.GetCount();
    if (n == 0)
        return;
    for (const KvgVector3d& p : m_points)
        out = out + p;
    out = KvgVector3d{out.x / n, out.y / n, out.z / n};
}

double KvMultipleVertex::GetToleranceSquared() const {
    double largest = 0.0;
    const std::uint32_t n = m_points.GetCount();
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const double d = (m_points[int(i)] - m_points[int(j)]).SquaredLength();
            if (d > largest)
                largest = d;
        }
    return largest;
}

KvgArrayOfVector3d& KvMultipleVertex::GetPoints() {
    return m_points;
}
