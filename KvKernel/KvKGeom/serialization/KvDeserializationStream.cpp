#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

bool KvDeserializationStream::ReadBitsSlow(std::uint32_t n, std::uint32_t& out) {
    // The buffer is spent and holds fewer than n bits: they come first, the rest from the next refills.
    std::uint64_t value = 0;
    for (;;) {
        if (m_cursor.held > 0) {
            value = (value << m_cursor.held) | (m_cursor.bits >> (64 - m_cursor.held));
            n -= m_cursor.held;
            m_cursor.bits = 0;
            m_cursor.held = 0;
        }
        if (!CanRefill()) {
            SetStatusOnce(kKvReadCorrupted);
            return false;
        }
        if (!ReadNextBlock() || m_cursor.next == m_cursor.end)
            ThrowStrongAssertFailed();
        m_cursor.Fill();
        if (n <= m_cursor.held) {
            out = static_cast<std::uint32_t>((value << n) | (m_cursor.bits >> (64 - n)));
            m_cursor.bits <<= n;
            m_cursor.held -= n;
            return true;
        }
    }
}
