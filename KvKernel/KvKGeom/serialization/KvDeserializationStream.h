// A bit reader over a byte buffer: PRC bits are read most significant first, with no alignment between values.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvGenericDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cstdint>

class KvgDeserialization;

class KvDeserializationStream : public KvGenericDeserialization {
public:
    KvDeserializationStream() = default;
    // A stream over bytes owned by the caller, which must outlive the reads.
    KvDeserializationStream(const std::uint8_t* bytes, std::uint32_t size) { SetBuffer(bytes, size); }

    [[nodiscard]] bool ReadBits(std::uint32_t n, std::uint32_t& out) override { return ReadBitsInline(n, out); }
    // A plain buffer cannot be refilled.
    bool CanRefill() override { return false; }
    bool Start() override { return true; }
    // True when no byte is left and the unread bits of the current byte are all zero.
    bool IsAtEnd() override { return m_bytesLeft == 0 && m_currentByte == 0; }
    std::uint32_t GetStatus() const override { return m_status; }
    void SetStatus(std::uint32_t status) override { m_status = status; }
    std::uint64_t GetRemainingBitsBound() override { return GetBufferedBits(); }
    // Refills an exhausted buffer; a plain buffer has nothing more.
    [[nodiscard]] virtual bool ReadNextBlock() { return false; }

    // Makes the stream read the given bytes from their first bit.
    void SetBuffer(const std::uint8_t* bytes, std::uint32_t size) {
        m_next = bytes;
        m_bytesLeft = size;
        m_currentByte = 0;
        m_bitsLeft = 0;
    }
    // The whole bytes still buffered (the current byte's unread bits are not among them).
    const std::uint8_t* GetBufferedData() const { return m_next; }
    std::uint32_t GetBufferedByteCount() const { return m_bytesLeft; }
    // Bits still held in the buffer and the current byte.
    std::uint64_t GetBufferedBits() const { return std::uint64_t(m_bytesLeft) * 8 + m_bitsLeft; }
    // Bits taken by the bit reads since the stream was made (bits dropped with a buffer count as taken). It only
    // grows; readers that must bound their work by the data they consume compare two of its values.
    std::uint64_t GetBitsConsumed() const { return m_bytesFetched * 8 - m_bitsLeft; }

    KvgDeserialization* GetOwner() const { return m_owner; }
    void SetOwner(KvgDeserialization* owner) { m_owner = owner; }

    // The bit read, inline for the primitive readers. A refill that fails throws KvStrongAssertFailed.
    [[nodiscard]] bool ReadBitsInline(std::uint32_t n, std::uint32_t& out) {
        if (n == 0)
            return true;
        if (n <= m_bitsLeft) {
            m_bitsLeft -= n;
            out = (m_currentByte >> m_bitsLeft) & ((2u << (n - 1)) - 1u);
            m_currentByte &= (1u << m_bitsLeft) - 1u;
            return true;
        }
        return ReadBitsSlow(n, out);
    }

protected:
    // Forgets the buffered bytes and bits.
    void ClearBuffer() {
        m_next = nullptr;
        m_bytesLeft = 0;
        m_currentByte = 0;
        m_bitsLeft = 0;
    }

private:
    [[nodiscard]] bool ReadBitsSlow(std::uint32_t n, std::uint32_t& out);

    KvgDeserialization* m_owner = nullptr;
    const std::uint8_t* m_next = nullptr; // next unread byte
    std::uint32_t m_bytesLeft = 0;
    std::uint32_t m_currentByte = 0; // unread bits of the byte being read, right-aligned
    std::uint32_t m_bitsLeft = 0;
    std::uint64_t m_bytesFetched = 0; // bytes the bit reads have started on
    std::uint32_t m_status = kKvReadOk;
};
