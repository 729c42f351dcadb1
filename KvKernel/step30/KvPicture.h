// A picture of the PRC globals (PRC type 703): kernel format code, bytes, width and height.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvPRCBaseWithFileStructure;

class KvPicture : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001603;
    static constexpr std::uint32_t kPRCType = 703;

    KvPicture() noexcept = default;
    KvPicture(const KvPicture& other) = default;
    KvPicture& operator=(const KvPicture& other) = default;
    ~KvPicture() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // Unless ignored, equal PRC bases; then format, width, height, byte count and every byte.
    bool IsSame(const KvPicture& other, bool ignoreBase) const;
    // The value copy (count 0) holds format, data, width and height; the origin this picture's PRC base and the
    // id. 0.
    int SplitOrigin(const KvUniqueId& fileStructureId, KvPicture** valueCopy, KvPRCBaseWithFileStructure& origin) const;

    std::uint32_t format = 0;
    KvgArrayOfByte data;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
