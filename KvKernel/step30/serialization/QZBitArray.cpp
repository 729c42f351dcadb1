/*
 * Loads the packed words from a stream, hands out or stores single bits lowest first, and counts
 * what is left to read. Reading and writing share currentWord and bitPosition, so the two cannot
 * be interleaved on one array.
 */
#include "KvKernel/step30/serialization/QZBitArray.h"

#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

int QZBitArray::Read(KvgDeserialization& in) {
    std::uint32_t count = 0;
    if (!in.ReadUnsignedInteger(count) || !in.CheckCount(count, 32))
        return -1;
    words.Resize(0);
    words.Reserve(count);
    // A word's four bytes come low byte first: the 32 bits read, byte-swapped.
    const bool read = in.ReadFields(
        count, [](std::uint32_t) { return 32u; },
        [this](std::uint32_t, std::uint32_t, std::uint32_t bits) { words.Append(__builtin_bswap32(bits)); },
        [this, &in](std::uint32_t, std::uint32_t) {
            // Taken for a word the buffer does not hold: its four bytes are put together to the
            // same value the swap above gives.
            std::uint32_t word = 0;
            for (std::uint32_t g = 0; g < 4; ++g) {
                std::uint32_t byte = 0;
                if (!in.ReadBits(8, byte))
                    return false;
                word |= byte << (8 * g);
            }
            words.Append(word);
            return true;
        });
    if (!read)
        return -1;
    return in.ReadUnsignedInteger(lastWordBits) ? 0 : -1;
}

int QZBitArray::ReadBitsOneByOne(std::uint32_t n, std::uint32_t& out) {
    out = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t bit = 0;
        if (ReadBit(bit) != 0)
            return -1;
        out += bit << (i % 32);
    }
    return 0;
}

void QZBitArray::WriteBit(std::uint32_t bit) {
    if (bit)
        currentWord |= 1u << bitPosition;
    if (++bitPosition == 32) {
        words.Append(currentWord);
        currentWord = 0;
        bitPosition = 0;
    }
}

void QZBitArray::WriteBits(std::uint32_t value, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i)
        WriteBit((value >> (i % 32)) & 1u);
}

std::uint64_t QZBitArray::GetRemainingBits() const {
    const std::uint64_t count = words.GetCount();
    if (count == 0)
        return 0;
    // Three words with lastWordBits 5 hold 64 + 5 = 69 bits; 0 or a count above 31 takes the last
    // word whole.
    const std::uint64_t held = lastWordBits == 0 || lastWordBits > 31 ? 32 * count : 32 * (count - 1) + lastWordBits;
    const std::uint64_t next = nextWordIndex < 0 ? 0 : static_cast<std::uint64_t>(nextWordIndex);
    // Once a word is loaded, nextWordIndex is already past it: index 2 at bit 7 means 32 + 7 = 39
    // bits used.
    const std::uint64_t used = bitPosition == 0 ? 32 * next : 32 * (next - 1) + bitPosition;
    return used >= held ? 0 : held - used;
}
