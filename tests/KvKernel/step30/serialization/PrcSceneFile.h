// Test-only whole PRC files (version 8137) of one file structure whose sections hold real contents: globals with
// colours, a font list and line styles; a tree of one root occurrence over one part definition with its items, markups
// and annotations; and the tessellation section's entities. Fixtures for what a file holds and no corpus file has.
#pragma once

#include "support/PrcTestWriter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using PrcTestWrite = std::function<void(PrcTestWriter&)>;

struct PrcSceneFontFamily {
    std::string name;
    std::uint32_t charset = 0;
    // (size, attribute byte) per font; the reader asks the font manager for size - 1 points.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> fonts;
};

struct PrcSceneGlobals {
    std::string defaultFont;
    std::vector<PrcSceneFontFamily> families;
    std::vector<std::array<double, 3>> colours;
    // One solid line style per entry, of that file colour index + 1 (0 none).
    std::vector<std::uint32_t> lineStyleColours;
};

struct PrcTestScene {
    PrcSceneGlobals globals;
    // Entities with their type codes.
    std::vector<PrcTestWrite> items;
    // Linked items (204) of the part's markup block.
    std::vector<PrcTestWrite> linkedItems;
    // Markup leaders (503) of the part's markup block.
    std::vector<PrcTestWrite> leaders;
    std::vector<PrcTestWrite> markups;
    std::vector<PrcTestWrite> annotations;
    // Views (501) of the part definition.
    std::vector<PrcTestWrite> views;
    std::vector<PrcTestWrite> tessellations;
};

// The file, its model-file data rooted at the occurrence.
std::vector<std::uint8_t> BuildPrcSceneFile(const PrcTestScene& scene);

// A poly-B-rep model (237) waiting for tessellation index + 1.
void WritePolyBrepItem(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t tessellationPlusOne, bool closed = true);
// A markup (502) of type and subtype 0 without linked items or leaders, waiting for tessellation index + 1.
void WriteTessellatedMarkup(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t tessellationPlusOne);
// An annotation item (504) naming the markup of the unique id.
void WriteMarkupAnnotation(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t markupId);
