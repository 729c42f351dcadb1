// The readers of the fill patterns of the globals.
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvDottingPattern.h"
#include "KvKernel/step30/KvHatchingPattern.h"
#include "KvKernel/step30/KvSolidPattern.h"
#include "KvKernel/step30/KvVPicturePattern.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFillPatternReader.h"
#include "KvKernel/step30/serialization/KvGraphicsReader.h"
#include "KvKernel/step30/serialization/KvSerialTess.h"

namespace {

// The components go straight into out, so a failure on y leaves x already overwritten.
[[nodiscard]] bool ReadVector2d(KvDeserialization& reader, KvgVector2d& out) {
    return reader.ReadDouble(out.x) && reader.ReadDouble(out.y);
}

// The schema extension at the end of one level of a pattern record.
int EndLevel(KvDeserialization& reader, std::uint32_t type) {
    return reader.ReadSchemaExtension(type) ? 1 : KV_READ_FAIL(reader, kKvReadStatusKept);
}

} // namespace

// The derived patterns call this first. It closes its own level with kSchemaType before their
// fields begin, and they close theirs with kPRCType, so the two schema extensions can't be merged
// or moved.
bool KvPattern::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    std::uint32_t next = 0;
    if (!reader.ReadUnsignedInteger(next))
        return KV_READ_FAIL(reader);
    // The file's index counts from 1: 3 becomes 2, and 0 becomes -1.
    m_nextPattern = static_cast<std::int32_t>(next - 1);
    return EndLevel(reader, kSchemaType);
}

bool KvDottingPattern::Read(KvDeserialization& reader) {
    if (!KvPattern::Read(reader))
        return false;
    // The short-circuit keeps the fields in file order. The colour index is stored as read, with
    // nothing subtracted.
    if (!reader.ReadDouble(pitch) || !reader.ReadBoolean(zigzag) || !reader.ReadInteger(colorIndex))
        return KV_READ_FAIL(reader);
    return EndLevel(reader, kPRCType);
}

bool KvHatchingPatternLine::Read(KvDeserialization& reader) {
    double readAngle = 0.0;
    std::uint16_t styleIndex = 0xFFFF;
    if (!ReadVector2d(reader, first) || !ReadVector2d(reader, second) || !reader.ReadDouble(readAngle))
        return KV_READ_FAIL(reader);
    if (!ReadLineStyleIndex(reader, styleIndex))
        return false;
    // The member holds a float, while the intercepts are computed from the double as it was read.
    // Angle and style are set only after all reads have succeeded.
    angle = static_cast<float>(readAngle);
    style = styleIndex;
    ComputeIntercepts(readAngle);
    return true;
}

bool KvHatchingPattern::Read(KvDeserialization& reader) {
    if (!KvPattern::Read(reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // Each line holds at least five Doubles and a reference.
    if (!reader.CheckCount(count, 6))
        return false;
    // Storage is reserved only after the count has passed its check, so a damaged count is refused
    // before it sizes an allocation. The five Doubles per line are two vectors of two and the
    // angle.
    m_lines.SetCapacity(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHatchingPatternLine line;
        // A failure here leaves the earlier lines in the pattern; ReadFillPattern then doesn't
        // pass the pattern on.
        if (!line.Read(reader))
            return false;
        AddLine(line);
    }
    return EndLevel(reader, kPRCType);
}

bool KvSolidPattern::Read(KvDeserialization& reader) {
    if (!KvPattern::Read(reader))
        return false;
    std::uint8_t isMaterial = 0;
    std::uint32_t index = 0;
    if (!reader.ReadBoolean(isMaterial) || !reader.ReadUnsignedInteger(index))
        return KV_READ_FAIL(reader);
    // One index field serves both cases and counts from 1. An index of 4 becomes material 3 when
    // the flag is set and colour 3 otherwise; 0 becomes -1.
    if (isMaterial)
        SetMaterialIndex(static_cast<std::int32_t>(index - 1));
    else
        SetColorIndex(static_cast<std::int32_t>(index - 1));
    return EndLevel(reader, kPRCType);
}

bool KvVPicturePattern::Read(KvDeserialization& reader) {
    if (!KvPattern::Read(reader))
        return false;
    if (!ReadVector2d(reader, vector))
        return KV_READ_FAIL(reader);
    KvHandleT<KvBaseTessData> read;
    if (!ReadTessellation(reader, read))
        return false;
    // The cast below is valid only for markup tessellation, so a null handle or another kind ends
    // the read here.
    if (!read || !read->IsKindOf(KvMarkupTessData::kClassId))
        return KV_READ_FAIL(reader);
    tessellation = static_cast<KvMarkupTessData*>(read.Get());
    return EndLevel(reader, kPRCType);
}

[[nodiscard]] bool ReadFillPattern(KvDeserialization& reader, KvHandleT<KvPattern>& out) {
    // Cleared first, so out is null after any failure. It is also null after a successful skip of
    // an unknown type, so callers must test out as well as the result.
    out = nullptr;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    KvHandleT<KvPattern> pattern;
    // Only the creation of the pattern is covered; a KvgMallocException thrown while the pattern
    // reads itself passes through to the caller.
    try {
        switch (type) {
        case KvDottingPattern::kPRCType:
            pattern = new KvDottingPattern();
            break;
        case KvHatchingPattern::kPRCType:
            pattern = new KvHatchingPattern();
            break;
        case KvSolidPattern::kPRCType:
            pattern = new KvSolidPattern();
            break;
        case KvVPicturePattern::kPRCType:
            pattern = new KvVPicturePattern();
            break;
        default:
            // Returns from inside the switch, so the null pattern never reaches the Read call
            // below.
            return reader.ReadUnknownBySchema(type) ? true : KV_READ_FAIL(reader, kKvReadStatusKept);
        }
    } catch (const KvgMallocException&) {
        reader.SetStatusOnce(kKvReadNoMemory);
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    if (!pattern->Read(reader))
        return false;
    // Handed over only after a complete read, so the caller never sees a half-filled pattern.
    out = pattern;
    return true;
}
