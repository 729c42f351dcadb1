// The point-set item (PRC type 236): a list of 3D points.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <cstdint>

class KvPointSet : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000068;
    static constexpr std::uint32_t kPRCType = 236;

    KvPointSet() noexcept = default;
    // The item copy and a copy of the points.
    KvPointSet(const KvPointSet& other) = default;
    ~KvPointSet() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, the point count and the points, schema extension 236 and the user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // Nothing to compute: 0.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;
    // The address of the point array.
    void* GetContentHandle() override;

    KvgArrayOfVector3d& GetPoints() { return m_points; }
    const KvgArrayOfVector3d& GetPoints() const { return m_points; }
    // Appends the points in order.
    void AddPoints(const KvgVector3d* points, std::uint32_t count);

private:
    KvgArrayOfVector3d m_points;
};
