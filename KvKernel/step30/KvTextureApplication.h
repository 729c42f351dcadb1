// The texture application (PRC type 711): a material that puts a texture definition on a generic material and may
// chain to a further texture application; its colours are those of the generic material it names.
#pragma once

#include "KvKernel/step30/KvMaterial.h"

#include <cstdint>

class KvTextureDefinition;

class KvTextureApplication : public KvMaterial {
public:
    static constexpr std::uint32_t kClassId = 1001611;
    static constexpr std::uint32_t kPRCType = 711;

    // Four indices -1.
    KvTextureApplication() noexcept = default;
    KvTextureApplication(const KvTextureApplication& other) = default;
    KvTextureApplication& operator=(const KvTextureApplication& other) = default;
    ~KvTextureApplication() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base; material-generic index (stored minus 1); texture-definition index translated through the file
    // structure's table; next-texture and UV indices (stored minus 1); schema extension 711. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    KvMaterial* Clone() const override;
    // The same object; else only another texture application, equal PRC bases unless ignored, four equal indices.
    bool IsSame(const KvMaterial& other, bool ignoreBase) const override;
    // The value copy holds the four indices only.
    int SplitOrigin(const KvUniqueId& fileStructureId, KvMaterial** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const override;

    // The colour family answers through the generic material it names; the defaults of the base when that index
    // is outside the session's material table or names another texture application.
    std::int32_t GetColorIndex() const override;
    bool GetAmbientRgb(float rgb[3]) const override;
    KvRgbColor GetAmbientColor() const override;
    bool GetDiffuseRgb(float rgb[3]) const override;
    KvRgbColor GetDiffuseColor() const override;
    bool GetEmissiveRgb(float rgb[3]) const override;
    KvRgbColor GetEmissiveColor() const override;
    bool GetSpecularRgb(float rgb[3]) const override;
    KvRgbColor GetSpecularColor() const override;
    float GetShininess() const override;
    float GetAmbientAlpha() const override;
    float GetDiffuseAlpha() const override;
    float GetEmissiveAlpha() const override;
    float GetSpecularAlpha() const override;
    bool IsTextureApplication() const override;

    // The session texture definition at the index (not counted); a process-wide default one for an index
    // outside the table.
    const KvTextureDefinition& GetTextureDefinition() const;
    bool HasApplyingMode(std::uint8_t bits) const;

    std::int32_t GetUVCoordinatesIndex() const { return m_uvIndex; }
    std::int32_t GetMaterialGenericIndex() const { return m_genericIndex; }
    std::int32_t GetTextureDefinitionIndex() const { return m_definitionIndex; }
    std::int32_t GetNextTextureIndex() const { return m_nextIndex; }
    void SetUVCoordinatesIndex(std::int32_t index) { m_uvIndex = index; }
    void SetMaterialGenericIndex(std::int32_t index) { m_genericIndex = index; }
    void SetTextureDefinitionIndex(std::int32_t index) { m_definitionIndex = index; }
    void SetNextTextureIndex(std::int32_t index) { m_nextIndex = index; }

private:
    std::int32_t m_uvIndex = -1;
    std::int32_t m_genericIndex = -1;
    std::int32_t m_definitionIndex = -1;
    std::int32_t m_nextIndex = -1;
};
