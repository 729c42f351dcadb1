// Test-only writers of the compressed tessellation's bit-level forms: packed bit arrays, Huffman code tables and
// symbol streams, width lists and sign-and-magnitude values. Written from the stored layouts alone.
#pragma once

#include "tests/support/PrcTestWriter.h"

#include <cstdint>
#include <vector>

// A packed bit array under construction: bits fill 32-bit words from bit 0 up.
struct QZTestBitArray {
    std::vector<std::uint32_t> words;
    std::uint64_t bitCount = 0;

    void PutBit(std::uint32_t bit);
    // Bit i of the value for i = 0 to n-1 (lowest first), as the array's fields are stored.
    void PutBits(std::uint64_t value, std::uint32_t n);
};

// The stored form: UnsignedInteger word count, each word as four 8-bit groups low byte first, and the
// UnsignedInteger count of used bits of the last word (0 when it is full).
void WriteQZBitArray(PrcTestWriter& out, const QZTestBitArray& bits);
// The same with a chosen word count and last-word count, the words given as they are.
void WriteQZBitArrayRaw(PrcTestWriter& out, const std::vector<std::uint32_t>& words, std::uint32_t lastWordBits);

// A prefix code over an alphabet of 2^bits symbols. A symbol's code has the marker bit at bit length-1 and its
// path in the bits below; a table of one symbol has the code 1 of length 1.
struct QZTestHuffmanTable {
    std::uint32_t alphabetBits = 0;
    std::vector<std::uint32_t> frequency; // by alphabet index
    std::vector<std::uint32_t> code;
    std::vector<std::uint32_t> length;
    std::uint32_t maxLength = 0;
    std::uint32_t entries = 0;
};

// Alphabet index of a symbol: two's complement of the alphabet width (a negative s stands at s + 2^bits).
std::uint32_t QZTestAlphabetIndex(std::int64_t symbol, std::uint32_t alphabetBits);
// Huffman codes from the frequencies of the symbols.
QZTestHuffmanTable BuildQZTestHuffmanTable(const std::vector<std::int64_t>& symbols, std::uint32_t alphabetBits);
// Entry count, length width and one entry per symbol that occurs, in ascending order.
void PutQZTestCodeTable(QZTestBitArray& bits, const QZTestHuffmanTable& table);
// The 32-bit symbol count, then per symbol the marker bit 1 and the path bits from bit length-2 down.
void PutQZTestSymbols(QZTestBitArray& bits, const QZTestHuffmanTable& table, const std::vector<std::int64_t>& symbols);
// Table and symbols in one array.
QZTestBitArray EncodeQZTestHuffman(const std::vector<std::int64_t>& symbols, std::uint32_t alphabetBits);

// The smallest sign-and-magnitude width that holds the value: 1 for 0.
std::uint32_t QZTestSignedWidth(std::int64_t value);
// A sign bit, then width - 1 magnitude bits, most significant first.
void WriteQZTestSignedBits(PrcTestWriter& out, std::int32_t value, std::uint32_t width);
// A 5-bit width, then the value in that many bits, most significant first.
void WriteQZTestWidthPrefixed(PrcTestWriter& out, std::uint32_t value);
// UnsignedInteger count and one Character per byte.
void WriteQZTestRawBytes(PrcTestWriter& out, const std::vector<std::uint8_t>& bytes);
// UnsignedInteger count and per value two Characters, low byte first.
void WriteQZTestRawU16(PrcTestWriter& out, const std::vector<std::uint16_t>& values);
// The bit pattern of a float as four 8-bit groups, low byte first.
void WriteQZTestFloat(PrcTestWriter& out, float value);
// A byte array Huffman-coded (as a bit array) or raw.
void WriteQZTestByteArray(PrcTestWriter& out, const std::vector<std::int64_t>& symbols, bool huffman,
                          std::uint32_t alphabetBits);
