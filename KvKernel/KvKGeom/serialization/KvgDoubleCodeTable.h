// The code table of the PRC compressed double and the decoding tree and look-up table built from it.
#pragma once

#include <cstdint>

// One leaf of the code: a frequent value (a whole double) or an exponent class (the upper 16 bits of a double:
// sign 0, the 11-bit biased exponent and four mantissa bits).
struct KvgDoubleCode {
    std::uint8_t length; // code length in bits
    bool isExponent;     // exponent class, else frequent value
    std::uint32_t code;  // the code bits, the first bit read highest
    std::uint64_t value; // the double's bits, or the upper 16 bits of an exponent class
};

constexpr std::uint32_t kKvgDoubleCodeCount = 2077;
extern const KvgDoubleCode kKvgDoubleCodes[kKvgDoubleCodeCount];

// The code as a binary tree: inner node 0 is the root; a child value below 0 is the leaf -(child + 1).
struct KvgDoubleCodeNode {
    std::int16_t child[2];
};

// The tree, built once from the table (the table is checked to be a complete prefix code on the way).
const KvgDoubleCodeNode* GetDoubleCodeTree();

// What a leaf tells the decoder, ready to use: the bits the double starts with and what follows the code.
enum : std::uint8_t {
    kKvgDoubleZero,     // +0.0 or -0.0 as it stands: no sign bit follows
    kKvgDoubleFrequent, // a whole value: its sign bit follows
    kKvgDoubleExponent, // an exponent class: its sign bit, a mantissa flag and the mantissa follow
    kKvgDoubleLonger,   // only in the look-up table: the code is longer than the looked-up bits
};
struct KvgDoubleLeaf {
    std::uint64_t bits;  // the double's bits, or an exponent class's upper 16 bits in place (value << 48)
    std::uint16_t index; // the leaf's index in kKvgDoubleCodes
    std::uint8_t length; // the code length, or for kKvgDoubleLonger the looked-up bits
    std::uint8_t kind;
    std::int16_t node; // for kKvgDoubleLonger: the tree node reached after the looked-up bits
};

// The decoder of the code: a look-up on the first kKvgDoubleLookupBits bits of a window, which answers every
// code of at most that length at once, and a walk down the tree below it for the longer ones.
constexpr std::uint32_t kKvgDoubleLookupBits = 10;
struct KvgDoubleDecoder {
    const KvgDoubleLeaf* lookup; // 2^kKvgDoubleLookupBits entries
    const KvgDoubleLeaf* leaves; // kKvgDoubleCodeCount entries, in table order
    const KvgDoubleCodeNode* tree;

    // The leaf whose code starts a window of 64 bits (the first bit highest); codes are at most 31 bits long.
    const KvgDoubleLeaf& Match(std::uint64_t window) const {
        const KvgDoubleLeaf& entry = lookup[window >> (64 - kKvgDoubleLookupBits)];
        return entry.kind != kKvgDoubleLonger ? entry : MatchLonger(entry, window);
    }
    const KvgDoubleLeaf& MatchLonger(const KvgDoubleLeaf& entry, std::uint64_t window) const;
};

// The decoder, built once.
const KvgDoubleDecoder& GetDoubleDecoder();

// The code at the top of a window of 32 bits (the first bit highest), through the decoder: the leaf's index in
// kKvgDoubleCodes and its code length; every window decodes, as the code is complete.
struct KvgDoubleCodeMatch {
    std::uint32_t leaf;
    std::uint32_t length;
};
KvgDoubleCodeMatch MatchDoubleCode(std::uint32_t window);
