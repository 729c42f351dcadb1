// Test-only builder of whole PRC files: the header, each file structure's header section and compressed sections,
// and the model-file data, at the offsets and with the sizes the format gives them; plus writers of the section
// parts that the walk reads itself.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "support/PrcHeaderImage.h"
#include "support/PrcTestWriter.h"

#include <cstdint>
#include <vector>

struct PrcTestStructure {
    PrcTestUuid uuid;
    // The bits of each compressed section in order (the schema at the start of the first), each deflated into
    // one block.
    std::vector<std::vector<std::uint8_t>> sections;
    // Bytes stored as a section as they stand (not deflated), by section index from 0; empty: none.
    std::vector<std::vector<std::uint8_t>> rawSections;
};

struct PrcTestFile {
    std::uint32_t minimalVersion = KvgSerialization::kCurrentVersion;
    std::uint32_t authoringVersion = KvgSerialization::kCurrentVersion;
    PrcTestUuid fileUuid;
    std::vector<PrcTestStructure> structures;
    // The bits of the model-file data (from 7094 the schema first).
    std::vector<std::uint8_t> modelFile;
};

std::vector<std::uint8_t> BuildPrcFile(const PrcTestFile& file);

// The PRC base of a section or of the model file: no attributes and the name.
void WritePlainBase(PrcTestWriter& w, const char* name = "");
// The head of a section: its type code and PRC base.
void WriteSectionHead(PrcTestWriter& w, std::uint32_t code);
// The sections of a file structure of the version whose contents the walk passes (globals, tree, tessellation)
// or reads (no topology contexts), each ending with no user data; the first starts with an empty schema.
std::vector<std::vector<std::uint8_t>> MakeSections(std::uint32_t version);
// The model-file data: from 7094 an empty schema; type 301, PRC base "PRC file", unit, the root references
// (file-structure UUID, index + 1, flag 1), the positions of the structures, no user data.
struct PrcTestRoot {
    PrcTestUuid structure;
    std::uint32_t indexPlusOne = 1;
};
std::vector<std::uint8_t> MakeModelFile(std::uint32_t version, double unit, const std::vector<PrcTestRoot>& roots,
                                        const std::vector<std::uint32_t>& order);
