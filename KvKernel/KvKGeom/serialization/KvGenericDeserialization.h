// The abstract bit-stream reader under the PRC primitive readers.
#pragma once

#include <cstdint>

class KvGenericDeserialization {
public:
    virtual ~KvGenericDeserialization() = default;

    // Reads n bits (0 to 32), the first bit read ending highest in the result.
    [[nodiscard]] virtual bool ReadBits(std::uint32_t n, std::uint32_t& out) = 0;
    // Whether an exhausted buffer can be refilled.
    virtual bool CanRefill() = 0;
    virtual bool Start() = 0;
    virtual bool IsAtEnd() = 0;
    // A new stream of the same kind over the same source, or null when the kind cannot be cloned.
    virtual KvGenericDeserialization* Clone() const { return nullptr; }
    // Forgets buffered bytes and bits.
    virtual void ResetBuffer() {}
    // Reads n bytes; the base reads them as n times 8 bits.
    [[nodiscard]] virtual bool ReadBytes(std::uint32_t n, std::uint8_t* buffer);
    virtual std::uint32_t GetStatus() const { return 0; }
    virtual void SetStatus(std::uint32_t) {}
    // Makes the stream read the given blocks, lying back to back from the base offset.
    virtual void SetBlocks(std::uint32_t baseOffset, const std::uint32_t* sizes, std::uint32_t count);
    virtual std::uint32_t Seek(std::uint32_t offset, std::int32_t origin);
    virtual std::uint32_t Tell() { return 0xFFFFFFFFu; }

    // An upper bound of the bits the stream can still deliver from its current block.
    virtual std::uint64_t GetRemainingBitsBound() { return UINT64_MAX; }
    // An upper bound of the bytes that raw reads can still deliver.
    virtual std::uint64_t GetRemainingRawBytes() { return UINT64_MAX; }
    // The status that a read past the bound would set (1 when the data simply ends).
    virtual std::uint32_t GetExhaustionStatus() { return 1; }

    // Sets the status word unless an earlier failure has set it: the first failure wins.
    void SetStatusOnce(std::uint32_t status) {
        if (GetStatus() == 0)
            SetStatus(status);
    }
};
