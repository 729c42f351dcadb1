// A vertex of several nearly coincident points (PRC type 143): one per face that meets there.
#pragma once

#include "KvKernel/step30/KvVertex.h"

class KvDeserialization;

// It stands at the mean of its points, with a tolerance equal to the largest distance between two of them.
class KvMultipleVertex : public KvVertex {
public:
    static constexpr std::uint32_t kClassId = 1000003;
    static constexpr std::uint32_t kPRCType = 143;

    KvMultipleVertex() noexcept = default;
    // Storage of the source's capacity, its points copied.
    KvMultipleVertex(const KvMultipleVertex& other);
    ~KvMultipleVertex() override;

    std::uint32_t GetClassId() const override; // 1000003
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 143
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    std::int32_t Clone(KvVertex** out) const override;
    // The mean of the points; (0, 0, 0) without points.
    void GetPoint(KvgVector3d& out) const override;
    // The largest squared distance between two points; 0 for fewer than two. Worked out once for the points as
    // they stand: the answer is kept until the points are read again or handed out for writing.
    double GetToleranceSquared() const override;
    KvgArrayOfVector3d& GetPoints() override;
    const KvgArrayOfVector3d& GetPointArray() const { return m_points; }

private:
    double ComputeToleranceSquared() const;

    KvgArrayOfVector3d m_points;
    // The kept answer of GetToleranceSquared; negative when not known.
    mutable double m_toleranceSquared = -1.0;
};
