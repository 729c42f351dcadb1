// A line style (PRC type 701): width, dash pattern or vector-picture fill pattern, colour or material, transparency.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvRgbColor.h"

#include <cstdint>

class KvLinePattern;
class KvMaterial;
class KvPRCBaseWithFileStructure;

class KvCategory1LineStyle : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001601;
    static constexpr std::uint32_t kPRCType = 701;
    // Pattern word: bit 30 names a vector-picture fill pattern, bit 31 says the transparency is defined.
    static constexpr std::uint32_t kVPictureBit = 0x40000000u;
    static constexpr std::uint32_t kTransparencyDefinedBit = 0x80000000u;
    // Colour word: bit 31 makes bits 0-30 a material index.
    static constexpr std::uint32_t kMaterialBit = 0x80000000u;

    // Width 0.1, line pattern 0, no colour, opaque.
    KvCategory1LineStyle() noexcept = default;
    // The dash lengths become a line pattern (phase 0, flag 0) found or added in the session table; with the
    // material flag a colour index other than -1 is a material index.
    KvCategory1LineStyle(std::int32_t colorIndex, bool isMaterial, const KvgArrayOfFloat& dashLengths, float width,
                         std::uint8_t transparency, bool transparencyDefined);
    KvCategory1LineStyle(const KvCategory1LineStyle& other) = default;
    KvCategory1LineStyle& operator=(const KvCategory1LineStyle& other) = default;
    ~KvCategory1LineStyle() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC form; its pattern, colour and material indices are the file's. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The older record form (not used for PRC files). true or false.
    [[nodiscard]] bool ReadLegacy(KvDeserialization& reader);

    // The same object, or equal width (exact), pattern word, colour word, transparency and additional bytes; the
    // PRC base takes no part.
    bool IsSame(const KvCategory1LineStyle& other) const {
        return &other == this ||
               (m_width == other.m_width && m_pattern == other.m_pattern && m_color == other.m_color &&
                m_transparency == other.m_transparency && m_additional[0] == other.m_additional[0] &&
                m_additional[1] == other.m_additional[1] && m_additional[2] == other.m_additional[2]);
    }
    // Copies the values into the target when given (its PRC base stays empty) and fills the origin with this
    // style's PRC base and the id. 0.
    int SplitOrigin(const KvUniqueId& fileStructureId, KvCategory1LineStyle* target,
                    KvPRCBaseWithFileStructure& origin) const;

    float GetWidth() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    std::uint32_t GetPatternWord() const { return m_pattern; }
    std::int32_t GetColorWord() const { return m_color; }
    const std::uint8_t* GetAdditionalBytes() const { return m_additional; }
    void SetAdditionalBytes(const std::uint8_t bytes[3]);

    bool IsVPicture() const { return (m_pattern & kVPictureBit) != 0; }
    // Bits 0-29 for a vector-picture style, else 0.
    std::uint32_t GetVPictureIndex() const { return IsVPicture() ? m_pattern & 0x3FFFFFFFu : 0; }
    // 0 for a vector-picture style, else bits 0-30.
    std::uint32_t GetLinePatternIndex() const { return IsVPicture() ? 0 : m_pattern & 0x7FFFFFFFu; }
    // The same capped at 10, which stands for any pattern past the ten standard ones.
    std::uint32_t GetLinePatternIndexClamped() const;
    // The session line pattern at bits 0-30; the style must name a pattern of the table.
    const KvLinePattern& GetLinePattern() const;
    // Bits 0-29 of the index; bit 30 cleared (a line pattern), bit 31 kept.
    void SetLinePatternIndex(std::uint32_t index) {
        m_pattern = (index & 0x3FFFFFFFu) | (m_pattern & kTransparencyDefinedBit);
    }
    // Bits 0-29 of the index; bit 30 set (a vector picture), bit 31 kept.
    void SetVPictureIndex(std::uint32_t index) {
        m_pattern = (index & 0x3FFFFFFFu) | kVPictureBit | (m_pattern & kTransparencyDefinedBit);
    }

    bool IsTransparencyDefined() const { return (m_pattern & kTransparencyDefinedBit) != 0; }
    std::uint8_t GetTransparency() const { return m_transparency; }
    // Stores the byte; anything but 255 also defines the transparency.
    void SetTransparency(std::uint8_t transparency);
    void SetTransparencyDefined(bool defined);

    bool IsMaterial() const { return m_color != -1 && (static_cast<std::uint32_t>(m_color) & kMaterialBit) != 0; }
    // Bits 0-30 for a material style, else -1.
    std::int32_t GetMaterialIndex() const;
    // The session material; the style must name one of the table.
    KvHandleT<KvMaterial> GetMaterial() const;
    // -1 without colour; the colour index; for a material the material's colour index, -1 past the table.
    std::int32_t GetColorIndex() const;
    // The session colour at GetColorIndex; black when it names none.
    KvRgbColor GetRgbColor() const;
    // The colour word as given (-1 none).
    void SetColorIndex(std::int32_t index) { m_color = index; }
    // The index with bit 31 set; a negative index gives -1.
    void SetMaterialIndex(std::int32_t index);

private:
    float m_width = 0.1f;
    std::uint32_t m_pattern = 0;
    std::int32_t m_color = -1;
    std::uint8_t m_transparency = 255;
    std::uint8_t m_additional[3] = {0, 0, 0};
};
