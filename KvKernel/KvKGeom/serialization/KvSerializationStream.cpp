/*
 * Packs values into a current byte and stores completed bytes in the block that FlushBlock
 * installs. The first failure stays in m_status; from then on bytes are still counted but no
 * longer stored.
 */
#include "KvKernel/KvKGeom/serialization/KvSerializationStream.h"

void KvSerializationStream::StoreByte() {
    if (m_room == 0) {
        const std::uint32_t result = FlushBlock();
        if (result != 0 && m_status == 0)
            m_status = result;
    }
    if (m_room != 0 && m_status == 0) {
        *m_next++ = static_cast<std::uint8_t>(m_currentByte);
        --m_room;
    }
    ++m_bytesWritten;
    ++m_totalBytesWritten;
    m_currentByte = 0;
    m_bitsUsed = 0;
}

void KvSerializationStream::WriteBits(std::uint32_t value, std::uint32_t n) {
    if (n > 32)
        n = 32;
    while (n > 0) {
        const std::uint32_t take = n < 8 - m_bitsUsed ? n : 8 - m_bitsUsed;
        // Takes the highest bits not yet written: value 5 (101) with n = 3 and six bits used gives
        // 10 to fill the byte, then 1 to start the next.
        const std::uint32_t bits = (value >> (n - take)) & ((1u << take) - 1u);
        m_currentByte = (m_currentByte << take) | bits;
        m_bitsUsed += take;
        n -= take;
        if (m_bitsUsed == 8)
            StoreByte();
    }
}

std::uint32_t KvSerializationStream::Flush() {
    if (m_bitsUsed > 0) {
        // Pads the last byte with zero bits on the right: 101 becomes 10100000.
        m_currentByte <<= 8 - m_bitsUsed;
        StoreByte();
    }
    if (m_status != 0)
        return 0;
    std::uint32_t total = 0;
    const std::uint32_t result = FinishBlocks(total);
    m_bytesWritten = 0;
    m_currentByte = 0;
    m_bitsUsed = 0;
    if (result != 0) {
        m_status = result;
        return 0;
    }
    return total;
}
