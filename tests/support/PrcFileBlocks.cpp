/*
 * Indexes the zlib streams of a PRC file from the offsets in its header, and inflates or replaces
 * them. Parse has to succeed first, because the other methods work on the file copy, block list
 * and offset positions it fills. ReplaceInflated returns new bytes and leaves the object
 * unchanged, so the result must be parsed by itself before its blocks can be looked up.
 */
#include "support/PrcFileBlocks.h"

#include <zlib.h>

#include <algorithm>

const char* PrcBlockName(PrcBlockKind kind) {
    switch (kind) {
    case PrcBlockKind::Globals:
        return "globals";
    case PrcBlockKind::Tree:
        return "tree";
    case PrcBlockKind::Tessellation:
        return "tessellation";
    case PrcBlockKind::Geometry:
        return "geometry";
    case PrcBlockKind::ExtraGeometry:
        return "extra geometry";
    case PrcBlockKind::ModelFile:
        return "model file";
    }
    return "?";
}

namespace {

// Reads little-endian without a bounds check, so callers first make sure that four bytes remain at
// the position.
std::uint32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

void PutWord(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

bool PrcFileBlocks::Parse(const std::vector<std::uint8_t>& file) {
    m_blocks.clear();
    m_offsetFields.clear();
    m_file.clear();
    // Signature, two versions, two UUIDs, the count of file structures.
    constexpr std::size_t kPrefix = 3 + 4 + 4 + 16 + 16;
    // The prefix is 43 bytes, so 47 must be present before the version at byte 7 and the count at
    // byte 43 are read.
    if (file.size() < kPrefix + 4 || file[0] != 'P' || file[1] != 'R' || file[2] != 'C')
        return false;
    m_authoring = Word(file, 7);
    std::size_t at = kPrefix;
    const std::uint32_t count = Word(file, at);
    at += 4;
    // Each description takes at least 24 bytes.
    if (count == 0 || count > (file.size() - at) / 24)
        return false;
    struct Section {
        std::uint32_t structure, index, offset;
    };
    std::vector<Section> sections;
    std::vector<std::uint32_t> starts;
    for (std::uint32_t s = 0; s < count; ++s) {
        if (at + 24 > file.size())
            return false;
        // Passes over the structure's UUID and one word to reach its number of offsets.
        at += 16 + 4;
        const std::uint32_t n = Word(file, at);
        at += 4;
        // Dividing the remaining bytes, rather than multiplying n by 4, keeps a huge n from
        // overflowing the test.
        if (n > (file.size() - at) / 4)
            return false;
        for (std::uint32_t i = 0; i < n; ++i, at += 4) {
            // The position of the word is kept besides its value, so that ReplaceInflated can
            // patch it later.
            m_offsetFields.push_back(static_cast<std::uint32_t>(at));
            sections.push_back({s, i, Word(file, at)});
            // Header sections count as starts too, although they yield no block: the last section
            // of one structure ends where the next structure's header section begins.
            starts.push_back(Word(file, at));
        }
    }
    if (at + 8 > file.size())
        return false;
    const std::uint32_t modelFile = Word(file, at);
    const std::uint32_t end = Word(file, at + 4);
    m_offsetFields.push_back(static_cast<std::uint32_t>(at));
    m_offsetFields.push_back(static_cast<std::uint32_t>(at + 4));
    const std::uint32_t fileEnd = static_cast<std::uint32_t>(file.size());
    starts.push_back(modelFile);
    // An end beyond the real data is cut to it, so no block reaches outside the file.
    starts.push_back(std::min(end, fileEnd));
    starts.push_back(fileEnd);
    std::sort(starts.begin(), starts.end());
    // A block runs to the next larger start: with starts 100, 250, 250 and 400, offset 250 ends at
    // 400. The offset must be below the file size, which is itself in the list, so that a larger
    // entry exists; both uses below check this first.
    const auto next = [&starts](std::uint32_t offset) {
        return *std::upper_bound(starts.begin(), starts.end(), offset);
    };
    for (const Section& section : sections) {
        // Entry 0 is the structure's header section, 1 to 5 its compressed sections.
        if (section.index == 0 || section.index > 5)
            continue;
        if (section.offset >= fileEnd)
            return false;
        // Relies on the order of PrcBlockKind: index 1 is Globals and index 5 is ExtraGeometry.
        m_blocks.push_back({static_cast<PrcBlockKind>(section.index - 1), section.structure, section.offset,
                            next(section.offset) - section.offset});
    }
    if (modelFile >= fileEnd)
        return false;
    m_blocks.push_back({PrcBlockKind::ModelFile, 0, modelFile, next(modelFile) - modelFile});
    m_file = file;
    return true;
}

const PrcBlock* PrcFileBlocks::Find(PrcBlockKind kind) const {
    for (const PrcBlock& block : m_blocks)
        if (block.kind == kind && (kind == PrcBlockKind::ModelFile || block.structure == 0))
            return &block;
    return nullptr;
}

bool PrcFileBlocks::Inflate(const PrcBlock& block, std::vector<std::uint8_t>& out, std::size_t limitBytes) const {
    out.clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(m_file.data() + block.offset);
    // This may cover bytes behind the stream; inflate stops at the stream's own end and leaves
    // them unread.
    z.avail_in = block.size;
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    // Only Z_OK continues the loop. A truncated stream ends it with Z_BUF_ERROR and a damaged one
    // with Z_DATA_ERROR; both give false, with the bytes decoded so far still in out.
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (out.size() > limitBytes || (rc == Z_BUF_ERROR && z.avail_in == 0))
            break;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

std::vector<std::uint8_t> PrcFileBlocks::ReplaceInflated(const PrcBlock& block,
                                                         const std::vector<std::uint8_t>& inflated, int level) const {
    // Starts as the worst-case capacity; compress2 replaces it with the real length, to which the
    // buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(inflated.size()));
    std::vector<std::uint8_t> deflated(size);
    // When zlib refuses, for instance because of a level outside its range, the file comes back
    // unchanged.
    if (compress2(deflated.data(), &size, inflated.data(), static_cast<uLong>(inflated.size()), level) != Z_OK)
        return m_file;
    deflated.resize(size);
    std::vector<std::uint8_t> out(m_file.begin(), m_file.begin() + block.offset);
    out.insert(out.end(), deflated.begin(), deflated.end());
    out.insert(out.end(), m_file.begin() + block.offset + block.size, m_file.end());
    // Signed, because the new stream may be shorter than the old one.
    const std::int64_t delta = static_cast<std::int64_t>(deflated.size()) - static_cast<std::int64_t>(block.size);
    for (std::uint32_t field : m_offsetFields) {
        const std::uint32_t value = Word(out, field);
        // Replacing 80 bytes at 500 by 60 turns offset 580 into 560, while 500 itself and anything
        // before it stay. The recorded positions remain valid in out as long as the header lies
        // ahead of the block.
        if (value > block.offset)
            PutWord(out, field, static_cast<std::uint32_t>(value + delta));
    }
    return out;
}
