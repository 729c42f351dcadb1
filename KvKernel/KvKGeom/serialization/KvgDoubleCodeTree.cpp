/*
 * Builds a binary tree from the code table, then a 1024-entry look-up table from the tree, each on
 * first use and kept in a function-local static. Building the tree asserts that the code is
 * complete and prefix-free, so the later walks need no test for a missing branch. Codes of up to
 * 10 bits are answered by one table entry; for longer ones the entry names the inner node where
 * MatchLonger goes on.
 */
#include "KvKernel/KvKGeom/serialization/KvgDoubleCodeTable.h"

#include "KvKernel/base/KvgExceptions.h"

#include <vector>

namespace {

// Cannot clash with a real link: inner nodes stop at index 2075 and leaves are negative.
constexpr std::int16_t kEmpty = INT16_MAX;

std::vector<KvgDoubleCodeNode> BuildTree() {
    // A complete prefix code of n leaves has n - 1 inner nodes.
    std::vector<KvgDoubleCodeNode> nodes;
    nodes.reserve(kKvgDoubleCodeCount - 1);
    nodes.push_back({{kEmpty, kEmpty}});
    for (std::uint32_t leaf = 0; leaf < kKvgDoubleCodeCount; ++leaf) {
        const KvgDoubleCode& code = kKvgDoubleCodes[leaf];
        KV_STRONG_ASSERT(code.length >= 1 && code.length <= 31);
        std::size_t node = 0;
        for (int bitIndex = code.length - 1; bitIndex >= 0; --bitIndex) {
            const unsigned bit = (code.code >> bitIndex) & 1u;
            const std::int16_t child = nodes[node].child[bit];
            if (bitIndex == 0) {
                KV_STRONG_ASSERT(child == kEmpty); // no code is the prefix of another
                // The extra -1 keeps leaf 0 apart from node 0: leaf 0 is stored as -1, leaf 2076
                // as -2077.
                nodes[node].child[bit] = static_cast<std::int16_t>(-static_cast<int>(leaf) - 1);
            } else if (child == kEmpty) {
                KV_STRONG_ASSERT(nodes.size() < kKvgDoubleCodeCount - 1);
                nodes[node].child[bit] = static_cast<std::int16_t>(nodes.size());
                node = nodes.size();
                nodes.push_back({{kEmpty, kEmpty}});
            } else {
                // A negative child is a leaf, so a shorter code would be the prefix of this one.
                KV_STRONG_ASSERT(child >= 0);
                node = static_cast<std::size_t>(child);
            }
        }
    }
    for (const KvgDoubleCodeNode& node : nodes)
        KV_STRONG_ASSERT(node.child[0] != kEmpty && node.child[1] != kEmpty); // every bit pattern decodes
    return nodes;
}

KvgDoubleLeaf MakeLeaf(std::uint32_t index) {
    const KvgDoubleCode& code = kKvgDoubleCodes[index];
    KvgDoubleLeaf leaf{};
    leaf.index = static_cast<std::uint16_t>(index);
    leaf.length = code.length;
    if (code.isExponent) {
        leaf.bits = code.value << 48;
        leaf.kind = kKvgDoubleExponent;
    } else {
        leaf.bits = code.value;
        // The sign bit is masked out, so 0x8000000000000000 (-0.0) counts as zero too.
        leaf.kind = (code.value & ~(std::uint64_t(1) << 63)) == 0 ? kKvgDoubleZero : kKvgDoubleFrequent;
    }
    return leaf;
}

// The decoder points into the two vectors' buffers. Moving the struct keeps those buffers, but a
// copy's decoder would still point into the source.
struct DecoderTables {
    std::vector<KvgDoubleLeaf> leaves;
    std::vector<KvgDoubleLeaf> lookup;
    KvgDoubleDecoder decoder;
};

// Each look-up entry is the leaf reached within the looked-up bits, or the inner node reached after all of them.
DecoderTables BuildDecoder() {
    DecoderTables tables;
    const KvgDoubleCodeNode* tree = GetDoubleCodeTree();
    for (std::uint32_t i = 0; i < kKvgDoubleCodeCount; ++i)
        tables.leaves.push_back(MakeLeaf(i));
    tables.lookup.resize(std::size_t(1) << kKvgDoubleLookupBits);
    for (std::uint32_t prefix = 0; prefix < tables.lookup.size(); ++prefix) {
        std::int16_t node = 0;
        std::uint8_t length = 0;
        while (node >= 0 && length < kKvgDoubleLookupBits) {
            const unsigned bit = (prefix >> (kKvgDoubleLookupBits - 1 - length)) & 1u;
            node = tree[node].child[bit];
            ++length;
        }
        if (node < 0) {
            // A short code fills every entry that starts with it: one of 3 bits takes 2^7 = 128
            // entries, each with length 3, so the caller consumes only the code's own bits.
            tables.lookup[prefix] = tables.leaves[static_cast<std::size_t>(-node - 1)];
        } else {
            KvgDoubleLeaf& entry = tables.lookup[prefix];
            entry.length = length;
            entry.kind = kKvgDoubleLonger;
            entry.node = node;
        }
    }
    // Taken only once both vectors are full, since growth could move their buffers.
    tables.decoder = {tables.lookup.data(), tables.leaves.data(), tree};
    return tables;
}

} // namespace

const KvgDoubleCodeNode* GetDoubleCodeTree() {
    static const std::vector<KvgDoubleCodeNode> tree = BuildTree();
    return tree.data();
}

const KvgDoubleDecoder& GetDoubleDecoder() {
    static const DecoderTables tables = BuildDecoder();
    return tables.decoder;
}

const KvgDoubleLeaf& KvgDoubleDecoder::MatchLonger(const KvgDoubleLeaf& entry, std::uint64_t window) const {
    std::int32_t node = entry.node;
    std::uint32_t length = entry.length;
    // Codes are at most 31 bits long, so the walk never runs past the window.
    while (node >= 0) {
        // With 10 bits looked up the first shift is 53, which picks the eleventh bit from the top.
        node = tree[node].child[(window >> (63 - length)) & 1u];
        ++length;
    }
    return leaves[-node - 1];
}

KvgDoubleCodeMatch MatchDoubleCode(std::uint32_t window) {
    // The zeros filled in below are never reached, as codes have at most 31 bits.
    const KvgDoubleLeaf& leaf = GetDoubleDecoder().Match(std::uint64_t(window) << 32);
    return {leaf.index, leaf.length};
}
