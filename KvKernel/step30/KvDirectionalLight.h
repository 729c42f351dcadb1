// A light from infinitely far along a direction, with an intensity.
#pragma once

#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvLight.h"

class KvDirectionalLight : public KvLight {
public:
    static constexpr std::uint32_t kPRCType = 733;

    KvDirectionalLight() noexcept = default;
    KvDirectionalLight(const KvDirectionalLight& other) = default;
    ~KvDirectionalLight() override;

    std::uint32_t GetPRCType() const override;
    // The ambient-light record, the direction, from version 8030 on the intensity (else 1.0), the schema
    // extension of 733. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    Kind GetKind() const override { return kDirectional; }
    KvLight* Clone() const override;

    const KvgVector3d& GetDirection() const { return m_direction; }
    double GetIntensity() const { return m_intensity; }

private:
    KvgVector3d m_direction{0, 0, 0};
    double m_intensity = 0;
};
