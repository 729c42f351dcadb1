// The bit packer of the writer: bits most significant first into bytes, bytes into blocks.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvGenericSerialization.h"

#include <cstdint>

class KvSerializationStream : public KvGenericSerialization {
public:
    bool IsBlockStream() const override { return false; }
    // n from 1 to 32; n = 0 writes nothing.
    void WriteBits(std::uint32_t value, std::uint32_t n) override;
    std::uint32_t Flush() override;
    bool IsEmpty() const override { return m_bytesWritten == 0 && m_currentByte == 0 && m_bitsUsed == 0; }
    // Hands the current block on and starts an empty one; 0 on success, else a status (3 system error).
    virtual std::uint32_t FlushBlock() = 0;
    // Hands the last block on and ends the block stage; 0 or 3, and the total of bytes handed on.
    virtual std::uint32_t FinishBlocks(std::uint32_t& total) = 0;

    std::uint32_t GetStatus() const { return m_status; }
    // Bytes completed since the stream began (a flush keeps this count).
    std::uint32_t GetTotalBytesWritten() const { return m_totalBytesWritten; }

protected:
    // The block's free space, set by FlushBlock.
    void SetBlock(std::uint8_t* next, std::uint32_t room) {
        m_next = next;
        m_room = room;
    }
    std::uint8_t* GetBlockNext() const { return m_next; }
    std::uint32_t GetBlockRoom() const { return m_room; }

    std::uint32_t m_startPosition = 0; // where the stream began in its target

private:
    void StoreByte();

    std::uint32_t m_currentByte = 0;
    std::uint32_t m_bitsUsed = 0;
    std::uint32_t m_bytesWritten = 0;      // cleared by each flush
    std::uint32_t m_totalBytesWritten = 0; // kept across flushes
    std::uint32_t m_room = 0;
    std::uint8_t* m_next = nullptr;
    std::uint32_t m_status = 0;
};
