// The generic material (PRC type 702): four colour indices into the session colour table, shininess and alphas.
#pragma once

#include "KvKernel/step30/KvMaterial.h"

class KvMaterialGeneric : public KvMaterial {
public:
    static constexpr std::uint32_t kClassId = 1001602;
    static constexpr std::uint32_t kPRCType = 702;

    // No colours (-1), shininess 0, alphas 1.
    KvMaterialGeneric() noexcept = default;
    // The values as given.
    KvMaterialGeneric(std::int32_t ambient, std::int32_t diffuse, std::int32_t emissive, std::int32_t specular,
                      float shininess, float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
                      float specularAlpha);
    KvMaterialGeneric(const KvMaterialGeneric& other) = default;
    KvMaterialGeneric& operator=(const KvMaterialGeneric& other) = default;
    ~KvMaterialGeneric() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base, the four indices (each stored minus 1), shininess and the four alphas, schema extension 702.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The older record form: the base's, then four Integers (indices as stored) and five Doubles.
    [[nodiscard]] bool ReadLegacy(KvDeserialization& reader) override;
    KvMaterial* Clone() const override;
    // The same object; else equal PRC bases unless ignored, then equal indices, shininess and alphas. Only a
    // generic material can be the same as a generic material.
    bool IsSame(const KvMaterial& other, bool ignoreBase) const override;
    int SplitOrigin(const KvUniqueId& fileStructureId, KvMaterial** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const override;

    // The diffuse index.
    std::int32_t GetColorIndex() const override;
    bool GetAmbientRgb(float rgb[3]) const override;
    KvRgbColor GetAmbientColor() const override;
    bool GetDiffuseRgb(float rgb[3]) const override;
    KvRgbColor GetDiffuseColor() const override;
    bool GetEmissiveRgb(float rgb[3]) const override;
    KvRgbColor GetEmissiveColor() const override;
    bool GetSpecularRgb(float rgb[3]) const override;
    KvRgbColor GetSpecularColor() const override;
    float GetShininess() const override { return m_shininess; }
    float GetAmbientAlpha() const override { return m_ambientAlpha; }
    float GetDiffuseAlpha() const override { return m_diffuseAlpha; }
    float GetEmissiveAlpha() const override { return m_emissiveAlpha; }
    float GetSpecularAlpha() const override { return m_specularAlpha; }
    // Capacity 4, then ambient, diffuse, emissive and specular in order, each when not -1 and not listed yet.
    void GetColorIndices(KvgArrayOfUInt& indices) const override;
    // Arrays of different lengths: 0xFFFFFFFF, nothing changes. Else for each j in order, every field not replaced
    // yet that equals old[j] becomes replacement[j] (each field moves once); 0.
    std::uint32_t ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement) override;

    // Finds or adds each colour in the session colour table and stores its index; the other values as given.
    void Set(const KvRgbColor& ambient, const KvRgbColor& diffuse, const KvRgbColor& emissive,
             const KvRgbColor& specular, float shininess, float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
             float specularAlpha);

    std::int32_t GetAmbientIndex() const { return m_ambient; }
    std::int32_t GetDiffuseIndex() const { return m_diffuse; }
    std::int32_t GetEmissiveIndex() const { return m_emissive; }
    std::int32_t GetSpecularIndex() const { return m_specular; }
    void SetAmbientIndex(std::int32_t index) { m_ambient = index; }
    void SetDiffuseIndex(std::int32_t index) { m_diffuse = index; }
    void SetEmissiveIndex(std::int32_t index) { m_emissive = index; }
    void SetSpecularIndex(std::int32_t index) { m_specular = index; }

private:
    std::int32_t m_ambient = -1;
    std::int32_t m_diffuse = -1;
    std::int32_t m_emissive = -1;
    std::int32_t m_specular = -1;
    float m_shininess = 0.0f;
    float m_ambientAlpha = 1.0f;
    float m_diffuseAlpha = 1.0f;
    float m_emissiveAlpha = 1.0f;
    float m_specularAlpha = 1.0f;
};
