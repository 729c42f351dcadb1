// The compressed circular arc about a stored centre from the start to the end point, the short or the long way.
#pragma once

#include "KvKernel/step30/serialization/qz/KvQZCircle.h"

#include <cstdint>

class KvQZClassicalCircle : public KvQZCircle {
public:
    static constexpr std::uint32_t kClassId = 1001155;

    KvQZClassicalCircle() noexcept = default;
    ~KvQZClassicalCircle() override;

    std::uint32_t GetClassId() const override;           // 1001155
    bool IsKindOf(std::uint32_t classId) const override; // 1001155, 1001102, 1001150, 1000040

    // The circle about the centre of the mean radius, its reference direction placed so that the arc from start to
    // end never crosses 0/360; degrees. false for opposite or centre-collinear points and for ends that do not
    // project once.
    bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) override;
    // The centre (a quantised vector, its answer not looked at: a width of 0 leaves it at zero), then the major-arc
    // flag.
    [[nodiscard]] bool Read(KvQZDeserialization& qz) override;

    const KvgVector3d& GetCentre() const { return m_centre; }
    void SetCentre(const KvgVector3d& centre) { m_centre = centre; }
    std::uint8_t GetMajorArc() const { return m_majorArc; }
    void SetMajorArc(std::uint8_t flag) { m_majorArc = flag; }

private:
    KvgVector3d m_centre;
    std::uint8_t m_majorArc = 0;
};
