// A texture definition of the PRC globals (PRC type 712): the picture it places and how.
#pragma once

#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvMappingType.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvTextureTransformation.h"

#include <cstdint>

class KvPicture;
class KvPRCBaseWithFileStructure;

class KvTextureDefinition : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001612;
    static constexpr std::uint32_t kPRCType = 712;
    static constexpr std::uint32_t kBlendFunction = 3;
    static constexpr std::uint8_t kAlphaTestMode = 2;

    KvTextureDefinition() noexcept = default;
    // The owned mapping type and transformation are deep-copied.
    KvTextureDefinition(const KvTextureDefinition& other);
    KvTextureDefinition& operator=(const KvTextureDefinition& other);
    ~KvTextureDefinition() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The record with its range checks (out-of-range values stored as 0); the picture index translated through
    // the file structure's picture table. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // The same object; else, unless ignored, equal PRC bases; then equal values (wrapping R takes no part).
    bool IsSame(const KvTextureDefinition& other, bool ignoreBase) const;
    // Copies every value but wrapping R, not the PRC base.
    void CopyValues(const KvTextureDefinition& source);
    // The value copy (count 0) made by CopyValues; the origin this definition's PRC base and the id. 0.
    int SplitOrigin(const KvUniqueId& fileStructureId, KvTextureDefinition** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const;

    // The session picture at the picture index; a shared default picture for an index outside the table.
    const KvPicture& GetPicture() const;
    bool HasMappingAttribute(std::uint32_t mask) const { return (mappingAttributes & mask) != 0; }
    const KvgArrayOfDouble& GetMappingAttributeIntensities() const { return intensities; }
    bool HasApplyingMode(std::uint8_t mask) const { return (applyingMode & mask) != 0; }
    std::uint32_t GetTextureFunction() const { return function; }
    std::uint32_t GetWrappingModeS() const { return wrappingS; }
    std::uint32_t GetWrappingModeT() const { return wrappingT; }
    const KvTextureTransformation* GetTextureTransformation() const { return transformation.Get(); }
    const KvMappingType* GetMappingType() const { return mappingType.Get(); }
    // Elements 12 and 13 of the texture transformation; 0 without one.
    double GetTranslationS() const;
    double GetTranslationT() const;
    // The transformation's scales and rotation angle; 0 without one.
    double GetScaleS() const;
    double GetScaleT() const;
    double GetRotationAngle() const;

    std::int32_t pictureIndex = -1; // session picture index; -1 none
    std::uint8_t dimension = 2;
    KvOwnedPtr<KvMappingType> mappingType;
    std::uint32_t mappingAttributes = 1;
    KvgArrayOfDouble intensities;
    KvgArrayOfByte components;
    std::uint32_t function = 0;
    double blendColor[4] = {0.0, 0.0, 0.0, 0.0};
    std::uint32_t blendSourceRgb = 0;
    std::uint32_t blendDestinationRgb = 0;
    std::uint32_t blendSourceAlpha = 0;
    std::uint32_t blendDestinationAlpha = 0;
    std::uint8_t applyingMode = 0;
    std::uint32_t alphaTestFunction = 0;
    double alphaTestReference = 0.0;
    std::uint32_t wrappingS = 1;
    std::uint32_t wrappingT = 1;
    std::uint32_t wrappingR = 0;
    KvOwnedPtr<KvTextureTransformation> transformation;
};
