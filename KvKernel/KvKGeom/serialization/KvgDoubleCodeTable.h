// The code table of the PRC compressed double and the decoding tree built from it.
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

// The code at the top of a window of 32 bits (the first bit highest): a table look-up on the first
// kKvgDoubleLookupBits bits, then a walk down the tree for the longer codes. Answers the leaf's index in
// kKvgDoubleCodes and its code length; every window decodes, as the code is complete.
constexpr std::uint32_t kKvgDoubleLookupBits = 10;
struct KvgDoubleCodeMatch {
    std::uint32_t leaf;
    std::uint32_t length;
};
KvgDoubleCodeMatch MatchDoubleCode(std::uint32_t window);
