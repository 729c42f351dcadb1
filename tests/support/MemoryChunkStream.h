// An in-memory host stream for SDK persistence tests: little-endian scalars, chunks framed as u16 id + u32 size.
#pragma once

#include "sdk/J5Stream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class MemoryChunkStream : public j5_STREAM {
public:
    // Makes a new host object by type name for LoadObject (null when the name is unknown).
    using ObjectFactory = std::function<j5_EXTENSION*(const std::string& typeName)>;

    // An empty stream to write into.
    MemoryChunkStream() = default;
    // A stream that reads the given bytes.
    explicit MemoryChunkStream(std::vector<std::uint8_t> bytes);
    virtual ~MemoryChunkStream() = default;
    void DeleteThis() override { delete this; }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // Switches to reading from the first byte.
    void Rewind();
    // True once a read went past the end of its chunk or of the data.
    bool Overrun() const { return m_overrun; }
    // Read position (reading) or size (writing).
    std::size_t Position() const { return m_reading ? m_position : m_bytes.size(); }

    // Makes ReadItems and WriteItems fail.
    void SetItemsFail(bool fail) { m_itemsFail = fail; }
    // Makes GetChunkSize answer this value instead of the real size (the whole data outside every chunk).
    void ForceChunkSize(std::optional<std::uint32_t> size) { m_forcedChunkSize = size; }
    void SetObjectFactory(ObjectFactory factory) { m_factory = std::move(factory); }

    void ReadBytes(void* buffer, std::uint32_t count) override;
    void WriteBytes(const void* buffer, std::uint32_t count) override;
    void WriteU16(std::uint16_t value) override;
    std::uint16_t ReadU16() override;
    void WriteU32(std::uint32_t value) override;
    std::uint32_t ReadU32() override;
    std::uint16_t OpenNextChunk(int reserved) override;
    bool HasMoreChunks() override;
    void BeginChunk(std::uint16_t id) override;
    void EndChunk() override;
    std::uint32_t GetChunkSize() override;
    std::uint8_t ReadItems(void* buffer, std::uint32_t count, std::uint32_t itemSize) override;
    std::uint8_t WriteItems(const void* buffer, std::uint32_t count, std::uint32_t itemSize) override;
    // Inside a chunk of chunkId: the object's type name (u16 length and bytes), then what its Save writes.
    void SaveObject(j5_EXTENSION* object, j5_CONTEXT context, std::uint16_t chunkId) override;
    // Reads the type name, makes the object with the factory and lets it Load the rest of the chunk.
    j5_EXTENSION* LoadObject(j5_CONTEXT context) override;
    void WriteFloat(float value) override;
    float ReadFloat() override;

private:
    struct OpenChunk {
        std::size_t start; // first content byte
        std::size_t end;   // one past the last content byte
    };

    std::size_t Limit() const { return m_read.empty() ? m_bytes.size() : m_read.back().end; }
    // Copies count bytes from the read position; what lies beyond the limit reads as zeros.
    bool Take(void* buffer, std::size_t count);

    std::vector<std::uint8_t> m_bytes;
    bool m_reading = false;
    std::size_t m_position = 0;
    std::vector<std::size_t> m_written; // header offsets of the chunks being written
    std::vector<OpenChunk> m_read;      // chunks entered while reading
    bool m_overrun = false;
    bool m_itemsFail = false;
    std::optional<std::uint32_t> m_forcedChunkSize;
    ObjectFactory m_factory;
};

// Lower-case hex of bytes separated by spaces, for readable comparisons.
std::string HexBytes(const std::vector<std::uint8_t>& bytes, std::size_t first = 0, std::size_t count = SIZE_MAX);
