// Test-only PRC writer: bit-level writing of the PRC primitives with encoders of its own (the compressed double
// from the code table file), and zlib-compressed blocks. Fixtures that no corpus file holds are made with it.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvSerializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvSmallSerialization.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One row of the compressed-double code table that the decoder's table is generated from
// (KvKernel/KvKGeom/serialization/KvgDoubleCodeTable.tsv).
struct PrcDoubleCodeRow {
    std::string code; // the code bits, first bit first
    bool exponent;    // an exponent class (value: the upper 16 bits), else a frequent value (value: the double)
    std::uint64_t value;
};

// The rows of the table file in its order, read once.
const std::vector<PrcDoubleCodeRow>& GetDoubleCodeRows();

// How the writer codes the mantissa bytes of a compressed double.
struct PrcDoubleOptions {
    enum class Bytes {
        Shortest, // the shortest coding of every byte
        Literal,  // every mantissa byte as eight bits
        Prefer,   // the preferred copy code wherever it applies, else the shortest
    };
    Bytes bytes = Bytes::Shortest;
    int preferredCode = 0; // 0 to 6, with Bytes::Prefer
};

class PrcTestWriter {
public:
    PrcTestWriter();
    ~PrcTestWriter();
    PrcTestWriter(const PrcTestWriter&) = delete;
    PrcTestWriter& operator=(const PrcTestWriter&) = delete;

    // n from 0 to 32 bits of the value, most significant first.
    void WriteBits(std::uint32_t value, std::uint32_t n);
    void WriteBoolean(bool value) { WriteBits(value ? 1 : 0, 1); }
    void WriteCharacter(std::uint8_t value) { WriteBits(value, 8); }
    void WriteUnsignedInteger(std::uint32_t value);
    // In the fewest groups that hold the value with its sign.
    void WriteInteger(std::int32_t value);
    void WriteDouble(double value, const PrcDoubleOptions& options = {});
    void WriteDoubleBits(std::uint64_t bits, const PrcDoubleOptions& options = {});
    // The compact type identifier of kernel classes: ids from 1000000 with the flag set, else from 10000.
    void WriteTypeIdentifier(std::uint32_t id);
    // The PRC String: present bit, length, bytes.
    void WriteString(const std::string& utf8);
    void WriteNullString() { WriteBoolean(false); }
    // The PRC Name: same-as-current bit clear, then a String.
    void WriteName(const std::string& utf8);
    void WriteSameName() { WriteBoolean(true); }

    // Bits written so far.
    std::uint64_t GetBitCount() const { return m_bits; }
    // The copy codes the last double used, from byte 5 down (-1 for a literal byte).
    const std::vector<int>& GetLastDoubleCodes() const { return m_lastCodes; }
    // Pads the last byte with zero bits and answers the bytes; the writer starts over empty.
    std::vector<std::uint8_t> Finish();

    // One zlib stream of the bytes.
    static std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes, int level = 6);

private:
    void Restart();

    std::unique_ptr<KvSmallSerialization> m_sink;
    std::unique_ptr<KvSerializationCallback> m_stream;
    std::uint64_t m_bits = 0;
    std::vector<int> m_lastCodes;
};

// A fixture's writer of one record (with its type code where the list holds one).
using PrcRecordWriter = std::function<void(PrcTestWriter&)>;

// A schema as the format stores it: the entry count, then each entry's type, token count and tokens.
struct PrcTestSchemaEntry {
    std::uint32_t type;
    std::vector<std::uint32_t> tokens;
};
inline void WritePrcSchema(PrcTestWriter& w, const std::vector<PrcTestSchemaEntry>& entries) {
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(entries.size()));
    for (const PrcTestSchemaEntry& entry : entries) {
        w.WriteUnsignedInteger(entry.type);
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(entry.tokens.size()));
        for (std::uint32_t token : entry.tokens)
            w.WriteUnsignedInteger(token);
    }
}

// A list as the format stores it: the count, then each record.
inline void WriteRecords(PrcTestWriter& w, const std::vector<PrcRecordWriter>& records) {
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(records.size()));
    for (const PrcRecordWriter& record : records)
        record(w);
}

// A vector of three doubles, x first.
inline void WriteVector(PrcTestWriter& w, double x, double y, double z) {
    w.WriteDouble(x);
    w.WriteDouble(y);
    w.WriteDouble(z);
}

// Sections laid back to back from a base offset, as a file structure holds them.
struct PrcTestBlocks {
    std::vector<std::uint8_t> bytes; // the whole file image
    std::uint32_t baseOffset = 0;
    std::vector<std::uint32_t> sizes;
};

// Deflates each section and lays the streams back to back after prefix bytes (zero bytes when not given).
PrcTestBlocks BuildCompressedBlocks(const std::vector<std::vector<std::uint8_t>>& sections,
                                    std::uint32_t prefixSize = 0);
