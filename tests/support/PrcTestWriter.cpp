/*
 * Encodes PRC primitives into a bit stream and packs finished sections into zlib blocks. Each
 * primitive ends in WriteBits, which feeds the callback stream over the in-memory sink and keeps
 * the bit count. Doubles are coded from a table file that is read on the first double and then
 * shared by all writers; a missing or malformed file throws at that point. Finish hands over the
 * bytes and leaves the writer empty, ready for the next section.
 */
#include "tests/support/PrcTestWriter.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#ifndef VORQ_FIXTURES
#error "VORQ_FIXTURES must name the fixtures folder"
#endif

namespace {

struct Code {
    std::uint32_t bits = 0;
    std::uint32_t length = 0;
    std::uint64_t value = 0;
};

// The code table, read from the project's copy of the table file.
struct DoubleCodes {
    std::map<std::uint64_t, Code> frequent; // by the double's bits
    Code exponent[2048];                    // by biased exponent
};

const DoubleCodes& LoadCodes() {
    static const DoubleCodes codes = [] {
        DoubleCodes table;
        int exponents = 0;
        for (const PrcDoubleCodeRow& row : GetDoubleCodeRows()) {
            Code entry;
            entry.length = static_cast<std::uint32_t>(row.code.size());
            // The first character ends up as the highest bit. Leading zeros vanish in the number,
            // so the length is kept beside it: "001" gives bits 1, length 3.
            for (char c : row.code)
                entry.bits = entry.bits << 1 | (c == '1' ? 1u : 0u);
            entry.value = row.value;
            if (row.exponent) {
                // The value is the upper 16 bits of a double, so dropping its low four mantissa
                // bits leaves the biased exponent: 0x3FF0 gives 1023.
                table.exponent[(entry.value >> 4) & 0x7FF] = entry;
                ++exponents;
            } else {
                table.frequent[entry.value] = entry;
            }
        }
        // WriteDoubleBits indexes the classes by any exponent without a check, so an incomplete
        // table must stop here.
        if (exponents != 2048)
            throw std::runtime_error("the double code table lacks exponent rows");
        return table;
    }();
    return codes;
}

} // namespace

const std::vector<PrcDoubleCodeRow>& GetDoubleCodeRows() {
    static const std::vector<PrcDoubleCodeRow> rows = [] {
        const std::string path = VORQ_DOUBLE_CODE_TABLE;
        std::ifstream in(path);
        if (!in)
            throw std::runtime_error("cannot read " + path);
        std::vector<PrcDoubleCodeRow> result;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.rfind("length", 0) == 0)
                continue;
            std::istringstream fields(line);
            std::string length, code, kind, value;
            fields >> length >> code >> kind >> value;
            if (std::stoul(length) != code.size() || (kind != "frequent" && kind != "exponent"))
                throw std::runtime_error("bad row in " + path + ": " + line);
            result.push_back({code, kind == "exponent", std::stoull(value, nullptr, 16)});
        }
        return result;
    }();
    return rows;
}

PrcTestWriter::PrcTestWriter() {
    Restart();
}

PrcTestWriter::~PrcTestWriter() = default;

void PrcTestWriter::Restart() {
    // The stream works through callbacks taken from the sink, so it is released before the old
    // sink and made after the new one.
    m_stream.reset();
    m_sink.reset(new KvSmallSerialization);
    m_stream.reset(new KvSerializationCallback(m_sink->GetCallbacks(), 1u << 16));
    m_bits = 0;
}

void PrcTestWriter::WriteBits(std::uint32_t value, std::uint32_t n) {
    if (n == 0)
        return;
    m_stream->WriteBits(value, n);
    m_bits += n;
}

// Groups of a 1 bit and eight value bits, lowest byte first, closed by a 0 bit. 300 (0x12C) gives
// 1, 0x2C, 1, 0x01, 0, 19 bits; zero is the closing bit alone.
void PrcTestWriter::WriteUnsignedInteger(std::uint32_t value) {
    while (value != 0) {
        WriteBits(1, 1);
        WriteBits(value & 0xFF, 8);
        value >>= 8;
    }
    WriteBits(0, 1);
}

void PrcTestWriter::WriteInteger(std::int32_t value) {
    if (value != 0) {
        int groups = 1;
        while (groups < 4) {
            // The top bit of the last group carries the sign. One group holds -128 to 127, so 200
            // takes two, 0xC8 and 0x00, while -1 takes one, 0xFF. Four groups hold every value and
            // need no test.
            const std::int64_t limit = std::int64_t(1) << (8 * groups - 1);
            if (value >= -limit && value < limit)
                break;
            ++groups;
        }
        const std::uint32_t bits = static_cast<std::uint32_t>(value);
        for (int g = 0; g < groups; ++g) {
            WriteBits(1, 1);
            WriteBits((bits >> (8 * g)) & 0xFF, 8);
        }
    }
    WriteBits(0, 1);
}

void PrcTestWriter::WriteDouble(double value, const PrcDoubleOptions& options) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteDoubleBits(bits, options);
}

void PrcTestWriter::WriteDoubleBits(std::uint64_t bits, const PrcDoubleOptions& options) {
    const DoubleCodes& codes = LoadCodes();
    m_lastCodes.clear();
    const std::uint64_t signMask = std::uint64_t(1) << 63;
    const std::uint64_t magnitude = bits & ~signMask;
    if (bits == 0) { // +0.0: its code alone
        const Code& zero = codes.frequent.at(0);
        WriteBits(zero.bits, zero.length);
        return;
    }
    // The zero code has no sign bit, so -0.0 must not match it as a frequent value; it goes on to
    // the class of exponent 0, where its sign is written.
    if (magnitude != 0) {
        auto frequent = codes.frequent.find(magnitude);
        if (frequent != codes.frequent.end()) {
            WriteBits(frequent->second.bits, frequent->second.length);
            WriteBits(bits >> 63, 1);
            return;
        }
    }
    const Code& exponent = codes.exponent[(bits >> 52) & 0x7FF];
    WriteBits(exponent.bits, exponent.length);
    WriteBits(bits >> 63, 1);
    // What the class alone gives: its upper bits (the low nibble of byte 6 included) and zero bytes below.
    if ((bits & ~signMask) == exponent.value << 48) {
        WriteBits(0, 1);
        return;
    }
    WriteBits(1, 1);
    // The top four mantissa bits share byte 6 with the exponent and are written plainly; the loop
    // below codes bytes 5 to 0.
    WriteBits(static_cast<std::uint32_t>(bits >> 48) & 0xF, 4);
    std::uint8_t t[8];
    for (int i = 0; i < 8; ++i)
        t[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (int i = 5; i >= 0; --i) {
        // Code 0 says that this byte and all below repeat the byte above; code 6 says the same
        // except for byte 0, which follows plainly. With mantissa bytes D3 33 33 33 33 33 33, byte
        // 5 is a literal and byte 4 takes code 0, which ends the double.
        bool valid[7] = {};
        valid[0] = true;
        for (int j = i; j >= 0; --j)
            valid[0] = valid[0] && t[j] == t[j + 1];
        valid[6] = true;
        for (int j = i; j >= 1; --j)
            valid[6] = valid[6] && t[j] == t[j + 1];
        // Code k copies the byte k places higher, at most byte 5, so byte 5 itself has no such
        // copy.
        for (int k = 1; k <= 5; ++k)
            valid[k] = i + k <= 5 && t[i] == t[i + k];
        int choice = -1; // literal
        if (options.bytes == PrcDoubleOptions::Bytes::Prefer && options.preferredCode >= 0 &&
            options.preferredCode <= 6 && valid[options.preferredCode]) {
            choice = options.preferredCode;
        } else if (options.bytes != PrcDoubleOptions::Bytes::Literal) {
            // Code 0 comes first because it ends the double in four bits. Code 6 holds for byte 0
            // without any comparison, and there it would only lengthen a literal.
            if (valid[0])
                choice = 0;
            else if (valid[6] && i >= 1)
                choice = 6;
            else
                for (int k = 1; k <= 5 && choice < 0; ++k)
                    if (valid[k])
                        choice = k;
        }
        // Recorded before the early returns, so the list ends with the closing 0 or 6 and may have
        // fewer than six entries.
        m_lastCodes.push_back(choice);
        if (choice < 0) {
            WriteBits(1, 1);
            WriteBits(t[i], 8);
            continue;
        }
        WriteBits(0, 1);
        WriteBits(static_cast<std::uint32_t>(choice), 3);
        if (choice == 0)
            return;
        if (choice == 6) {
            WriteBits(t[0], 8);
            return;
        }
    }
}

void PrcTestWriter::WriteTypeIdentifier(std::uint32_t id) {
    const bool kernel = id >= 1000000;
    WriteBoolean(kernel);
    // 1000005 is stored as flag 1 and 5, 10020 as flag 0 and 20. The subtraction is unsigned, so
    // ids must not lie below 10000.
    WriteUnsignedInteger(id - (kernel ? 1000000u : 10000u));
}

void PrcTestWriter::WriteString(const std::string& utf8) {
    WriteBoolean(true);
    // The length counts bytes, not characters. An empty string is still present, with length 0,
    // unlike a null one.
    WriteUnsignedInteger(static_cast<std::uint32_t>(utf8.size()));
    for (unsigned char c : utf8)
        WriteCharacter(c);
}

void PrcTestWriter::WriteName(const std::string& utf8) {
    WriteBoolean(false);
    WriteString(utf8);
}

std::vector<std::uint8_t> PrcTestWriter::Finish() {
    // Brings the last partial byte into the sink before its bytes are taken. Restart then clears
    // the bit count, so read that before Finish.
    m_stream->Flush();
    std::vector<std::uint8_t> bytes = std::move(m_sink->GetBytes());
    Restart();
    return bytes;
}

std::vector<std::uint8_t> PrcTestWriter::Deflate(const std::vector<std::uint8_t>& bytes, int level) {
    // The worst-case size for this input; compress2 replaces it with the real one, to which the
    // buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

PrcTestBlocks BuildCompressedBlocks(const std::vector<std::vector<std::uint8_t>>& sections, std::uint32_t prefixSize) {
    PrcTestBlocks blocks;
    blocks.bytes.assign(prefixSize, 0);
    blocks.baseOffset = prefixSize;
    for (const auto& section : sections) {
        const std::vector<std::uint8_t> stream = PrcTestWriter::Deflate(section);
        // Compressed sizes: a section starts at baseOffset plus the sizes before it. With prefix
        // 16 and sizes 40 and 25, the second starts at 56.
        blocks.sizes.push_back(static_cast<std::uint32_t>(stream.size()));
        blocks.bytes.insert(blocks.bytes.end(), stream.begin(), stream.end());
    }
    return blocks;
}
