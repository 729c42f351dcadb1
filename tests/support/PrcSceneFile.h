// Test-only whole PRC files (of the current format version) of one file structure whose sections hold real contents:
// the globals; a tree of one root occurrence over one part definition with its items, linked items, markups,
// annotations and views; and the tessellation section's entities. Fixtures for what a file holds and no corpus file
// has.
#pragma once

#include "support/PrcGlobalsTestWriter.h"
#include "support/PrcTestWriter.h"

#include <cstdint>
#include <vector>

struct PrcTestScene {
    PrcTestGlobals globals; // the section form
    // Entities with their type codes.
    std::vector<PrcRecordWriter> items;
    // Linked items (204) of the part's markup block.
    std::vector<PrcRecordWriter> linkedItems;
    // Markup leaders (503) of the part's markup block.
    std::vector<PrcRecordWriter> leaders;
    std::vector<PrcRecordWriter> markups;
    std::vector<PrcRecordWriter> annotations;
    // Views (501) of the part definition.
    std::vector<PrcRecordWriter> views;
    std::vector<PrcRecordWriter> tessellations;
    // Whole geometry and extra-geometry sections (type code first); empty: sections without topology contexts.
    std::vector<std::uint8_t> geometry;
    std::vector<std::uint8_t> extraGeometry;
};

// The file, its model-file data rooted at the occurrence.
std::vector<std::uint8_t> BuildPrcSceneFile(const PrcTestScene& scene);

// The tree section of the file (type code first), as the walk reads it after the globals.
void WritePrcTreeSection(PrcTestWriter& w, const PrcTestScene& scene);

// A poly-B-rep model (237) waiting for tessellation index + 1.
void WritePolyBrepItem(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t tessellationPlusOne, bool closed = true);
// A markup (502) of type and subtype 0 without linked items or leaders, waiting for tessellation index + 1.
void WriteTessellatedMarkup(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t tessellationPlusOne);
// An annotation item (504) naming the markup of the unique id.
void WriteMarkupAnnotation(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t markupId);
