/*
 * Answers what kind of entity a wire tessellation is, and checks its wire indices and colours
 * against the coordinates. The indices are checked first, since the length the colours must have
 * is counted from the wires that remain.
 */
#include "KvKernel/step30/Kv3DWireTessData.h"

Kv3DWireTessData::~Kv3DWireTessData() = default;

std::uint32_t Kv3DWireTessData::GetClassId() const {
    return kClassId;
}

bool Kv3DWireTessData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBaseTessData::IsKindOf(classId);
}

std::uint32_t Kv3DWireTessData::GetPRCType() const {
    return kPRCType;
}

KvgArrayOfUInt* Kv3DWireTessData::GetWireTessIndices() {
    return &m_wireIndices;
}

std::uint64_t Kv3DWireTessData::CountColourEntries(bool perSegment) const {
    const std::uint64_t size = m_wireIndices.GetCount();
    if (size == 0)
        return GetCoordinates().GetCount() / 3;
    std::uint64_t total = 0;
    for (std::uint64_t head = 0; head < size;) {
        const std::uint32_t word = m_wireIndices.GetData()[head];
        const std::uint64_t n = word & kHeadCountMask;
        // A zero head ends the count; it is no wire and adds nothing.
        if (n == 0)
            break;
        const bool closed = (word & kHeadClosed) != 0;
        const bool continuous = (word & kHeadContinuous) != 0;
        // An open wire of 3 points has 2 segments and 3 vertex colours; closed, it has 3 segments
        // and 4 vertex colours, as its first point comes again.
        if (perSegment)
            total += closed || continuous ? n : n - 1;
        else
            total += n + (closed ? 1 : 0) + (continuous ? 1 : 0);
        head += n + 1;
    }
    return total;
}

bool Kv3DWireTessData::CheckWireIndices() {
    const std::uint32_t points = GetCoordinates().GetCount();
    const std::uint64_t size = m_wireIndices.GetCount();
    const std::uint32_t* words = m_wireIndices.GetData();
    for (std::uint64_t head = 0; head < size;) {
        const std::uint64_t n = words[head] & kHeadCountMask;
        // The extent is tested before the offsets are read. Offsets count floats, not points: with
        // 12 floats, 0, 3, 6 and 9 pass.
        bool sound = head + n < size;
        for (std::uint64_t i = head + 1; sound && i <= head + n; ++i)
            sound = words[i] < points && words[i] % 3 == 0;
        // One bad wire empties the whole list, so the colours below are then measured against the
        // point count.
        if (!sound) {
            m_wireIndices.Clear();
            break;
        }
        head += n + 1;
    }

    const std::uint32_t colourBytes = m_wireColours.GetCount();
    if (colourBytes == 0)
        return true;
    if (colourBytes < 2) {
        m_wireColours.Clear();
        return true;
    }
    const std::uint8_t flags = m_wireColours.GetData()[0];
    const std::uint64_t stride = 3 + (flags & kColoursRGBA);
    // Three RGB vertex colours take 3 * 3 + 1 = 10 bytes, flag byte included; in RGBA, 13.
    if (colourBytes != CountColourEntries((flags & kColoursPerSegment) != 0) * stride + 1)
        m_wireColours.Clear();
    return true;
}
