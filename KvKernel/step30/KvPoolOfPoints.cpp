#include "KvKernel/step30/KvPoolOfPoints.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvMatrix.h"

KvPoolOfPoints::~KvPoolOfPoints() = default;

std::uint32_t KvPoolOfPoints::GetClassId() const {
    return kClassId;
}

bool KvPoolOfPoints::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMemoryManageableObject::IsKindOf(classId);
}

std::uint32_t KvPoolOfPoints::AddPoint(const KvgVector3d& point) {
    const std::uint32_t offset = m_coordinates.GetCount();
    m_coordinates.Append(static_cast<float>(point.x));
    m_coordinates.Append(static_cast<float>(point.y));
    m_coordinates.Append(static_cast<float>(point.z));
    return offset;
}

void KvPoolOfPoints::Scale(double factor) {
    for (float& value : m_coordinates)
        value = static_cast<float>(value * factor);
}

int KvPoolOfPoints::GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const {
    box.Reset();
    const float* c = m_coordinates.GetData();
    const std::uint32_t points = m_coordinates.GetCount() / 3;
    for (std::uint32_t i = 0; i < points; ++i) {
        KvgVector3d p{c[3 * i], c[3 * i + 1], c[3 * i + 2]};
        if (matrix) {
            KvgVector3d q;
            TransformPointByMatrix(*matrix, p, q, true);
            p = q;
        }
        box.AddPoint(p, true);
    }
    return 0;
}
