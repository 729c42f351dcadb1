// A bit reader over a byte buffer: PRC bits are read most significant first, with no alignment between values.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvGenericDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cstdint>
#include <cstring>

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
    bool IsAtEnd() override { return m_bytesLeft == 0 && m_bitsHeld < 8 && m_bits == 0; }
    std::uint32_t GetStatus() const override { return m_status; }
    void SetStatus(std::uint32_t status) override { m_status = status; }
    std::uint64_t GetRemainingBitsBound() override { return GetBufferedBits(); }
    // Refills an exhausted buffer; a plain buffer has nothing more.
    [[nodiscard]] virtual bool ReadNextBlock() { return false; }

    // Makes the stream read the given bytes from their first bit.
    void SetBuffer(const std::uint8_t* bytes, std::uint32_t size) {
        DropHeldBits();
        m_next = bytes;
        m_bytesLeft = size;
    }
    // The whole bytes still buffered (the current byte's unread bits are not among them).
    const std::uint8_t* GetBufferedData() const { return m_next - m_bitsHeld / 8; }
    std::uint32_t GetBufferedByteCount() const { return m_bytesLeft + m_bitsHeld / 8; }
    // Bits still held in the buffer and the current byte.
    std::uint64_t GetBufferedBits() const { return std::uint64_t(m_bytesLeft) * 8 + m_bitsHeld; }
    // Bits taken by the bit reads since the stream was made (bits dropped with a buffer count as taken). It only
    // grows; readers that must bound their work by the data they consume compare two of its values.
    std::uint64_t GetBitsConsumed() const { return m_bytesFetched * 8 - m_bitsHeld; }

    KvgDeserialization* GetOwner() const { return m_owner; }
    void SetOwner(KvgDeserialization* owner) { m_owner = owner; }

    // The bit read, inline for the primitive readers. A refill that fails throws KvStrongAssertFailed.
    [[nodiscard]] bool ReadBitsInline(std::uint32_t n, std::uint32_t& out) {
        if (n == 0)
            return true;
        if (n > m_bitsHeld) {
            FillFromBuffer();
            if (n > m_bitsHeld)
                return ReadBitsSlow(n, out);
        }
        out = static_cast<std::uint32_t>(m_bits >> (64 - n));
        m_bits <<= n;
        m_bitsHeld -= n;
        return true;
    }

    // The next bits of the current buffer without taking them and without starting a refill: the window holds
    // up to 32 of them, the first highest, zeros past the answered count of bits actually held.
    std::uint32_t PeekBuffered(std::uint32_t& window) {
        if (m_bitsHeld < 32)
            FillFromBuffer();
        window = static_cast<std::uint32_t>(m_bits >> 32);
        return m_bitsHeld < 32 ? m_bitsHeld : 32;
    }
    // The same with up to 64 bits in the window.
    std::uint32_t PeekBufferedWide(std::uint64_t& window) {
        if (m_bitsHeld <= 56)
            FillFromBuffer();
        window = m_bits;
        return m_bitsHeld;
    }
    // An UnsignedInteger of at most four byte groups taken whole from the held bits: the value and the number of
    // groups, or false with nothing taken when the held bits cannot answer (too few held, or more groups).
    bool TakeHeldByteGroups(std::uint32_t& value, std::uint32_t& groups) {
        if (m_bitsHeld < 37)
            FillFromBuffer();
        if (m_bitsHeld < 37)
            return false;
        std::uint64_t bits = m_bits;
        std::uint32_t taken = 0;
        std::uint32_t count = 0;
        while (bits >> 63) {
            if (count == 4)
                return false;
            taken |= static_cast<std::uint32_t>((bits >> 55) & 0xFFu) << (8 * count);
            bits <<= 9;
            ++count;
        }
        SkipPeeked(9 * count + 1);
        value = taken;
        groups = count;
        return true;
    }
    // Takes n bits that a peek has answered as held.
    void SkipPeeked(std::uint32_t n) {
        m_bits = n < 64 ? m_bits << n : 0;
        m_bitsHeld -= n;
    }

protected:
    // Forgets the buffered bytes and bits.
    void ClearBuffer() {
        DropHeldBits();
        m_next = nullptr;
        m_bytesLeft = 0;
    }

private:
    [[nodiscard]] bool ReadBitsSlow(std::uint32_t n, std::uint32_t& out);

    // Moves as many whole bytes of the buffer into the held bits as fit: one word load while eight bytes are
    // left, byte by byte for the last few.
    void FillFromBuffer() {
        if (m_bytesLeft >= 8) {
            std::uint64_t word;
            std::memcpy(&word, m_next, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            word = __builtin_bswap64(word);
#endif
            const std::uint32_t bytes = (64 - m_bitsHeld) / 8;
            // Only the whole bytes taken join the held bits; the bits below them stay zero.
            m_bits |= (word >> m_bitsHeld) & (~std::uint64_t(0) << (64 - m_bitsHeld - 8 * bytes));
            m_bitsHeld += 8 * bytes;
            m_next += bytes;
            m_bytesLeft -= bytes;
            m_bytesFetched += bytes;
            return;
        }
        while (m_bytesLeft > 0 && m_bitsHeld <= 56) {
            m_bits |= std::uint64_t(*m_next++) << (56 - m_bitsHeld);
            m_bitsHeld += 8;
            --m_bytesLeft;
            ++m_bytesFetched;
        }
    }
    // Drops the held bits; the whole bytes among them go back to being unfetched, so that only the current
    // byte's unread bits count as taken.
    void DropHeldBits() {
        m_bytesFetched -= m_bitsHeld / 8;
        m_bits = 0;
        m_bitsHeld = 0;
    }

    KvgDeserialization* m_owner = nullptr;
    const std::uint8_t* m_next = nullptr; // next byte not yet held
    std::uint32_t m_bytesLeft = 0;        // bytes from m_next on
    // The unread bits taken from the buffer, the next one highest; the bits below the held ones are zero. The
    // bits of a partly read byte come first, then whole bytes.
    std::uint64_t m_bits = 0;
    std::uint32_t m_bitsHeld = 0;
    std::uint64_t m_bytesFetched = 0; // bytes moved into the held bits
    std::uint32_t m_status = kKvReadOk;
};
