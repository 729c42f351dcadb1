// The vertex store of computed tessellation: three floats a point, addressed by the offset of their x.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

struct KvBoundingBox;
class KvMatrix;

class KvPoolOfPoints : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1000085;

    KvPoolOfPoints() = default;
    KvPoolOfPoints(const KvPoolOfPoints& other) = default;
    ~KvPoolOfPoints() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // The point as floats; the answer is its offset (the float count before the append).
    std::uint32_t AddPoint(const KvgVector3d& point);
    // Every stored coordinate times the factor.
    void Scale(double factor);
    // No points; the storage stays.
    void Clear() { m_coordinates.Reset(); }
    // The empty box grown by every point (transformed by the matrix with its translation when one is given). 0.
    int GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const;

    KvgArrayOfFloat& GetCoordinates() { return m_coordinates; }
    const KvgArrayOfFloat& GetCoordinates() const { return m_coordinates; }

private:
    KvgArrayOfFloat m_coordinates;
};
