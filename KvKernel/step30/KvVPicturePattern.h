// A fill pattern drawn by a vector picture (PRC type 726): a 2D vector and a markup tessellation.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvPattern.h"

#include <cstdint>

class KvVPicturePattern : public KvPattern {
public:
    static constexpr std::uint32_t kClassId = 1001504;
    static constexpr std::uint32_t kPRCType = 726;

    KvVPicturePattern() noexcept = default;
    // Shares the tessellation.
    KvVPicturePattern(const KvVPicturePattern& other) = default;
    ~KvVPicturePattern() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override { return kPRCType; }

    // The common part, Vector2d, one tessellation that must be a markup tessellation. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The same class, kind word and 2D vector, and tessellation coordinates of equal counts, each pair within the
    // relative tolerance, so that two different pictures never merge.
    bool IsSame(const KvPattern& other) const override;
    int SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const override;
    KvPattern* Clone() const override;

    std::uint32_t kind = 0xFFFFFFFFu; // never read from files
    KvgVector2d vector{-1.0, -1.0};
    KvHandleT<KvMarkupTessData> tessellation;
};
