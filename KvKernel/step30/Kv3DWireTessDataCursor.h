// The segment walk over the wires of a 3D wire tessellation: continuous wires joined to the wire before, closed
// wires closed, and the colours of each segment's ends.
#pragma once

#include <cstdint>

class Kv3DWireTessData;

class Kv3DWireTessDataCursor {
public:
    explicit Kv3DWireTessDataCursor(const Kv3DWireTessData& wires);

    void Init(const Kv3DWireTessData& wires);
    // The coordinate offsets of the next segment's ends and their colour bytes (null without colours, and for an
    // end whose colour would lie outside the colour list); 0, or -1 when no segment is left.
    int NextSegment(std::uint32_t ends[2], const std::uint8_t* colours[2]);
    // Segments of all wires.
    std::uint32_t GetTotalSegments() const { return m_total; }
    bool HasColours() const { return m_colours != nullptr; }

private:
    bool NextWire();
    const std::uint8_t* ColourAt(std::int64_t offset) const;

    const std::uint32_t* m_words = nullptr;
    std::uint32_t m_wordCount = 0;
    std::int64_t m_cursor = -1;
    std::uint32_t m_n = 0;
    bool m_closed = false;
    bool m_continuous = false;
    bool m_met = false;
    bool m_joinPending = true;
    bool m_innerDone = false;
    std::uint32_t m_first = 0;
    std::int64_t m_end = 0;
    std::int64_t m_previousLast = -1; // entry of the last point of the wire before
    std::uint32_t m_total = 0;
    std::int64_t m_left = 0;
    const std::uint8_t* m_colours = nullptr;
    std::int64_t m_colourBytes = 0;
    std::int64_t m_c = 0; // offset of the colour cursor in the colour bytes
    bool m_perSegment = false;
    std::int64_t m_stride = 3;
};
