// The readers of line styles, the globals' line-style list and line patterns.
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

// Goes through a temporary because the stream holds a Double; out keeps its old value when the
// read fails.
[[nodiscard]] bool ReadFloat(KvgDeserialization& reader, float& out) {
    double value = 0.0;
    if (!reader.ReadDouble(value))
        return false;
    out = static_cast<float>(value);
    return true;
}

// A count of Doubles kept as floats, checked against what the stream can still hold before anything is reserved.
[[nodiscard]] bool ReadFloatArray(KvgDeserialization& reader, std::uint32_t count, KvgArrayOfFloat& out) {
    if (!reader.CheckCount(count, 1))
        return false;
    out.SetCapacity(count);
    out.Reset();
    // A failure part way leaves the values read so far in out, so the caller must not use the
    // array after false.
    for (std::uint32_t i = 0; i < count; ++i) {
        float value = 0.0f;
        if (!ReadFloat(reader, value))
            return false;
        out.Append(value);
    }
    return true;
}

} // namespace

// Reads the current layout: base data, width, pattern or picture, colour or material,
// transparency, additional bytes, then the schema extension. Each field is stored as it is read,
// so a failed read leaves the style partly filled.
bool KvCategory1LineStyle::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    if (!ReadFloat(reader, m_width))
        return KV_READ_FAIL(reader);

    std::uint8_t isVPicture = 0;
    std::uint32_t index = 0;
    if (!reader.ReadBoolean(isVPicture) || !reader.ReadUnsignedInteger(index))
        return KV_READ_FAIL(reader);
    // The index is stored plus one and the flag says which table it points into. A stored 5 means
    // picture 4 or pattern 4. A stored 0 selects pattern 0 whatever the flag says, and so does a
    // stored 1 without the flag.
    if (index == 0)
        SetLinePatternIndex(0);
    else if (isVPicture)
        SetVPictureIndex(index - 1);
    else
        SetLinePatternIndex(index - 1);

    std::uint8_t isMaterial = 0;
    if (!reader.ReadBoolean(isMaterial) || !reader.ReadUnsignedInteger(index))
        return KV_READ_FAIL(reader);
    // Also stored plus one: 4 becomes 3, and 0 wraps round and becomes -1 in the signed type, the
    // value for none.
    const std::int32_t colorOrMaterial = static_cast<std::int32_t>(index - 1);
    if (isMaterial)
        SetMaterialIndex(colorOrMaterial);
    else
        SetColorIndex(colorOrMaterial);

    std::uint8_t transparencyDefined = 0;
    if (!reader.ReadBoolean(transparencyDefined))
        return KV_READ_FAIL(reader);
    SetTransparencyDefined(transparencyDefined != 0);
    // The byte is in the stream only when the flag is set; reading it regardless would shift every
    // field after it.
    if (transparencyDefined && !reader.ReadCharacter(m_transparency))
        return KV_READ_FAIL(reader);

    // Each additional byte has its own presence flag in front of it, and an absent one leaves the
    // member unchanged. Older files go straight on to the schema extension.
    if (reader.GetVersion() >= kVersionAdditionalFields) {
        for (std::uint8_t& additional : m_additional) {
            std::uint8_t present = 0;
            if (!reader.ReadBoolean(present))
                return KV_READ_FAIL(reader);
            if (present && !reader.ReadCharacter(additional))
                return KV_READ_FAIL(reader);
        }
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

// The older layout has neither base data nor a schema extension, and its material flag comes after
// the index instead of before it. The version decides how the pattern is stored and whether
// transparency follows.
bool KvCategory1LineStyle::ReadLegacy(KvDeserialization& reader) {
    const std::uint32_t version = reader.GetVersion();
    if (!ReadFloat(reader, m_width))
        return KV_READ_FAIL(reader);
    if (version < kVersionStyleTransparency) {
        std::uint32_t count = 0;
        KvgArrayOfFloat lengths;
        if (!reader.ReadUnsignedInteger(count) || !ReadFloatArray(reader, count, lengths))
            return KV_READ_FAIL(reader);
        // These files carry the dash lengths inside the style. They are looked up in the session's
        // pattern table, or added to it, so the style ends up with an index as in later files. A
        // count of 0 looks up a pattern without lengths.
        SetLinePatternIndex(GetStepSession().GetLinePatterns().FindOrAdd(KvLinePattern(lengths, 0.0f, 0), nullptr));
    } else {
        std::int32_t pattern = 0;
        if (!reader.ReadInteger(pattern))
            return KV_READ_FAIL(reader);
        // Unlike in Read, the index is not shifted by one; a negative one falls back to pattern 0.
        SetLinePatternIndex(pattern < 0 ? 0 : static_cast<std::uint32_t>(pattern));
    }
    std::int32_t color = -1;
    if (!reader.ReadInteger(color))
        return KV_READ_FAIL(reader);
    // Stays 0 for versions without the flag, so their index is always taken as a colour.
    std::uint8_t isMaterial = 0;
    if (version >= kVersionLineStyleMaterialFlag && !reader.ReadBoolean(isMaterial))
        return KV_READ_FAIL(reader);
    if (isMaterial) {
        SetMaterialIndex(color);
    } else {
        // Files before 5286 count colours, not floats; a negative index stays none.
        if (color < 0)
            color = -1;
        else if (version < kVersionStyleTransparency)
            color *= 3;
        // A colour index 4 from a file that counts colours has become 12, the position of the
        // fifth colour's first float, and -7 has become -1.
        SetColorIndex(color);
    }
    if (version >= kVersionStyleTransparency) {
        std::uint8_t transparencyDefined = 0;
        if (!reader.ReadBoolean(transparencyDefined))
            return KV_READ_FAIL(reader);
        SetTransparencyDefined(transparencyDefined != 0);
        if (transparencyDefined && !reader.ReadCharacter(m_transparency))
            return KV_READ_FAIL(reader);
    }
    return true;
}

// Reads a count and then one typed entry after another. Each entry read appends exactly one slot,
// known type or not, so a style's position in the list matches its position in the file.
bool KvCategory1LineStyles::Read(KvDeserialization& reader) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    if (count == 0)
        return true;
    // Each entry holds at least its type.
    if (!reader.CheckCount(count, 1))
        return false;
    m_styles.SetCapacity(count);
    m_origins.SetCapacity(count);
    m_holdsStyle.SetCapacity(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        if (type == KvCategory1LineStyle::kPRCType) {
            // Reading registers the style in the entity index, which keeps a counted handle to it.
            KvHandleT<KvCategory1LineStyle> style(new KvCategory1LineStyle());
            if (!style->Read(reader))
                return false;
            Append(*style, KvFileStructureOrigins(), true);
        } else {
            if (!reader.ReadUnknownBySchema(type))
                return KV_READ_FAIL(reader, kKvReadStatusKept);
            // The empty style marked as not held keeps the place of an entry of another type;
            // without it the later styles would move down by one.
            Append(KvCategory1LineStyle(), KvFileStructureOrigins(), false);
        }
    }
    return true;
}

// Legacy entries have no type in front, so every one is read as a style. ReadLegacy does not go
// through KvPRCBase::Read, so a local object is enough here where Read needs a counted handle.
bool KvCategory1LineStyles::ReadLegacy(KvDeserialization& reader) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    if (!reader.CheckCount(count, 1))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvCategory1LineStyle style;
        if (!style.ReadLegacy(reader))
            return false;
        Append(style, KvFileStructureOrigins(), true);
    }
    return true;
}

// The lengths come first, then the phase and the real-length flag. The schema extension must be
// read last, so that the stream stands at the next entity afterwards.
bool KvLinePattern::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    if (!ReadFloatArray(reader, count, m_lengths))
        return KV_READ_FAIL(reader);
    std::uint8_t realLength = 0;
    if (!ReadFloat(reader, m_phase) || !reader.ReadBoolean(realLength))
        return KV_READ_FAIL(reader);
    m_realLength = realLength;
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}
