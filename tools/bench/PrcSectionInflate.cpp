#include "PrcSectionInflate.h"

#include <zlib.h>

#include <cstddef>

namespace {

// Reads little-endian u32 values from the file's header; every read past the end fails.
struct HeaderCursor {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;

    bool Word(std::uint32_t& value) {
        if (bytes.size() < 4 || at > bytes.size() - 4)
            return false;
        value = std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
                std::uint32_t(bytes[at + 3]) << 24;
        at += 4;
        return true;
    }
    bool Skip(std::size_t count) {
        if (count > bytes.size() - at)
            return false;
        at += count;
        return true;
    }
};

// The inflated size of the zlib stream at [begin, end), or 0 when it does not inflate whole.
std::uint64_t InflateStream(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end,
                            std::vector<std::uint8_t>& out) {
    if (begin >= end || end > bytes.size())
        return 0;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return 0;
    z.next_in = const_cast<Bytef*>(bytes.data() + begin);
    z.avail_in = static_cast<uInt>(end - begin);
    std::uint64_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        produced += out.size() - z.avail_out;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? produced : 0;
}

} // namespace

std::uint64_t InflatePrcSections(const std::vector<std::uint8_t>& bytes) {
    HeaderCursor cursor{bytes};
    // Signature, two versions, the file's and the application's UUIDs.
    std::uint32_t count = 0;
    if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] != 'R' || bytes[2] != 'C' || !cursor.Skip(3 + 8 + 32) ||
        !cursor.Word(count))
        return 0;
    std::vector<std::vector<std::uint32_t>> offsets;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t sections = 0;
        if (!cursor.Skip(16 + 4) || !cursor.Word(sections) || sections > (bytes.size() - cursor.at) / 4)
            return 0;
        offsets.emplace_back(sections);
        for (std::uint32_t& offset : offsets.back())
            if (!cursor.Word(offset))
                return 0;
    }
    std::uint32_t modelFileStart = 0, endOfFile = 0;
    if (!cursor.Word(modelFileStart) || !cursor.Word(endOfFile))
        return 0;

    std::vector<std::uint8_t> out(1 << 20);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // The first offset is the file structure's uncompressed header; each later one starts a section that
        // runs to the next offset, the next file structure or the model file.
        const std::vector<std::uint32_t>& table = offsets[i];
        for (std::size_t k = 1; k < table.size(); ++k) {
            const std::uint32_t end = k + 1 < table.size()                                ? table[k + 1]
                                      : i + 1 < offsets.size() && !offsets[i + 1].empty() ? offsets[i + 1][0]
                                                                                          : modelFileStart;
            total += InflateStream(bytes, table[k], end, out);
        }
    }
    return total + InflateStream(bytes, modelFileStart, endOfFile, out);
}
