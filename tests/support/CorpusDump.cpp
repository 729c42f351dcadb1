#include "tests/support/CorpusDump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#ifndef VORQ_FIXTURES
#error "VORQ_FIXTURES must name the fixtures folder"
#endif

namespace {

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// "OFFSET: COMPRESSED -> INFLATED bytes" after " at ".
bool ParseBlock(const std::string& line, std::size_t at, CorpusBlock& block) {
    unsigned offset = 0, compressed = 0, inflated = 0;
    if (std::sscanf(line.c_str() + at, " at %u: %u -> %u bytes", &offset, &compressed, &inflated) != 3)
        return false;
    block.offset = offset;
    block.compressed = compressed;
    block.inflated = inflated;
    return true;
}

std::vector<CorpusFile> ParseDump() {
    const std::string path = std::string(VORQ_FIXTURES) + "/corpus/DUMP.txt";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<CorpusFile> files;
    std::string line;
    bool firstStructure = true;
    while (std::getline(in, line)) {
        char name[256] = {};
        unsigned size = 0;
        if (std::sscanf(line.c_str(), "./%255[^:]: %u bytes", name, &size) == 2) {
            files.push_back({});
            files.back().name = name;
            files.back().size = size;
            firstStructure = true;
            continue;
        }
        if (files.empty())
            continue;
        CorpusFile& file = files.back();
        const std::size_t bracket = line.find("] ");
        const std::size_t at = line.find(" at ");
        if (line.rfind("  file structure ", 0) == 0) {
            firstStructure = file.sections.empty();
        } else if (line.rfind("    [", 0) == 0 && bracket != std::string::npos && at != std::string::npos) {
            CorpusBlock block;
            block.name = Trim(line.substr(bracket + 2, at - bracket - 2));
            if (firstStructure && ParseBlock(line, at, block))
                file.sections.push_back(block);
        } else if (line.rfind("  model file", 0) == 0 && at != std::string::npos) {
            CorpusBlock block;
            block.name = "model file";
            const std::size_t unit = line.find("unit ");
            if (ParseBlock(line, at, block) && unit != std::string::npos) {
                file.modelFile = block;
                const std::size_t end = line.find(' ', unit + 5);
                file.unitText = line.substr(unit + 5, end - unit - 5);
            }
        }
    }
    return files;
}

} // namespace

const std::vector<CorpusFile>& GetCorpusDump() {
    static const std::vector<CorpusFile> files = ParseDump();
    return files;
}

std::string FindCorpusFile(const std::string& name) {
    std::vector<std::string> candidates = {std::string(VORQ_FIXTURES) + "/corpus/" + name};
    if (const char* large = std::getenv("VORQ_LARGE_CORPUS"))
        candidates.push_back(std::string(large) + "/" + name);
    for (const std::string& path : candidates) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return {};
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
