// The PRC 3D wire tessellation (type 175): polylines through the points, with optional colours.
#pragma once

#include "KvKernel/step30/KvBaseTessData.h"

#include <cstdint>

// The wire indices hold wire after wire: a head word (bits 0 to 27 the number n of point offsets that follow, bit
// 28 closed, bit 29 continuous from the wire before) and n point offsets. A head of n = 0 is passed over. Without
// wire indices the tessellation is one polyline through all its points in order. The colours are empty or a flag
// byte (bit 0 RGBA, else RGB; bit 1 one colour per segment, else per vertex) followed by the colours.
class Kv3DWireTessData : public KvBaseTessData {
public:
    static constexpr std::uint32_t kClassId = 1000229;
    static constexpr std::uint32_t kPRCType = 175;

    static constexpr std::uint32_t kHeadCountMask = 0x0FFFFFFF;
    static constexpr std::uint32_t kHeadClosed = 0x10000000;
    static constexpr std::uint32_t kHeadContinuous = 0x20000000;
    static constexpr std::uint8_t kColoursRGBA = 0x01;
    static constexpr std::uint8_t kColoursPerSegment = 0x02;

    Kv3DWireTessData() = default;
    Kv3DWireTessData(const Kv3DWireTessData&) = default;
    Kv3DWireTessData& operator=(const Kv3DWireTessData&) = default;
    ~Kv3DWireTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    // Reads the entity and checks it; 1, or 0 on a read failure.
    [[nodiscard]] bool Read(KvDeserialization& context) override;
    KvgArrayOfUInt* GetWireTessIndices() override;

    // The number of colours the wires need, one per vertex (closed and continuous wires repeat a point) or one per
    // segment. Counted from the first head until a head of n = 0 or the end of the list.
    std::uint64_t CountColourEntries(bool perSegment) const;
    // Empties a wire index list that names a point outside the coordinates and a colour list of the wrong length.
    // Always true.
    bool CheckWireIndices();
    // Once after the check: the segments that use a point holding a NaN or an infinity are left out, the wires
    // cut there (the rest become plain wires with their colours), with one warning for the tessellation.
    void DropNonFiniteData();

    KvgArrayOfUInt& GetWireIndexArray() { return m_wireIndices; }
    const KvgArrayOfUInt& GetWireIndexArray() const { return m_wireIndices; }
    KvgArrayOfByte& GetWireColours() { return m_wireColours; }
    const KvgArrayOfByte& GetWireColours() const { return m_wireColours; }

private:
    KvgArrayOfUInt m_wireIndices;
    KvgArrayOfByte m_wireColours;
};
