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
};

struct CorpusFile {
    std::string name; // file name, e.g. "asy_cube_tessellated.prc"
    std::uint32_t size = 0;
    std::vector<CorpusBlock> sections; // the sections of the (first) file structure, in file order
    CorpusBlock modelFile;
    std::string unitText; // the unit as the dump prints it
};

// Every file of the dump, in its order.
const std::vector<CorpusFile>& GetCorpusDump();

// The path of a corpus file: the repository's fixtures, else the folder named by the environment variable
// VORQ_LARGE_CORPUS (the files too large for the repository); empty when neither has it.
std::string FindCorpusFile(const std::string& name);

// The whole file, or nothing when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
