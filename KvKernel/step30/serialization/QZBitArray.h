// Packed bit array of the compressed tessellation: 32-bit words read from bit 0 up, with a last-word bit count.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvgDeserialization;

struct QZBitArray {
    KvgArrayOfUInt words;
    std::uint32_t currentWord = 0;
    std::uint8_t bitPosition = 0;   // next bit of the current word, 0 to 31
    std::uint32_t lastWordBits = 0; // bits of the last word that belong to the array; 0 = all 32
    std::int32_t nextWordIndex = 0; // the word loaded when the bit position is 0

    // Reads the stored form: UnsignedInteger word count, the words as four 8-bit groups low byte first, and the
    // UnsignedInteger last-word bit count. The cursor is left as it is. 0, or -1 when a read fails or the word
    // count is more than the stream can still hold (nothing is reserved then).
    int Read(KvgDeserialization& in);

    // 0 and the bit, or -1 at the end of the array (the bit is left unchanged). Inline: code trees read their
    // symbols a bit at a time.
    int ReadBit(std::uint32_t& bit) {
        if (static_cast<std::uint32_t>(nextWordIndex) == words.GetCount() && bitPosition == lastWordBits)
            return -1;
        if (bitPosition == 0) {
            if (nextWordIndex < 0 || static_cast<std::uint32_t>(nextWordIndex) >= words.GetCount())
                return -1;
            currentWord = words.GetData()[nextWordIndex++];
        }
        bit = (currentWord >> bitPosition) & 1u;
        bitPosition = static_cast<std::uint8_t>((bitPosition + 1) & 31u);
        return 0;
    }
    // n bits, the i-th read adding 1 << (i mod 32): the first read is the lowest. 0, or -1 as soon as a bit is
    // missing (out keeps the bits gathered so far). Up to 32 bits that the array holds are taken from the words
    // at once; the rest go a bit at a time.
    int ReadBits(std::uint32_t n, std::uint32_t& out) {
        const std::uint32_t count = words.GetCount();
        if (n == 0 || n > 32 || nextWordIndex < 0 || static_cast<std::uint32_t>(nextWordIndex) > count)
            return ReadBitsOneByOne(n, out);
        const std::uint32_t next = static_cast<std::uint32_t>(nextWordIndex);
        // Bits of word w the reads can reach from bit 0: the last word ends at a last-word count of 1 to 31.
        auto wordBits = [&](std::uint32_t w) {
            return w + 1 == count && lastWordBits > 0 && lastWordBits < 32 ? lastWordBits : 32u;
        };
        std::uint32_t left = 0; // bits still readable in the current word
        if (bitPosition != 0)
            left = next == count && lastWordBits > bitPosition && lastWordBits < 32 ? lastWordBits - bitPosition
                   : next == count && lastWordBits == bitPosition                   ? 0
                                                                                    : 32u - bitPosition;
        if (n <= left) {
            out = static_cast<std::uint32_t>((currentWord >> bitPosition) & ((std::uint64_t(1) << n) - 1));
            bitPosition = static_cast<std::uint8_t>((bitPosition + n) & 31u);
            return 0;
        }
        if (next == count || (bitPosition != 0 && left != 32u - bitPosition))
            return ReadBitsOneByOne(n, out);
        const std::uint32_t rest = n - left;
        if (rest > wordBits(next))
            return ReadBitsOneByOne(n, out);
        const std::uint32_t word = words.GetData()[next];
        const std::uint64_t low = left ? (currentWord >> bitPosition) & ((std::uint64_t(1) << left) - 1) : 0;
        out = static_cast<std::uint32_t>(low | ((word & ((std::uint64_t(1) << rest) - 1)) << left));
        currentWord = word;
        nextWordIndex = static_cast<std::int32_t>(next + 1);
        bitPosition = static_cast<std::uint8_t>(rest & 31u);
        return 0;
    }
    // The same a bit at a time.
    int ReadBitsOneByOne(std::uint32_t n, std::uint32_t& out);

    // Writing counterparts: bit i of the value for i = 0 to n-1. Full words are appended as they fill; the
    // partial last word and the last-word bit count are the writer's to finish.
    void WriteBit(std::uint32_t bit);
    void WriteBits(std::uint32_t value, std::uint32_t n);

    // Bits the array holds from its cursor on.
    std::uint64_t GetRemainingBits() const;
};
