// The compressed circular arc through the start point, a stored through point and the end point.
#pragma once

#include "KvKernel/step30/serialization/qz/KvQZCircle.h"

class KvQZLineUpPointsCircle : public KvQZCircle {
public:
    static constexpr std::uint32_t kClassId = 1001156;

    KvQZLineUpPointsCircle() noexcept = default;
    ~KvQZLineUpPointsCircle() override;

    std::uint32_t GetClassId() const override;           // 1001156
    bool IsKindOf(std::uint32_t classId) const override; // 1001156, 1001102, 1001150, 1000040

    // The circle through the three points, the start at a parameter in [0, 180] and the end in [180, 360]; false
    // when the points are collinear or coincide.
    bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) override;
    // The through point, a quantised vector whose answer is not looked at (a width of 0 leaves it at zero): true.
    [[nodiscard]] bool Read(KvQZDeserialization& qz) override;

    const KvgVector3d& GetThroughPoint() const { return m_through; }
    void SetThroughPoint(const KvgVector3d& point) { m_through = point; }

private:
    KvgVector3d m_through;
};
