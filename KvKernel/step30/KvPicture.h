// A picture of the PRC globals (PRC type 703): kernel format code, bytes, width and height.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvPRCBaseWithFileStructure;
class KvString;

// The kernel format of a PRC picture format: format + 2 for 0..5, else 0 (negative values included). 0.
int PictureFormatFromPRC(std::int32_t prcFormat, std::uint32_t& out);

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

    // The PRC base, Integer format (PictureFormatFromPRC), UnsignedInteger file index (index - 1 names an entry
    // of the file's uncompressed files: raw formats inflated from it, other formats a copy of its bytes; the entry
    // stays as it is), UnsignedInteger width and height, schema extension 703. Raw formats need width x height x
    // bytes per pixel bytes, checked before anything is inflated: else status 1. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // For format 9 the data (UTF-8) as text, 0; any other format 20.
    int GetFileName(KvString& out) const;
    // Bytes per pixel of a raw format (4 to 7); 0 for the others.
    static std::uint32_t GetBytesPerPixel(std::uint32_t format);

    // Unless ignored, equal PRC bases; then format, width, height, byte count and every byte.
    bool IsSame(const KvPicture& other, bool ignoreBase) const;
    // The value copy (count 0) holds format, data, width and height; the origin this picture's PRC base and the
    // id. 0.
    int SplitOrigin(const KvUniqueId& fileStructureId, KvPicture** valueCopy, KvPRCBaseWithFileStructure& origin) const;

    static constexpr std::uint32_t kPng = 2;
    static constexpr std::uint32_t kJpeg = 3;
    static constexpr std::uint32_t kRgb = 4;
    static constexpr std::uint32_t kRgba = 5;
    static constexpr std::uint32_t kGrey = 6;
    static constexpr std::uint32_t kGreyAlpha = 7;
    static constexpr std::uint32_t kExternalFile = 9;

    std::uint32_t format = 0;
    KvgArrayOfByte data;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
