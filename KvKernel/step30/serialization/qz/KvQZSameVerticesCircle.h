// The compressed full circle through the start point (which is also the end point) about a centre and an axis.
#pragma once

#include "KvKernel/step30/serialization/qz/KvQZClassicalCircle.h"

class KvQZSameVerticesCircle : public KvQZClassicalCircle {
public:
    static constexpr std::uint32_t kClassId = 1001157;

    KvQZSameVerticesCircle() noexcept = default;
    ~KvQZSameVerticesCircle() override;

    std::uint32_t GetClassId() const override;           // 1001157
    bool IsKindOf(std::uint32_t classId) const override; // 1001157, 1001155, 1001102, 1001150, 1000040

    // The full circle over [0, 360] starting at start, normal to the axis (which is normalised in place); the end
    // point is not used.
    bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) override;
    // The centre, then the axis; both must read.
    [[nodiscard]] bool Read(KvQZDeserialization& qz) override;

    const KvgVector3d& GetAxis() const { return m_axis; }
    void SetAxis(const KvgVector3d& axis) { m_axis = axis; }

private:
    KvgVector3d m_axis;
};
