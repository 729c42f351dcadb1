// Test-only reader of the corpus dump (tests/fixtures/corpus/DUMP.txt): what an independent dumper found in
// each corpus file, as far as tests use it (sizes, block offsets, units), and where the files are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorpusBlock {
    std::string name;             // "globals", "tree", ..., "model file"
    std::uint32_t offset = 0;     // file offset of the zlib stream
    std::uint32_t compressed = 0; // bytes in the file
    std::uint32_t inflated = 0;   // bytes after inflating
    // The dumper's lines about the section's content, as "key: value" (its counts, in key order, then the names).
    std::vector<std::string> details;
};

// The header lines of the dump: the file header and the first file structure's description and header section.
struct CorpusHeader {
    std::uint32_t minimalVersion = 0;
    std::uint32_t authoringVersion = 0;
    std::uint32_t structureCount = 0;
    std::uint32_t headerBytes = 0;
    std::uint32_t fileUuid[4] = {0, 0, 0, 0};
    std::uint32_t applicationUuid[4] = {0, 0, 0, 0};
    std::uint32_t structureUuid[4] = {0, 0, 0, 0};
    std::uint32_t sectionCount = 0;
    std::uint32_t headerSectionBytes = 0;
    std::uint32_t structureMinimalVersion = 0;
    std::uint32_t structureAuthoringVersion = 0;
    std::vector<std::uint32_t> uncompressedFileSizes;
};

struct CorpusFile {
    std::string name; // file name, e.g. "asy_cube_tessellated.prc"
    std::uint32_t size = 0;
    std::vector<CorpusBlock> sections; // the sections of the (first) file structure, in file order
    CorpusBlock modelFile;
    std::string unitText; // the unit as the dump prints it
    // The "topology contexts" count of the first file structure's geometry section.
    std::uint32_t topologyContexts = 0;
    CorpusHeader header;
};

// Every file of the dump, in its order.
const std::vector<CorpusFile>& GetCorpusDump();

// The path of a corpus file: the repository's fixtures, else the folder named by the environment variable
// VORQ_LARGE_CORPUS (the files too large for the repository); empty when neither has it.
std::string FindCorpusFile(const std::string& name);

// The whole file, or nothing when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
