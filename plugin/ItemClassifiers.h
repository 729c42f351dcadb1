// The counts of the import summary that the mesh builders take per item.
#pragma once

#include <cstdint>

struct ImportSummary;
class KvBaseTessData;
class KvgObjectWithAdditionalData;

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

// The compression error a writer left on an item: its additional data of id 110 when that is a base-types record;
// value is the record's one double when it holds exactly one, else 0. False (value 0) when there is none.
bool GetCompressionErrorData(const KvgObjectWithAdditionalData* item, double& value);

class KvRepresentationItem;
// The exact and compressed counts of a B-rep or curve item (bits 31, 24 and 25 of the flags), and its tolerance
// value from a compression error (times the unit scale; 0 counts as 1). Planes and other items change nothing.
// Bodies do not tell yet whether they come from compressed data.
void ClassifyItemForSummary(ImportSummary& summary, const KvRepresentationItem* item, double unitScale,
                            std::uint32_t& flags, double& tolerance);
