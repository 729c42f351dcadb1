#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

bool KvDeserializationStream::ReadBitsSlow(std::uint32_t n, std::uint32_t& out) {
    // The buffer is spent and holds fewer than n bits: they come first, the rest from the next refills.
    std::uint64_t value = 0;
    for (;;) {
        if (m_bitsHeld > 0) {
            value = (value << m_bitsHeld) | (m_bits >> (64 - m_bitsHeld));
            n -= m_bitsHeld;
            m_bits = 0;
            m_bitsHeld = 0;
        }
        if (!CanRefill()) {
            SetStatusOnce(kKvReadCorrupted);
            return false;
        }
        if (!ReadNextBlock() || m_bytesLeft == 0)
            ThrowStrongAssertFailed();
        FillFromBuffer();
        if (n <= m_bitsHeld) {
            out = static_cast<std::uint32_t>((value << n) | (m_bits >> (64 - n)));
            m_bits <<= n;
            m_bitsHeld -= n;
            return true;
        }
    }
}
