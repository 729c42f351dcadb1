// The reader's stream over the host callbacks: raw reads of the uncompressed parts, and blocks (one zlib stream
// per section) inflated chunk by chunk into the bit buffer.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationCompress.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/KvKGeom/serialization/KvStreamCallbacks.h"

#include <cstdint>
#include <memory>
#include <vector>

// Compression kinds of the blocks.
enum : std::uint32_t {
    kKvCompressionNone = 0,
    kKvCompressionZlib = 1,
};

class KvDeserializationCallback : public KvDeserializationStream {
public:
    // Compressed input is read in chunks of at most this many bytes.
    static constexpr std::uint32_t kChunkSize = 500000;
    // The inflate output buffer starts at and grows by this many bytes.
    static constexpr std::uint32_t kOutputStep = 1000000;
    // zlib's greatest expansion: one compressed byte gives at most this many bytes.
    static constexpr std::uint64_t kMaxExpansion = kKvMaxZlibExpansion;

    // A non-zero first block size makes one block of that size at offset 0.
    KvDeserializationCallback(const KvStreamCallbacks* callbacks, std::uint32_t firstBlockSize,
                              std::uint32_t compression);
    ~KvDeserializationCallback() override;
    KvDeserializationCallback(const KvDeserializationCallback&) = delete;
    KvDeserializationCallback& operator=(const KvDeserializationCallback&) = delete;

    bool CanRefill() override { return true; }
    bool Start() override { return true; }
    // At the end when the buffer holds no set bit, the block's stream has ended and no next block has been
    // opened up by a reset.
    bool IsAtEnd() override;
    // A stream over the same callbacks and compression, with no blocks and an empty buffer.
    KvGenericDeserialization* Clone() const override;
    // Forgets the buffered bytes and bits; keeps the decompressor and the block position. After a block's
    // stream has ended, the next block is only started once the buffer has been reset.
    void ResetBuffer() override;
    // Raw read of the uncompressed parts of the file, straight from the callbacks (unread bits are dropped).
    [[nodiscard]] bool ReadBytes(std::uint32_t n, std::uint8_t* buffer) override;
    // New blocks: the first one is read next, by a new decompressor.
    void SetBlocks(std::uint32_t baseOffset, const std::uint32_t* sizes, std::uint32_t count) override;
    // Origins 0 and 2 make the block holding the target current (a live decompressor is dropped); a target
    // outside the blocks leaves no block to read. Then the seek callback runs with the arguments as given.
    std::uint32_t Seek(std::uint32_t offset, std::int32_t origin) override;
    std::uint32_t Tell() override;
    std::uint64_t GetRemainingBitsBound() override;
    std::uint64_t GetRemainingRawBytes() override;
    // 5 when the current block ends before its stream or no block is left to start, else 1.
    std::uint32_t GetExhaustionStatus() override;
    // Refills the buffer from the current block; starts the next block when the current one has ended and
    // the buffer has been reset since.
    [[nodiscard]] bool ReadNextBlock() override;

    // Inflates and drops what is left of the current block up to its stream end, so that the next section
    // starts at the next block; drained (optional) receives the number of bytes dropped.
    [[nodiscard]] bool ReadToBlockEnd(std::uint64_t* drained = nullptr);

    const KvStreamCallbacks* GetCallbacks() const { return m_callbacks; }
    std::uint32_t GetCompression() const { return m_compression; }
    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(m_blockSizes.size()); }
    std::uint32_t GetCurrentBlock() const { return m_blockIndex; }
    std::uint32_t GetBlockBytesLeft() const { return m_blockBytesLeft; }
    // Whether a decompressor is working on the current block.
    bool IsBlockOpen() const { return m_decompressor != nullptr; }

private:
    // Bytes that are not zeroed when allocated (inflate and the reads write them before they are read), so that
    // a short section touches only the pages it fills.
    struct RawBytes {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        // At least size bytes, the first keep of them kept; false when the memory cannot be had.
        bool Grow(std::size_t wanted, std::size_t keep);
    };
    enum class Refill { Bytes, EndedEmpty, Failed };
    Refill RefillFromBlock();
    bool InflateChunk(bool& finished);
    void EndBlock();
    bool GrowOutput(std::size_t size);

    std::uint32_t m_compression;
    RawBytes m_output;
    std::uint32_t m_outputCount = 0;
    std::unique_ptr<KvDeserializationCompress> m_decompressor;
    const KvStreamCallbacks* m_callbacks;
    std::uint32_t m_baseOffset = 0;
    std::vector<std::uint32_t> m_blockSizes;
    std::uint32_t m_blockIndex = 0;
    std::uint32_t m_blockBytesLeft = 0;
    RawBytes m_input;
    bool m_blockEnded = false;    // the last block's stream ended and the buffer was not reset since
    std::int64_t m_fileSize = -1; // taken once, when a raw bound is first asked for
};
