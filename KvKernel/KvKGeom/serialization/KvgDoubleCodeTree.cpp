#include "KvKernel/KvKGeom/serialization/KvgDoubleCodeTable.h"

#include "KvKernel/base/KvgExceptions.h"

#include <vector>

namespace {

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
                nodes[node].child[bit] = static_cast<std::int16_t>(-static_cast<int>(leaf) - 1);
            } else if (child == kEmpty) {
                KV_STRONG_ASSERT(nodes.size() < kKvgDoubleCodeCount - 1);
                nodes[node].child[bit] = static_cast<std::int16_t>(nodes.size());
                node = nodes.size();
                nodes.push_back({{kEmpty, kEmpty}});
            } else {
                KV_STRONG_ASSERT(child >= 0);
                node = static_cast<std::size_t>(child);
            }
        }
    }
    for (const KvgDoubleCodeNode& node : nodes)
        KV_STRONG_ASSERT(node.child[0] != kEmpty && node.child[1] != kEmpty); // every bit pattern decodes
    return nodes;
}

// One entry of the first-level table: a leaf (below 0, as in the tree) reached within the looked-up bits
// and its code length, or the inner node reached after all of them.
struct LookupEntry {
    std::int16_t target;
    std::uint8_t length;
};

std::vector<LookupEntry> BuildLookup(const KvgDoubleCodeNode* tree) {
    std::vector<LookupEntry> entries(std::size_t(1) << kKvgDoubleLookupBits);
    for (std::uint32_t prefix = 0; prefix < entries.size(); ++prefix) {
        std::int16_t node = 0;
        std::uint8_t length = 0;
        while (node >= 0 && length < kKvgDoubleLookupBits) {
            const unsigned bit = (prefix >> (kKvgDoubleLookupBits - 1 - length)) & 1u;
            node = tree[node].child[bit];
            ++length;
        }
        entries[prefix] = {node, length};
    }
    return entries;
}

} // namespace

const KvgDoubleCodeNode* GetDoubleCodeTree() {
    static const std::vector<KvgDoubleCodeNode> tree = BuildTree();
    return tree.data();
}

KvgDoubleCodeMatch MatchDoubleCode(std::uint32_t window) {
    static const KvgDoubleCodeNode* const tree = GetDoubleCodeTree();
    static const std::vector<LookupEntry> lookup = BuildLookup(tree);
    const LookupEntry& entry = lookup[window >> (32 - kKvgDoubleLookupBits)];
    std::int32_t node = entry.target;
    std::uint32_t length = entry.length;
    // Codes are at most 31 bits long, so the walk never runs past the window.
    while (node >= 0) {
        node = tree[node].child[(window >> (31 - length)) & 1u];
        ++length;
    }
    return {static_cast<std::uint32_t>(-node - 1), length};
}
