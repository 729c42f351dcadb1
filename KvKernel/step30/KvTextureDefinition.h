// A texture definition of the PRC globals (PRC type 712): the picture it places and how.
#pragma once

#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvPRCBaseWithFileStructure;

class KvTextureDefinition : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001612;
    static constexpr std::uint32_t kPRCType = 712;

    KvTextureDefinition() noexcept = default;
    KvTextureDefinition(const KvTextureDefinition& other) = default;
    KvTextureDefinition& operator=(const KvTextureDefinition& other) = default;
    ~KvTextureDefinition() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The same object; else, unless ignored, equal PRC bases; then equal values.
    bool IsSame(const KvTextureDefinition& other, bool ignoreBase) const;
    // Copies the values, not the PRC base.
    void CopyValues(const KvTextureDefinition& source);
    // The value copy (count 0) made by CopyValues; the origin this definition's PRC base and the id. 0.
    int SplitOrigin(const KvUniqueId& fileStructureId, KvTextureDefinition** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const;

    // Session picture index; -1 none.
    std::int32_t pictureIndex = -1;
};
