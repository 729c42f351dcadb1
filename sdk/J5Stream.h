// The host's stream: the byte operations the plug-in reads and writes with, and the chunked operations the SDK's
// savers and loaders use.
#pragma once

#include "sdk/J5HostTypes.h"
#include "sdk/J5Interface.h"

#include <cstdint>

class j5_EXTENSION;

// Operations in the host's slot order. The byte operations carry their slot numbers; the chunked operations follow
// slot 16 in the order given (numbers relative to the first of them). The host owns the byte encodings and the chunk
// framing; the SDK relies only on reading back, in order, what it wrote. A stream that offers no byte access keeps
// the answers of a failed call.
class j5_STREAM : public j5_interface {
public:
    // Moves the position; origin 0 absolute, 1 from the current position, 2 from the end. 0 on success.
    virtual std::uint32_t Seek(std::int64_t offset, int origin) { // slot 10
        (void)offset;
        (void)origin;
        return 0xFFFFFFFFu;
    }
    // The current position.
    virtual std::uint32_t Tell() { return 0; } // slot 11
    // Writes size bytes at the position; answers the bytes written.
    virtual std::uint64_t Write(const void* bytes, std::uint64_t size) { // slot 16
        (void)bytes;
        (void)size;
        return 0;
    }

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

    // Reads count items of size bytes; answers the number of whole items read.
    virtual std::uint64_t Read(void* buffer, std::uint64_t size, std::uint64_t count) { // slot 46
        (void)buffer;
        (void)size;
        (void)count;
        return 0;
    }

protected:
    ~j5_STREAM() = default;
};
