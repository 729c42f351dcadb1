#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

bool KvDeserializationStream::ReadBitsSlow(std::uint32_t n, std::uint32_t& out) {
    std::uint32_t value = 0;
    while (n > 0) {
        if (m_bitsLeft == 0) {
            if (m_bytesLeft == 0) {
                if (!CanRefill()) {
                    SetStatusOnce(kKvReadCorrupted);
                    return false;
                }
                if (!ReadNextBlock() || m_bytesLeft == 0)
                    ThrowStrongAssertFailed();
            }
            m_currentByte = *m_next++;
            --m_bytesLeft;
            ++m_bytesFetched;
            m_bitsLeft = 8;
        }
        const std::uint32_t take = n < m_bitsLeft ? n : m_bitsLeft;
        m_bitsLeft -= take;
        value = (value << take) | (m_currentByte >> m_bitsLeft);
        m_currentByte &= (1u << m_bitsLeft) - 1u;
        n -= take;
    }
    out = value;
    return true;
}
