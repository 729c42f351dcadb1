// Abstract base of the three compressed circle records.
#pragma once

#include "KvKernel/step30/serialization/qz/KvQZCurve.h"

class KvQZCircle : public KvQZCurve {
public:
    static constexpr std::uint32_t kClassId = 1001102;

    KvQZCircle() noexcept = default;
    ~KvQZCircle() override;

    std::uint32_t GetClassId() const override;           // 1001102
    bool IsKindOf(std::uint32_t classId) const override; // 1001102, 1001150, 1000040

protected:
    // The full circle in degrees about the origin in the frame of the two directions (see
    // KvgAxis2Placement::SetFromAxes); false when the frame or the circle cannot be made.
    static bool CreateCircle(const KvgVector3d& origin, const KvgVector3d& first, const KvgVector3d& second,
                             bool secondIsMain, double radius, KvHandleT<KvgCurve>& out);
};
