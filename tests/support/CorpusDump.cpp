#include "tests/support/CorpusDump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

#ifndef VORQ_FIXTURES
#error "VORQ_FIXTURES must name the fixtures folder"
#endif

namespace {

std::vector<CorpusFile> ParseDump() {
    const std::string path = std::string(VORQ_FIXTURES) + "/corpus/DUMP.txt";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    const std::regex fileLine(R"(^\./(\S+\.prc): (\d+) bytes)");
    const std::regex sectionLine(R"(^\s+\[\d+\] (.+?)\s+at\s+(\d+):\s+(\d+) -> (\d+) bytes)");
    const std::regex modelLine(R"(^\s+model file at (\d+): (\d+) -> (\d+) bytes.*unit (\S+) mm)");
    std::vector<CorpusFile> files;
    std::string line;
    bool firstStructure = true;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, fileLine)) {
            files.push_back({});
            files.back().name = m[1];
            files.back().size = static_cast<std::uint32_t>(std::stoul(m[2]));
            firstStructure = true;
        } else if (files.empty()) {
            continue;
        } else if (line.find("  file structure ") == 0) {
            firstStructure = files.back().sections.empty();
        } else if (std::regex_search(line, m, sectionLine)) {
            if (firstStructure)
                files.back().sections.push_back({m[1], static_cast<std::uint32_t>(std::stoul(m[2])),
                                                 static_cast<std::uint32_t>(std::stoul(m[3])),
                                                 static_cast<std::uint32_t>(std::stoul(m[4]))});
        } else if (std::regex_search(line, m, modelLine)) {
            files.back().modelFile = {"model file", static_cast<std::uint32_t>(std::stoul(m[1])),
                                      static_cast<std::uint32_t>(std::stoul(m[2])),
                                      static_cast<std::uint32_t>(std::stoul(m[3]))};
            files.back().unitText = m[4];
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
