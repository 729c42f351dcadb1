// The PRC markup tessellation (type 176): coordinates, the markup code stream, its texts, a label and a behaviour.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfString.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvBaseTessData.h"

#include <cstdint>

// The code words are held in their stored form, which reading makes from the file form: a colour code gets one
// more word (the packed colour 0x00BBGGRR, then the session colour index), a font code one more (the family index,
// then (style << 24) + (size << 12) + flag byte), a symbol code the session fill-pattern index and a line-stipple
// code the session line-style id. Every reader of the stream after reading uses the stored form.
class KvMarkupTessData : public KvBaseTessData {
public:
    static constexpr std::uint32_t kClassId = 1000230;
    static constexpr std::uint32_t kPRCType = 176;

    // Behaviour bits that the host bridge reads.
    static constexpr std::uint8_t kBehaviourFacing = 0x08;
    static constexpr std::uint8_t kBehaviourBit4 = 0x10;

    KvMarkupTessData();
    ~KvMarkupTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    // Reads the file form into the stored form and checks the stream; 1, or 0 on a read failure.
    [[nodiscard]] bool Read(KvDeserialization& context) override;
    // A new copy: coordinates, code words and texts copied (texts sharing their text blocks), the label shared.
    // 0, or 200 when no copy results.
    virtual std::uint32_t Clone(KvMarkupTessData** out) const;
    // Extends the box with the points of the stream and the boxes of texts closed by a matrix code. 0 when the box
    // is then valid, -1 otherwise (the box untouched when there are no coordinates or no code words).
    virtual std::int32_t ComputeBoundingBox(KvBoundingBox& box) const;

    // Empties the coordinates and the code words of a stream that would draw from beyond them. Always true.
    bool CheckCodeStream();

    KvgArrayOfUInt& GetCodes() { return m_codes; }
    const KvgArrayOfUInt& GetCodes() const { return m_codes; }
    KvgArrayOfString& GetTexts() { return m_texts; }
    const KvgArrayOfString& GetTexts() const { return m_texts; }
    const KvString& GetLabel() const { return m_label; }
    void SetLabel(const KvString& label) { m_label = label; }
    std::uint8_t GetBehaviour() const { return m_behaviour; }
    void SetBehaviour(std::uint8_t behaviour) { m_behaviour = behaviour; }

private:
    KvMarkupTessData(const KvMarkupTessData&) = default;

    KvgArrayOfUInt m_codes;
    KvgArrayOfString m_texts;
    KvString m_label;
    std::uint8_t m_behaviour = 0;
    // Kept and copied; nothing reads them.
    double m_reservedValues[6] = {};
    std::uint32_t m_reservedWords[9] = {};
};
