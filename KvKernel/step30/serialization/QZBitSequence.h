// Growable sequence of single bits packed into bytes, lowest bit of each byte first: the control bits of the
// compressed tessellation normals.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

struct QZBitSequence {
    KvgArrayOfByte bytes;
    std::uint8_t bitPosition = 0;   // 0 to 7, in the current byte
    std::uint32_t byteIndex = 0;    // the current byte
    std::uint32_t lastByteBits = 0; // bits of the last byte that belong to the sequence; 0 = all 8

    void AppendBit(std::uint32_t bit) {
        if (bitPosition == 0)
            bytes.Append(0);
        if (bit)
            bytes.GetData()[bytes.GetCount() - 1] |= static_cast<std::uint8_t>(1u << bitPosition);
        if (++bitPosition == 8) {
            bitPosition = 0;
            ++byteIndex;
        }
        lastByteBits = bitPosition;
    }
    // Eight bits at once, the first lowest, at a byte boundary (bitPosition 0): as eight AppendBit calls.
    void AppendByte(std::uint8_t bits) {
        bytes.Append(bits);
        ++byteIndex;
        lastByteBits = 0;
    }
    // Back to the first bit, for reading what was appended.
    void Rewind() {
        bitPosition = 0;
        byteIndex = 0;
    }
    // Bits the sequence holds.
    std::uint64_t GetBitCount() const {
        const std::uint64_t count = bytes.GetCount();
        if (count == 0)
            return 0;
        return lastByteBits == 0 ? 8 * count : 8 * (count - 1) + lastByteBits;
    }
    // 0 and the next bit, or -1 at the end (bit unchanged). Inline: a corner normal reads its control bits one at
    // a time.
    int ReadBit(std::uint32_t& bit) {
        if (std::uint64_t(byteIndex) * 8 + bitPosition >= GetBitCount())
            return -1;
        bit = (bytes.GetData()[byteIndex] >> bitPosition) & 1u;
        if (++bitPosition == 8) {
            bitPosition = 0;
            ++byteIndex;
        }
        return 0;
    }
    // An index below or equal to n in the fewest bits k >= 1 with 2^(k-1) >= n, lowest bit first. 0, or -1 when
    // a bit is missing.
    int ReadIndex(std::uint32_t n, std::uint32_t& out);
};
