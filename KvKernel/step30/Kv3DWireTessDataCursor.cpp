/*
 * Walks the wires of a tessellation one segment at a time, giving the offsets of its two ends and
 * their colours. Init resets the state, loads the first wire and counts the segments; NextSegment
 * then hands out joining, inner and closing segments, and turns to NextWire when the current wire
 * has none left. The word index and the colour offset advance together. The cursor points into the
 * tessellation's own arrays, so these must stay unchanged while it is in use.
 */
#include "KvKernel/step30/Kv3DWireTessDataCursor.h"

#include "KvKernel/step30/Kv3DWireTessData.h"

Kv3DWireTessDataCursor::Kv3DWireTessDataCursor(const Kv3DWireTessData& wires) {
    Init(wires);
}

// An empty index list gives no segments here; a caller that wants the polyline through all points
// writes it out as indices first.
void Kv3DWireTessDataCursor::Init(const Kv3DWireTessData& wires) {
    const KvgArrayOfUInt& words = wires.GetWireIndexArray();
    m_words = words.GetData();
    m_wordCount = words.GetCount();
    m_cursor = -1;
    m_n = 0;
    m_closed = m_continuous = m_met = m_innerDone = false;
    m_joinPending = true;
    m_end = 0;
    m_previousLast = -1;
    m_total = 0;
    m_left = 0;
    m_colours = nullptr;
    m_colourBytes = 0;
    m_c = 0;
    m_perSegment = false;
    m_stride = 3;
    const KvgArrayOfByte& colours = wires.GetWireColours();
    if (colours.GetCount() > 1) {
        m_colours = colours.GetData();
        m_colourBytes = colours.GetCount();
        m_c = 1;
        m_perSegment = (colours[0] & Kv3DWireTessData::kColoursPerSegment) != 0;
        m_stride = 3 + (colours[0] & Kv3DWireTessData::kColoursRGBA);
    }
    NextWire();
    // Plays the part of m_met, which NextWire has already set: a continuous flag on the first wire
    // with points has nothing to join and adds no segment.
    bool before = false;
    for (std::uint64_t head = 0; head < m_wordCount;) {
        const std::uint32_t word = m_words[head];
        const std::uint32_t n = word & Kv3DWireTessData::kHeadCountMask;
        if (n == 0) {
            ++head;
            continue;
        }
        const bool closed = (word & Kv3DWireTessData::kHeadClosed) != 0;
        const bool continuous = (word & Kv3DWireTessData::kHeadContinuous) != 0;
        m_total += closed || (continuous && before) ? n : n - 1;
        before = true;
        head += std::uint64_t(n) + 1;
    }
}

bool Kv3DWireTessDataCursor::NextWire() {
    if (m_end >= m_wordCount || m_cursor >= std::int64_t(m_wordCount) - 1)
        return false;
    // Taken before m_end moves on: a continuous wire starts its joining segment at this point.
    if (m_met)
        m_previousLast = m_end - 1;
    std::int64_t head = m_met ? m_end : m_cursor + 1;
    while (head < m_wordCount && (m_words[head] & Kv3DWireTessData::kHeadCountMask) == 0)
        ++head;
    if (head >= std::int64_t(m_wordCount) - 1)
        return false;
    const std::uint32_t word = m_words[head];
    m_n = word & Kv3DWireTessData::kHeadCountMask;
    // The check after reading keeps every wire inside the list; stop rather than read past it.
    if (head + std::int64_t(m_n) >= m_wordCount)
        return false;
    m_closed = (word & Kv3DWireTessData::kHeadClosed) != 0;
    m_continuous = (word & Kv3DWireTessData::kHeadContinuous) != 0;
    m_left = m_closed || (m_continuous && m_met) ? m_n : m_n - 1;
    m_met = true;
    m_joinPending = true;
    m_innerDone = false;
    m_end = head + 1 + m_n;
    m_cursor = head + 1;
    m_first = m_words[m_cursor];
    return true;
}

const std::uint8_t* Kv3DWireTessDataCursor::ColourAt(std::int64_t offset) const {
    // Offset 0 is the flag byte, and a colour must fit whole inside the list.
    if (!m_colours || offset < 1 || offset + m_stride > m_colourBytes)
        return nullptr;
    return m_colours + offset;
}

int Kv3DWireTessDataCursor::NextSegment(std::uint32_t ends[2], const std::uint8_t* colours[2]) {
    // An open wire of one point has no segment, so several wires may be passed before one gives
    // any.
    while (m_left <= 0)
        if (!NextWire())
            return -1;
    const std::int64_t s = m_stride;
    auto give = [&](std::int64_t a, std::int64_t b) {
        colours[0] = ColourAt(a);
        colours[1] = ColourAt(b);
    };
    if (m_continuous && m_joinPending && m_previousLast >= 0) {
        // From the last point of the wire before to the first point of this one.
        ends[0] = m_words[m_previousLast];
        ends[1] = m_words[m_cursor];
        m_joinPending = false;
        m_perSegment ? give(m_c, m_c) : give(m_c, m_c + s);
        m_c += s;
    } else if (m_cursor < m_end - 1) {
        ends[0] = m_words[m_cursor];
        ends[1] = m_words[m_cursor + 1];
        ++m_cursor;
        m_innerDone = true;
        m_perSegment ? give(m_c, m_c) : give(m_c, m_c + s);
        m_c += s;
        // Neighbouring segments share a colour, so m_c moves by one colour a segment and by one
        // more after the last inner one. A closed RGB wire of 3 points starting at 1 gives (1, 4)
        // and (4, 7), moves to 10, then closes with (7, 10).
        if (!m_perSegment && m_cursor == m_end - 1)
            m_c += s;
    } else if (m_closed) {
        ends[0] = m_words[m_cursor];
        ends[1] = m_first;
        if (m_perSegment) {
            give(m_c, m_c);
            m_c += s;
        } else if (m_innerDone) {
            // The cursor stands past the last point's colour, on the closing colour.
            give(m_c - s, m_c);
            m_c += s;
        } else {
            // A wire of one point: its colour, then the closing colour.
            give(m_c, m_c + s);
            m_c += 2 * s;
        }
    } else {
        return -1;
    }
    if (!m_colours)
        colours[0] = colours[1] = nullptr;
    --m_left;
    return 0;
}
