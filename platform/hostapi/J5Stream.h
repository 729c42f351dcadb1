// The host's chunked stream, as the SDK's savers and loaders use it.
#pragma once

#include "platform/hostapi/J5HostTypes.h"

#include <cstdint>

class j5_EXTENSION;

// Operations in the host's slot order (numbers relative to the first stream operation). The host owns the byte
// encodings and the chunk framing; the SDK relies only on reading back, in order, what it wrote.
class j5_STREAM {
public:
    virtual void ReadBytes(void* buffer, std::uint32_t count) = 0;        // 0
    virtual void WriteBytes(const void* buffer, std::uint32_t count) = 0; // 1
    virtual void WriteU16(std::uint16_t value) = 0;                       // 2
    virtual std::uint16_t ReadU16() = 0;                                  // 3
    virtual void WriteU32(std::uint32_t value) = 0;                       // 4
    virtual std::uint32_t ReadU32() = 0;                                  // 5
    // Enters the next chunk at this level and answers its id.
    virtual std::uint16_t OpenNextChunk(int reserved) = 0; // 6
    // True while another chunk follows at this level.
    virtual bool HasMoreChunks() = 0;              // 7
    virtual void BeginChunk(std::uint16_t id) = 0; // 8
    // Leaves the current chunk, when reading as when writing.
    virtual void EndChunk() = 0; // 9
    // Byte size of the current chunk's content.
    virtual std::uint32_t GetChunkSize() = 0; // 10
    // Both answer nonzero on success.
    virtual std::uint8_t ReadItems(void* buffer, std::uint32_t count, std::uint32_t itemSize) = 0;        // 11
    virtual std::uint8_t WriteItems(const void* buffer, std::uint32_t count, std::uint32_t itemSize) = 0; // 12
    // Writes a nested host object inside a chunk of the given id.
    virtual void SaveObject(j5_EXTENSION* object, j5_CONTEXT context, std::uint16_t chunkId) = 0; // 13
    // Makes the nested object of the chunk just entered; the caller receives a new reference (null on failure).
    virtual j5_EXTENSION* LoadObject(j5_CONTEXT context) = 0; // 14
    virtual void WriteFloat(float value) = 0;                 // 15
    virtual float ReadFloat() = 0;                            // 16

protected:
    ~j5_STREAM() = default;
};
