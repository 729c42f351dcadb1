// Abstract base of the session materials: the generic material and the texture application.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvRgbColor.h"

#include <cstdint>

class KvPRCBaseWithFileStructure;

class KvMaterial : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001604;

    KvMaterial() noexcept = default;
    KvMaterial(const KvMaterial& other) = default;
    KvMaterial& operator=(const KvMaterial& other) = default;
    ~KvMaterial() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // The older record form (not used for PRC files): from version 5286 a string that becomes the name.
    [[nodiscard]] virtual bool ReadLegacy(KvDeserialization& reader);
    // A new copy (count 0); the base makes none.
    virtual KvMaterial* Clone() const;
    // Equality for the session merge; the base answers false.
    virtual bool IsSame(const KvMaterial& other, bool ignoreBase) const;
    // Makes, when asked, a value copy without name or identifiers (count 0), and fills the origin with this
    // material's PRC base and the file-structure id. 0; the base answers -1 and makes nothing.
    virtual int SplitOrigin(const KvUniqueId& fileStructureId, KvMaterial** valueCopy,
                            KvPRCBaseWithFileStructure& origin) const;

    // The colour index a line style naming this material reports; -1 for the base.
    virtual std::int32_t GetColorIndex() const;
    // The four colours from the session colour table: false and black for the base.
    virtual bool GetAmbientRgb(float rgb[3]) const;
    virtual KvRgbColor GetAmbientColor() const;
    virtual bool GetDiffuseRgb(float rgb[3]) const;
    virtual KvRgbColor GetDiffuseColor() const;
    virtual bool GetEmissiveRgb(float rgb[3]) const;
    virtual KvRgbColor GetEmissiveColor() const;
    virtual bool GetSpecularRgb(float rgb[3]) const;
    virtual KvRgbColor GetSpecularColor() const;
    virtual float GetShininess() const;
    virtual float GetAmbientAlpha() const;
    virtual float GetDiffuseAlpha() const;
    virtual float GetEmissiveAlpha() const;
    virtual float GetSpecularAlpha() const;
    // The distinct colour indices the material names; the base empties the array.
    virtual void GetColorIndices(KvgArrayOfUInt& indices) const;
    // Replaces colour indices old[j] by replacement[j]; the base changes nothing and answers 0.
    virtual std::uint32_t ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement);
    virtual bool IsTextureApplication() const;
};
