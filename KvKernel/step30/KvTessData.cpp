#include "KvKernel/step30/KvTessData.h"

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
