// The per-import record of flags and counters that the scene build fills and the import hands to the host.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cfloat>
#include <cstdint>

struct ImportSummary {
    // Bits of flags.
    // Some occurrence or part has views or annotations.
    static constexpr std::uint32_t kFlagViews = 0x1;
    // A coordinate-system sprite was made (it gets an axis triad) or some mesh carries a tolerance (parameter 43010).
    static constexpr std::uint32_t kFlagTriads = 0x2;
    // Some item is an unbounded placeholder line or plane.
    static constexpr std::uint32_t kFlagPlaceholders = 0x4;
    static constexpr std::uint32_t kAllFlags = kFlagViews | kFlagTriads | kFlagPlaceholders;

    std::uint32_t flags = 0;
    std::uint32_t tessellationsCompressed = 0; // 43004
    std::uint32_t compressedItems = 0;         // 43002
    std::uint32_t tessellatedItems = 0;        // 43003
    std::uint32_t exactItems = 0;              // 43001
    std::uint32_t attributeCount = 0;          // 43005
    double smallestTolerance = DBL_MAX;        // 43010 once below DBL_MAX
    KvgArrayOfPointer placeholderNodes;        // host nodes of unbounded placeholder items

    // Every word 0, the tolerance DBL_MAX, the array emptied.
    void Clear();
};
