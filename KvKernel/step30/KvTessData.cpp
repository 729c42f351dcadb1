/*
 * Serves points, coordinates and boxes from a pool that several objects may share. GetBoundingBox
 * and ForwardToContent tolerate a null pool; the point and coordinate readers assert one.
 */
#include "KvKernel/step30/KvTessData.h"

#include "KvKernel/base/KvgExceptions.h"

KvTessData::~KvTessData() = default;

std::uint32_t KvTessData::GetClassId() const {
    return kClassId;
}

bool KvTessData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMemoryManageableObject::IsKindOf(classId);
}

KvTessData* KvTessData::Clone() const {
    return new KvTessData(*this);
}

int KvTessData::GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const {
    if (!m_pool)
        return -1;
    return m_pool->GetBoundingBox(box, matrix);
}

std::uint32_t KvTessData::GetNumberOfPoints() const {
    KV_STRONG_ASSERT(m_pool);
    // Whole points only: 10 floats count as 3 points.
    return m_pool->GetCoordinates().GetCount() / 3;
}

bool KvTessData::GetPoint(std::uint32_t i, float& x, float& y, float& z) const {
    // This call also asserts the pool, which the read below depends on.
    if (i >= GetNumberOfPoints())
        return false;
    const float* c = m_pool->GetCoordinates().GetData() + 3 * std::size_t(i);
    x = c[0];
    y = c[1];
    z = c[2];
    return true;
}

// The reference is writable even from a const object, and changes reach everything that shares the
// pool.
KvgArrayOfFloat& KvTessData::GetCoordinates() const {
    KV_STRONG_ASSERT(m_pool);
    return m_pool->GetCoordinates();
}

void KvTessData::ForwardToContent() {
    if (m_pool)
        m_pool->ForwardToContent();
}
