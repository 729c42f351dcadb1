// An ambient light of a scene, the base of the other light kinds; its colours are file colour indices as read.
#pragma once

#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvLight : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001631;
    static constexpr std::uint32_t kPRCType = 731;

    enum Kind : std::uint32_t { kAmbient = 0, kPoint = 1, kDirectional = 2, kSpot = 3 };

    KvLight() noexcept = default;
    KvLight(const KvLight& other) = default;
    ~KvLight() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base, the three colour indices (each stored + 1), the schema extension of 731. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    virtual Kind GetKind() const { return kAmbient; }
    virtual std::int32_t GetAmbientColorIndex() const { return m_ambient; }
    virtual std::int32_t GetDiffuseColorIndex() const { return m_diffuse; }
    virtual std::int32_t GetSpecularColorIndex() const { return m_specular; }
    // A deep copy of the same class.
    virtual KvLight* Clone() const;

private:
    std::int32_t m_ambient = -1;
    std::int32_t m_diffuse = -1;
    std::int32_t m_specular = -1;
};
