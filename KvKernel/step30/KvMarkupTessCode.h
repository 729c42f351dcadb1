// The code word of a markup code stream: its data-word count, its kind and the three code classes.
#pragma once

#include <cstdint>

// A code is followed in the stream by its first data word m and, for plain and extra-data codes (except kinds 6
// and 7), by n integer words; matrix codes and the block kinds 6 and 7 take m alone, single-word codes nothing.
struct KvMarkupTessCode {
    static constexpr std::uint32_t kCountMask = 0x000FFFFF;
    static constexpr std::uint32_t kKindShift = 21;
    static constexpr std::uint32_t kKindMask = 0x1F;
    static constexpr std::uint32_t kExtraData = 0x04000000;
    static constexpr std::uint32_t kMatrix = 0x08000000;
    static constexpr std::uint32_t kSingleWord = 0x10000000;

    // Kinds of extra-data codes.
    static constexpr std::uint32_t kTriangles = 2;
    static constexpr std::uint32_t kFaceBlock = 6;
    static constexpr std::uint32_t kFrameBlock = 7;
    static constexpr std::uint32_t kBlock8 = 8;
    static constexpr std::uint32_t kSymbol = 9;
    static constexpr std::uint32_t kColour = 11;
    static constexpr std::uint32_t kLineStipple = 12;
    static constexpr std::uint32_t kFont = 13;
    static constexpr std::uint32_t kText = 14;
    static constexpr std::uint32_t kPoints = 15;
    static constexpr std::uint32_t kPolygon = 16;

    std::uint32_t word;

    std::uint32_t Count() const { return word & kCountMask; }
    bool IsExtraData() const { return (word & kExtraData) != 0; }
    bool IsMatrix() const { return !IsExtraData() && (word & kMatrix) != 0; }
    bool IsSingleWord() const { return !IsExtraData() && !IsMatrix() && (word & kSingleWord) != 0; }
    bool IsPlain() const { return (word & (kExtraData | kMatrix | kSingleWord)) == 0; }
    // The kind of an extra-data code; 0 for the other classes.
    std::uint32_t Kind() const { return IsExtraData() ? (word >> kKindShift) & kKindMask : 0; }
    bool IsKind(std::uint32_t kind) const { return IsExtraData() && Kind() == kind; }

    // An extra-data code word of a kind with n integer words.
    static constexpr std::uint32_t Make(std::uint32_t kind, std::uint32_t n) {
        return kExtraData | (kind << kKindShift) | (n & kCountMask);
    }
};
