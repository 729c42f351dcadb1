// A light at a point, with constant, linear and quadratic attenuation.
#pragma once

#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvLight.h"

class KvPointLight : public KvLight {
public:
    static constexpr std::uint32_t kPRCType = 732;

    KvPointLight() noexcept = default;
    KvPointLight(const KvPointLight& other) = default;
    ~KvPointLight() override;

    std::uint32_t GetPRCType() const override;
    // The ambient-light record, the position, the three attenuations, the schema extension of 732. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    Kind GetKind() const override { return kPoint; }
    KvLight* Clone() const override;

    const KvgVector3d& GetPosition() const { return m_position; }
    double GetConstantAttenuation() const { return m_constant; }
    double GetLinearAttenuation() const { return m_linear; }
    double GetQuadraticAttenuation() const { return m_quadratic; }

private:
    KvgVector3d m_position{0, 0, 0};
    double m_constant = 0;
    double m_linear = 0;
    double m_quadratic = 0;
};
