// A point light shining along a direction within a fall-off cone.
#pragma once

#include "KvKernel/step30/KvPointLight.h"

class KvSpotLight : public KvPointLight {
public:
    static constexpr std::uint32_t kPRCType = 734;

    KvSpotLight() noexcept = default;
    KvSpotLight(const KvSpotLight& other) = default;
    ~KvSpotLight() override;

    std::uint32_t GetPRCType() const override;
    // The point-light record, the direction, the fall-off angle and exponent, the schema extension of 734. true or
    // false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    Kind GetKind() const override { return kSpot; }
    KvLight* Clone() const override;

    const KvgVector3d& GetDirection() const { return m_direction; }
    double GetFallOffAngle() const { return m_fallOffAngle; }
    double GetFallOffExponent() const { return m_fallOffExponent; }

private:
    KvgVector3d m_direction{0, 0, 0};
    double m_fallOffAngle = 0;
    double m_fallOffExponent = 0;
};
