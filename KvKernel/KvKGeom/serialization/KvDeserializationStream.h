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
    // The read position in the current buffer: the unread bits taken from it (the next one highest, the bits
    // below the held ones zero; the bits of a partly read byte come first, then whole bytes) and the bytes not
    // yet taken. A reader that decodes a run of values copies it into locals and puts it back after the run, so
    // that the state is not stored and reloaded around every field.
    struct Cursor {
        std::uint64_t bits = 0;
        std::uint32_t held = 0;
        const std::uint8_t* next = nullptr; // next byte not yet held
        const std::uint8_t* end = nullptr;  // end of the buffer

        std::uint32_t BytesLeft() const { return static_cast<std::uint32_t>(end - next); }
        // Eight bytes from at, the first highest.
        static std::uint64_t LoadWord(const std::uint8_t* at) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            word = __builtin_bswap64(word);
#endif
            return word;
        }
        // Moves whole bytes of the buffer into the held bits: one word load while eight bytes are left, which
        // leaves at least 56 bits held (without a branch on how many are held), byte by byte for the last few.
        // All 64 bits are only held after the byte steps (a buffer is never extended) or after FillWhole, which
        // runs below 32 held bits and is followed by a read: the word step finds fewer than 64 held.
        void Fill() {
            if (end - next >= 8) {
                const std::uint64_t word = LoadWord(next);
                // The whole bytes that fit below the held bits join them; the bits below those stay zero.
                const std::uint32_t after = held | 56;
                bits |= (word >> held) & ~(~std::uint64_t(0) >> after);
                next += (63 - held) >> 3;
                held = after;
                return;
            }
            while (next != end && held <= 56) {
                bits |= std::uint64_t(*next++) << (56 - held);
                held += 8;
            }
        }
        // As Fill, for a cursor that holds fewer than 32 bits: the word step takes every whole byte that fits, so
        // that 32-bit reads fill once for two reads.
        void FillWhole() {
            if (end - next >= 8) {
                const std::uint64_t word = LoadWord(next);
                const std::uint32_t bytes = (64 - held) / 8;
                bits |= (word >> held) & (~std::uint64_t(0) << (64 - held - 8 * bytes));
                held += 8 * bytes;
                next += bytes;
                return;
            }
            Fill();
        }
        // Whether a value of up to 56 + 56 bits can be decoded from here without a refill: after Fill, at least
        // 56 bits are held and a word is left to fill from again.
        bool HasWordAfterFill() const {
            return end - next >= 8;
        }
        // Takes n (below 64) held bits.
        void Skip(std::uint32_t n) {
            bits <<= n;
            held -= n;
        }
        // An UnsignedInteger of at most four byte groups decoded from the held bits when at least 37 are held:
        // the value and the number of groups, or false with nothing taken (too few held, or more groups).
        bool TakeByteGroups(std::uint32_t& value, std::uint32_t& groups) {
            if (held < 37)
                return false;
            const std::uint64_t b = bits;
            // The value bytes of groups 0 to 3 in place. The count is found by a test of each continuation flag
            // (bits 63, 54, 45, 36 and 27), not computed: runs of values mostly share their count, so the tests
            // predict well and the next value's bits do not wait for the count.
            const std::uint64_t all =
                ((b >> 55) & 0xFFu) | ((b >> 38) & 0xFF00u) | ((b >> 21) & 0xFF0000u) | ((b >> 4) & 0xFF000000u);
            std::uint32_t count = 0;
            if (b >> 63) {
                if (!((b >> 54) & 1))
                    count = 1;
                else if (!((b >> 45) & 1))
                    count = 2;
                else if (!((b >> 36) & 1))
                    count = 3;
                else if (!((b >> 27) & 1))
                    count = 4;
                else
                    return false;
            }
            value = static_cast<std::uint32_t>(all & ((std::uint64_t(1) << (8 * count)) - 1));
            groups = count;
            Skip(9 * count + 1);
            return true;
        }
    };

    KvDeserializationStream() = default;
    // A stream over bytes owned by the caller, which must outlive the reads.
    KvDeserializationStream(const std::uint8_t* bytes, std::uint32_t size) {
        SetBuffer(bytes, size);
    }

    [[nodiscard]] bool ReadBits(std::uint32_t n, std::uint32_t& out) override {
        return ReadBitsInline(n, out);
    }
    // A plain buffer cannot be refilled.
    bool CanRefill() override {
        return false;
    }
    bool Start() override {
        return true;
    }
    // True when no byte is left and the unread bits of the current byte are all zero.
    bool IsAtEnd() override {
        return m_cursor.next == m_cursor.end && m_cursor.held < 8 && m_cursor.bits == 0;
    }
    std::uint32_t GetStatus() const override {
        return m_status;
    }
    void SetStatus(std::uint32_t status) override {
        m_status = status;
    }
    std::uint64_t GetRemainingBitsBound() override {
        return GetBufferedBits();
    }
    // Refills an exhausted buffer; a plain buffer has nothing more.
    [[nodiscard]] virtual bool ReadNextBlock() {
        return false;
    }

    // Makes the stream read the given bytes from their first bit.
    void SetBuffer(const std::uint8_t* bytes, std::uint32_t size) {
        DropHeldBits();
        m_bytesBefore += static_cast<std::uint64_t>(m_cursor.next - m_start);
        m_start = bytes;
        m_cursor.next = bytes;
        m_cursor.end = bytes + size;
    }
    // The whole bytes still buffered (the current byte's unread bits are not among them).
    const std::uint8_t* GetBufferedData() const {
        return m_cursor.next - m_cursor.held / 8;
    }
    std::uint32_t GetBufferedByteCount() const {
        return m_cursor.BytesLeft() + m_cursor.held / 8;
    }
    // Bits still held in the buffer and the current byte.
    std::uint64_t GetBufferedBits() const {
        return std::uint64_t(m_cursor.BytesLeft()) * 8 + m_cursor.held;
    }
    // Bits taken by the bit reads since the stream was made (bits dropped with a buffer count as taken). It only
    // grows; readers that must bound their work by the data they consume compare two of its values.
    std::uint64_t GetBitsConsumed() const {
        return (m_bytesBefore + static_cast<std::uint64_t>(m_cursor.next - m_start)) * 8 - m_cursor.held;
    }

    KvgDeserialization* GetOwner() const {
        return m_owner;
    }
    void SetOwner(KvgDeserialization* owner) {
        m_owner = owner;
    }

    // The read position, for a run of reads in a reader's locals; PutCursor takes it back. Between the two the
    // stream itself must not be read.
    Cursor GetCursor() const {
        return m_cursor;
    }
    void PutCursor(const Cursor& cursor) {
        m_cursor = cursor;
    }

    // The bit read, inline for the primitive readers. A refill that fails throws KvStrongAssertFailed.
    [[nodiscard]] bool ReadBitsInline(std::uint32_t n, std::uint32_t& out) {
        if (n == 0)
            return true;
        if (n > m_cursor.held) {
            m_cursor.FillWhole();
            if (n > m_cursor.held)
                return ReadBitsSlow(n, out);
        }
        out = static_cast<std::uint32_t>(m_cursor.bits >> (64 - n));
        m_cursor.bits <<= n;
        m_cursor.held -= n;
        return true;
    }

    // The next bits of the current buffer without taking them and without starting a refill: the window holds
    // up to 32 of them, the first highest, zeros past the answered count of bits actually held.
    std::uint32_t PeekBuffered(std::uint32_t& window) {
        if (m_cursor.held < 32)
            m_cursor.Fill();
        window = static_cast<std::uint32_t>(m_cursor.bits >> 32);
        return m_cursor.held < 32 ? m_cursor.held : 32;
    }
    // The same with up to 64 bits in the window.
    std::uint32_t PeekBufferedWide(std::uint64_t& window) {
        m_cursor.Fill();
        window = m_cursor.bits;
        return m_cursor.held;
    }
    // An UnsignedInteger of at most four byte groups taken whole from the held bits: the value and the number of
    // groups, or false with nothing taken when the held bits cannot answer (too few held, or more groups).
    bool TakeHeldByteGroups(std::uint32_t& value, std::uint32_t& groups) {
        if (m_cursor.held < 37)
            m_cursor.Fill();
        return m_cursor.TakeByteGroups(value, groups);
    }
    // Takes n bits that a peek has answered as held.
    void SkipPeeked(std::uint32_t n) {
        m_cursor.bits = n < 64 ? m_cursor.bits << n : 0;
        m_cursor.held -= n;
    }

protected:
    // Forgets the buffered bytes and bits.
    void ClearBuffer() {
        SetBuffer(nullptr, 0);
    }

private:
    [[nodiscard]] bool ReadBitsSlow(std::uint32_t n, std::uint32_t& out);

    // Drops the held bits; the whole bytes among them go back to being unfetched, so that only the current
    // byte's unread bits count as taken.
    void DropHeldBits() {
        m_bytesBefore -= m_cursor.held / 8;
        m_cursor.bits = 0;
        m_cursor.held = 0;
    }

    KvgDeserialization* m_owner = nullptr;
    Cursor m_cursor;
    const std::uint8_t* m_start = nullptr; // the current buffer
    // Bytes moved into the held bits before the current buffer (the held whole bytes that were dropped with a
    // buffer not counted).
    std::uint64_t m_bytesBefore = 0;
    std::uint32_t m_status = kKvReadOk;
};
