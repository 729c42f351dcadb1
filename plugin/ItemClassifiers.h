// The counts of the import summary that the mesh builders take per item.
#pragma once

#include <cstdint>

struct ImportSummary;
class KvBaseTessData;

// Item flag bits the classifiers set (the word becomes the node's parameter 513).
enum : std::uint32_t {
    kItemFlagExact = 1u << 24,
    kItemFlagCompressed = 1u << 25,
    kItemFlagStoredTessellation = 1u << 26,
    kItemFlagTessellationCompressed = 1u << 27,
    kItemFlagTessellationCalculated = 1u << 30,
    kItemFlagClassified = 1u << 31,
};

// An item with a stored tessellation: bits 31 and 26; a 3D tessellation stored compressed adds bit 27 and counts
// as a compressed tessellation, one marked calculated adds bit 30; every one counts as a tessellated item. A null
// tessellation changes nothing.
void CountStoredTessellation(ImportSummary& summary, const KvBaseTessData* tessellation, std::uint32_t& flags);
