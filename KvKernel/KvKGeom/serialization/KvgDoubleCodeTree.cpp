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

} // namespace

const KvgDoubleCodeNode* GetDoubleCodeTree() {
    static const std::vector<KvgDoubleCodeNode> tree = BuildTree();
    return tree.data();
}
