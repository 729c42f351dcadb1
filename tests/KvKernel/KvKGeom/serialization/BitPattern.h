// Bytes from a written-out bit pattern ("1 11111111 0"), for tests that give a stream bit by bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitPattern {
    std::vector<std::uint8_t> bytes;
    std::uint32_t bitCount = 0;
};

// Spaces are ignored; the last byte is padded with zero bits.
inline BitPattern MakeBits(const std::string& text) {
    BitPattern pattern;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (pattern.bitCount % 8 == 0)
            pattern.bytes.push_back(0);
        if (c == '1')
            pattern.bytes.back() |= static_cast<std::uint8_t>(0x80u >> (pattern.bitCount % 8));
        ++pattern.bitCount;
    }
    return pattern;
}
