// Test-only writers of the globals records (materials, line patterns and styles, pictures, texture definitions,
// fill patterns) and of a whole globals section content, at the current format version unless a record says
// otherwise.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "support/PrcTestWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The PRC base: no attributes, a name and, for types with identifiers, the three identifiers (the last one the
// unique id).
void WritePrcBaseRecord(PrcTestWriter& w, bool identifiers = true, std::uint32_t uniqueId = 0,
                        const std::string& name = "Entry");

// File indices are 0-based here (-1: none); the writers store them as the records do.
void WriteGenericMaterialEntry(PrcTestWriter& w, std::array<std::int32_t, 4> colours, double shininess,
                               std::uint32_t uniqueId = 0);
void WriteTextureApplicationEntry(PrcTestWriter& w, std::int32_t generic, std::int32_t definition, std::int32_t next,
                                  std::int32_t uv = 0, std::uint32_t uniqueId = 0);
void WriteLinePatternEntry(PrcTestWriter& w, const std::vector<double>& lengths, std::uint32_t uniqueId = 0);

struct PrcTestLineStyle {
    double width = 0.5;
    bool vPicture = false;
    std::int32_t pattern = 0; // a line-pattern or, for a picture style, a fill-pattern file index
    bool material = false;
    std::int32_t colour = -1; // a colour or, for a material style, a material file index
    std::uint32_t uniqueId = 0;
};
void WriteLineStyleEntry(PrcTestWriter& w, const PrcTestLineStyle& style);

// The picture record (without its type) naming the 1-based uncompressed-file entry.
void WritePictureRecord(PrcTestWriter& w, std::int32_t prcFormat, std::uint32_t fileIndex, std::uint32_t width,
                        std::uint32_t height);

struct PrcTestTextureDefinition {
    std::uint32_t version = KvgSerialization::kCurrentVersion;
    std::int32_t function = 0;
    std::int32_t sourceRgb = 0, destinationRgb = 5;
    std::int32_t sourceAlpha = 0, destinationAlpha = 6;
    std::uint8_t component = 1;
    std::uint8_t dimension = 2;
    std::int32_t wrappingR = 0;
    std::int32_t matrixBehaviour = -1; // -1: no transformation
    double uniformScale = 2.0;         // with behaviour bit 0x08
    std::int32_t picture = -1;         // file picture index
    std::uint32_t uniqueId = 0;
};
// The texture definition record (without its type); the fields the cases do not name take plain values.
void WriteTextureDefinitionRecord(PrcTestWriter& w, const PrcTestTextureDefinition& d);

// Fill-pattern list entries; next is the file index of the next pattern (-1: none).
void WriteDottingEntry(PrcTestWriter& w, double pitch, bool zigzag, std::int32_t colour, std::int32_t next = -1,
                       std::uint32_t uniqueId = 0);
void WriteSolidEntry(PrcTestWriter& w, bool material, std::int32_t index, std::int32_t next = -1,
                     std::uint32_t uniqueId = 0);
struct PrcTestHatchingLine {
    double first[2];
    double second[2];
    double angle;
    std::uint32_t styleReference; // 1-based file line-style index, 0 for none
};
void WriteHatchingEntry(PrcTestWriter& w, const std::vector<PrcTestHatchingLine>& lines, std::int32_t next = -1,
                        std::uint32_t uniqueId = 0);

// A whole globals section content after its PRC base (referenced file structures to coordinate systems). Each list
// entry writes its type and record.
struct PrcTestGlobals {
    using Entry = PrcRecordWriter;
    struct Font {
        std::uint32_t size;
        std::uint8_t attributes;
    };
    struct Family {
        std::string name;
        std::uint32_t charset;
        std::vector<Font> fonts;
    };
    std::vector<std::array<std::uint32_t, 4>> referenced;
    double ratio = 600.0, angle = 40.0;
    std::string defaultFont; // empty: a null string
    std::vector<Family> families;
    std::vector<std::array<double, 3>> colours;
    std::vector<Entry> pictures, definitions, materials, linePatterns, lineStyles, fillPatterns, coordinateSystems;
};
// The section's form; with section false the tree's form, which starts at the tolerances and has no font fields.
void WritePrcGlobalsContent(PrcTestWriter& w, const PrcTestGlobals& g, bool section = true);
