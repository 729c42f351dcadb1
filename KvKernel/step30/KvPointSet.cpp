/*
 * An item that is just an array of points, filled in bulk and cloned by value through either clone
 * call.
 */
#include "KvKernel/step30/KvPointSet.h"

KvPointSet::~KvPointSet() = default;

std::uint32_t KvPointSet::GetClassId() const {
    return kClassId;
}

bool KvPointSet::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvPointSet::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvPointSet::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return 0;
}

KvRepresentationItem* KvPointSet::Clone() const {
    return new KvPointSet(*this);
}

KvRepresentationItem* KvPointSet::CloneSecond() const {
    return Clone();
}

// The pointer is untyped: the caller must know that it leads to a KvgArrayOfVector3d.
void* KvPointSet::GetContentHandle() {
    return &m_points;
}

void KvPointSet::AddPoints(const KvgVector3d* points, std::uint32_t count) {
    // Room is made once for the whole batch: 4 stored points and a count of 3 reserve 7.
    m_points.Reserve(m_points.GetCount() + count);
    for (std::uint32_t i = 0; i < count; ++i)
        m_points.Append(points[i]);
}
