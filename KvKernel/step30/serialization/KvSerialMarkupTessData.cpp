// The reader of the markup tessellation: the file form of the code stream into its stored form.
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvGraphicsReader.h"
#include "fonts/KvFontManager.h"

#include <cmath>

namespace {

// One channel of a packed colour: round(value x 255) in single precision, halves going up, kept within 0 to 255
// (a session colour outside [0, 1] must not wrap around).
std::uint32_t PackChannel(float value) {
    const float scaled = value * 255.0f;
    const float low = std::floor(scaled);
    const float high = std::ceil(scaled);
    float rounded = high - scaled > scaled - low ? low : high;
    if (!(rounded >= 0.0f))
        rounded = 0.0f;
    if (rounded > 255.0f)
        rounded = 255.0f;
    return static_cast<std::uint32_t>(rounded);
}

// 0x00BBGGRR of the session colour at a colour index; 0 for an index that names no colour.
std::uint32_t PackSessionColour(std::uint32_t index) {
    float rgb[3];
    if (!GetStepSession().GetColors().GetRgb(static_cast<std::int32_t>(index), rgb))
        return 0;
    return PackChannel(rgb[0]) | (PackChannel(rgb[1]) << 8) | (PackChannel(rgb[2]) << 16);
}

// Reads the code words of the file into their stored form. Data words of every code are read one step at a time;
// colour and font codes get one more stored word each.
[[nodiscard]] bool ReadCodeWords(KvDeserialization& context, KvgArrayOfUInt& codes) {
    KvFileStructureContext* structure = context.GetContext();
    std::uint32_t n = 0;
    if (!context.ReadUnsignedInteger(n))
        return KV_READ_FAIL(context);
    // At least one bit per word must still come before anything is reserved.
    if (!context.CheckCount(n, 1) || n > KvgArrayOfUInt::kCapacityLimit)
        return KV_READ_FAIL(context);
    codes.Clear();
    codes.Resize(n);
    std::uint64_t total = n;
    auto read = [&](std::uint64_t at) {
        std::uint32_t value = 0;
        if (!context.ReadUnsignedInteger(value))
            return false;
        codes[static_cast<int>(at)] = value;
        return true;
    };
    for (std::uint64_t i = 0; i < total;) {
        std::uint32_t w = 0;
        if (!context.ReadUnsignedInteger(w))
            return KV_READ_FAIL(context);
        const KvMarkupTessCode code{w};
        const std::uint32_t kind = code.Kind();
        const std::uint64_t count = code.Count();
        if (!code.IsExtraData() || (kind != KvMarkupTessCode::kSymbol && kind != KvMarkupTessCode::kColour &&
                                    kind != KvMarkupTessCode::kLineStipple && kind != KvMarkupTessCode::kFont)) {
            codes[static_cast<int>(i)] = w;
            ++i;
            continue;
        }
        if (kind == KvMarkupTessCode::kColour || kind == KvMarkupTessCode::kFont) {
            // One more stored word; the code's words must lie within the grown array.
            if (i + 3 > total)
                return KV_READ_FAIL(context);
            codes.Append(0);
            ++total;
        }
        const int at = static_cast<int>(i);
        switch (kind) {
        case KvMarkupTessCode::kSymbol: {
            if (i + 2 >= total)
                return KV_READ_FAIL(context);
            codes[at] = w;
            std::int32_t pattern = 0;
            if (!read(i + 1) || !context.ReadInteger(pattern))
                return KV_READ_FAIL(context);
            codes[at + 2] = structure ? structure->MapFillPatternIndex(pattern) : 0xFFFFFFFFu;
            i += count + 2;
            break;
        }
        case KvMarkupTessCode::kColour: {
            codes[at] = w + 1;
            std::uint32_t k = 0;
            if (!read(i + 1) || !context.ReadUnsignedInteger(k))
                return KV_READ_FAIL(context);
            if (!structure || k >= structure->GetColourMap().size())
                return KV_READ_FAIL(context);
            const std::uint32_t colour = structure->GetColourMap()[k];
            codes[at + 3] = colour;
            codes[at + 2] = PackSessionColour(colour);
            i += count + 3;
            break;
        }
        case KvMarkupTessCode::kLineStipple: {
            if (i + 1 >= total || (count != 0 && i + 2 >= total))
                return KV_READ_FAIL(context);
            codes[at] = w;
            if (!read(i + 1))
                return KV_READ_FAIL(context);
            if (count != 0) {
                // A failed style read marks the stream; the walk goes on and fails at its next read.
                std::uint16_t style = 0xFFFF;
                (void)ReadLineStyleIndex(context, style);
                codes[at + 2] = style;
            }
            i += count + 2;
            break;
        }
        default: { // font
            codes[at] = w + 1;
            std::uint32_t f = 0;
            if (!read(i + 1) || !context.ReadUnsignedInteger(f) || f == 0)
                return KV_READ_FAIL(context);
            const KvFontHandle h = structure ? structure->GetFont(f - 1) : KvFontHandle();
            codes[at + 2] = static_cast<std::uint32_t>(h.family);
            codes[at + 3] = (static_cast<std::uint32_t>(h.style) << 24) + (static_cast<std::uint32_t>(h.size) << 12) +
                            KvFontManager::GetAttributeByte(h);
            i += count + 3;
            break;
        }
        }
    }
    return true;
}

} // namespace

bool KvMarkupTessData::Read(KvDeserialization& context) {
    if (!KvBaseTessData::Read(context))
        return KV_READ_FAIL(context);
    if (!ReadCodeWords(context, m_codes))
        return false;

    std::uint32_t t = 0;
    if (!context.ReadUnsignedInteger(t))
        return KV_READ_FAIL(context);
    if (!context.CheckCount(t, 1))
        return KV_READ_FAIL(context);
    m_texts.Clear();
    m_texts.Resize(t);
    for (std::uint32_t i = 0; i < t; ++i) {
        if (!context.ReadString(m_texts[static_cast<int>(i)]))
            return KV_READ_FAIL(context);
    }
    if (!context.ReadString(m_label) || !context.ReadCharacter(m_behaviour))
        return KV_READ_FAIL(context);
    if (!context.ReadSchemaExtension(kPRCType)) {
        // The schema reader gave its own status.
        ReportKernelError(kKvSevere, u"" __FILE__, __LINE__);
        return false;
    }
    CheckCodeStream();
    return true;
}
