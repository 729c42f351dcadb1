/*
 * Parses the text dump line by line into one record per corpus file, and separately locates and
 * reads the corpus files themselves. A file line opens a new record, and the lines after it fill
 * the last record, told apart by their indentation and leading words. The parsed list is built on
 * first use and shared by all later callers.
 */
#include "tests/support/CorpusDump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#ifndef VORQ_FIXTURES
#error "VORQ_FIXTURES must name the fixtures folder"
#endif

namespace {

// Strips spaces only, not tabs or line ends; a blank text has no first position and gives an empty
// string.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// "OFFSET: COMPRESSED -> INFLATED bytes" after " at ".
bool ParseBlock(const std::string& line, std::size_t at, CorpusBlock& block) {
    // The text " at 120: 45 -> 300 bytes" gives offset 120, 45 compressed and 300 inflated. The
    // block is written only once all three numbers are read.
    unsigned offset = 0, compressed = 0, inflated = 0;
    if (std::sscanf(line.c_str() + at, " at %u: %u -> %u bytes", &offset, &compressed, &inflated) != 3)
        return false;
    block.offset = offset;
    block.compressed = compressed;
    block.inflated = inflated;
    return true;
}

// "uuid w0-w1-w2-w3" in hexadecimal.
bool ParseUuid(const char* text, std::uint32_t out[4]) {
    // Reads into a local array first, so a text with fewer than four groups leaves the caller's
    // value unchanged.
    unsigned w[4] = {};
    if (std::sscanf(text, "%8x-%8x-%8x-%8x", &w[0], &w[1], &w[2], &w[3]) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = w[i];
    return true;
}

// The header, uuid and first file-structure lines.
void ParseHeaderLine(const std::string& line, CorpusHeader& header) {
    unsigned minimal = 0, authoring = 0, count = 0, bytes = 0;
    // Every line inside a file record is tried here; a line that matches none of the patterns
    // changes nothing.
    if (std::sscanf(line.c_str(),
                    "  header: magic PRC, minimal version %u, authoring version %u, %u file structure(s), header %u",
                    &minimal, &authoring, &count, &bytes) == 4) {
        header.minimalVersion = minimal;
        header.authoringVersion = authoring;
        header.structureCount = count;
        header.headerBytes = bytes;
        return;
    }
    const std::size_t application = line.find("application uuid ");
    if (line.rfind("  file uuid ", 0) == 0 && application != std::string::npos) {
        // The 12 and 17 are the lengths of the labels before each uuid, as is the 25 further down,
        // so a change to a label must change its number too.
        ParseUuid(line.c_str() + 12, header.fileUuid);
        ParseUuid(line.c_str() + application + 17, header.applicationUuid);
        return;
    }
    if (line.rfind("  file structure 0: uuid ", 0) != 0)
        return;
    ParseUuid(line.c_str() + 25, header.structureUuid);
    unsigned sections = 0, headerSection = 0, sMinimal = 0, sAuthoring = 0;
    const std::size_t rest = line.find(", ");
    if (rest == std::string::npos ||
        std::sscanf(line.c_str() + rest, ", %u sections, header section %u bytes, versions %u/%u", &sections,
                    &headerSection, &sMinimal, &sAuthoring) != 4)
        return;
    header.sectionCount = sections;
    header.headerSectionBytes = headerSection;
    header.structureMinimalVersion = sMinimal;
    header.structureAuthoringVersion = sAuthoring;
    const std::size_t open = line.find("uncompressed files [");
    // Starts at the end of the line when there is no list, so the loop is skipped. For "10, 20]"
    // it reads 10, steps over the comma, reads 20 and stops at the bracket; %n tells how many
    // characters each number took.
    for (std::size_t at = open == std::string::npos ? line.size() : open + 20; at < line.size();) {
        unsigned size = 0;
        int used = 0;
        if (std::sscanf(line.c_str() + at, " %u%n", &size, &used) != 1)
            break;
        header.uncompressedFileSizes.push_back(size);
        at += static_cast<std::size_t>(used);
        if (at < line.size() && line[at] == ',')
            ++at;
    }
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
        // The width of 255 leaves room for the terminator in the 256-byte buffer.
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
        ParseHeaderLine(line, file.header);
        if (line.rfind("  file structure ", 0) == 0) {
            // Stays true until a section has been stored, so the sections and details of later
            // structures are passed over and the record describes the first one.
            firstStructure = file.sections.empty();
        } else if (line.rfind("    [", 0) == 0 && bracket != std::string::npos && at != std::string::npos) {
            CorpusBlock block;
            // The name is what stands between the bracket and " at ": "    [0] tree at 120: ..."
            // gives "tree".
            block.name = Trim(line.substr(bracket + 2, at - bracket - 2));
            if (firstStructure && ParseBlock(line, at, block))
                file.sections.push_back(block);
        } else if (line.rfind("          ", 0) == 0 && firstStructure && !file.sections.empty()) {
            // The label is 29 characters long; stoul reads the digits after it and throws if there
            // are none. The line is also kept among the details.
            if (line.find("          topology contexts: ") == 0)
                file.topologyContexts = static_cast<std::uint32_t>(std::stoul(line.substr(29)));
            file.sections.back().details.push_back(Trim(line));
        } else if (line.rfind("  model file", 0) == 0 && at != std::string::npos) {
            CorpusBlock block;
            block.name = "model file";
            const std::size_t unit = line.find("unit ");
            if (ParseBlock(line, at, block) && unit != std::string::npos) {
                file.modelFile = block;
                // The unit is the single word after "unit ". If no space follows it, the count
                // passed to substr is too large and is cut at the end of the line.
                const std::size_t end = line.find(' ', unit + 5);
                file.unitText = line.substr(unit + 5, end - unit - 5);
            }
        }
    }
    return files;
}

} // namespace

const std::vector<CorpusFile>& GetCorpusDump() {
    // Initialised once, even with several threads. If parsing throws, nothing is kept and the next
    // call tries again.
    static const std::vector<CorpusFile> files = ParseDump();
    return files;
}

std::string FindCorpusFile(const std::string& name) {
    std::vector<std::string> candidates = {std::string(VORQ_FIXTURES) + "/corpus/" + name};
    if (const char* large = std::getenv("VORQ_LARGE_CORPUS"))
        candidates.push_back(std::string(large) + "/" + name);
    for (const std::string& path : candidates) {
        // Opening the file tests that it can be read, not just that it is listed; the first
        // candidate that opens wins, so the fixtures folder comes before the large corpus.
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return {};
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy every byte, white space included.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
