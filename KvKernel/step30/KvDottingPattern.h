// A fill pattern of dots (PRC type 723): pitch, zigzag and a colour index.
#pragma once

#include "KvKernel/step30/KvPattern.h"

class KvDottingPattern : public KvPattern {
public:
    static constexpr std::uint32_t kClassId = 1001503;
    static constexpr std::uint32_t kPRCType = 723;

    KvDottingPattern() noexcept = default;
    KvDottingPattern(const KvDottingPattern& other) = default;
    ~KvDottingPattern() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override { return kPRCType; }

    // The common part, Double pitch, Boolean zigzag, Integer colour index (a file colour index). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The same class, zigzag and colour index; pitches equal within the relative tolerance.
    bool IsSame(const KvPattern& other) const override;
    int SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const override;
    // [colour index], also when it is -1.
    void GetColorIndices(KvgArrayOfUInt& indices) const override;
    // The first old[j] equal to the colour index gives it replacement[j]: 0; none: 20.
    std::uint32_t ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement) override;
    KvPattern* Clone() const override;

    std::uint8_t zigzag = 0;
    double pitch = 1.0;
    std::int32_t colorIndex = -1;
};
