// A solid fill pattern (PRC type 725): one colour word, a colour index or, with bit 31, a material index.
#pragma once

#include "KvKernel/step30/KvPattern.h"

class KvSolidPattern : public KvPattern {
public:
    static constexpr std::uint32_t kClassId = 1001502;
    static constexpr std::uint32_t kPRCType = 725;
    static constexpr std::uint32_t kMaterialBit = 0x80000000u;

    KvSolidPattern() noexcept = default;
    KvSolidPattern(const KvSolidPattern& other) = default;
    ~KvSolidPattern() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override { return kPRCType; }

    // The common part, Boolean is-material, UnsignedInteger index stored minus 1. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The same class and colour word.
    bool IsSame(const KvPattern& other) const override;
    int SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const override;
    // For a material the array is left as it is; else [the colour index, -1 for none].
    void GetColorIndices(KvgArrayOfUInt& indices) const override;
    // A material refuses (20); else the first old[j] equal to the colour word gives it replacement[j]: 0; none: 20.
    std::uint32_t ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement) override;
    KvPattern* Clone() const override;

    bool IsMaterial() const { return colorWord != -1 && (std::uint32_t(colorWord) & kMaterialBit) != 0; }
    // The material index for a material word, else -1.
    std::int32_t GetMaterialIndex() const {
        return IsMaterial() ? std::int32_t(std::uint32_t(colorWord) & ~kMaterialBit) : -1;
    }
    // The colour index for a colour word, else -1.
    std::int32_t GetColorIndex() const { return IsMaterial() ? -1 : colorWord; }
    // As the line-style setters: a negative material index names none.
    void SetMaterialIndex(std::int32_t index) {
        colorWord = index < 0 ? -1 : std::int32_t(std::uint32_t(index) | kMaterialBit);
    }
    void SetColorIndex(std::int32_t index) { colorWord = index; }

    std::int32_t colorWord = -1;
};
