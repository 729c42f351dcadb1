// The per-import record of flags and counters that the scene build fills and the import hands to the host.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cfloat>
#include <cstdint>

struct ImportSummary {
    // Bit 0: some occurrence or part has views or annotations; bit 1: a coordinate-system sprite was made or some
    // mesh carries a tolerance (parameter 43010); bit 2: some item is an unbounded placeholder line or plane.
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
