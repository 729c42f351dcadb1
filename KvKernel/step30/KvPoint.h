// The point item: an optional point. No type code of the file makes one.
#pragma once

#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <memory>

class KvPoint : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000051;
    static constexpr std::uint32_t kPRCType = 236;

    KvPoint() noexcept = default;
    // The item copy and a copy of the point.
    KvPoint(const KvPoint& other);
    ~KvPoint() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // Reads nothing: 1 for files below version 6300, else 0.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // Nothing to compute: 0.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;

    // Null without a point.
    const KvgVector3d* GetPoint() const { return m_point.get(); }
    void SetPoint(const KvgVector3d* point) { m_point.reset(point ? new KvgVector3d(*point) : nullptr); }

private:
    std::unique_ptr<KvgVector3d> m_point;
};
