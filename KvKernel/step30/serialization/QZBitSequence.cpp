#include "KvKernel/step30/serialization/QZBitSequence.h"

void QZBitSequence::AppendBit(std::uint32_t bit) {
    if (bitPosition == 0)
        bytes.Append(0);
    if (bit)
        bytes.GetData()[bytes.GetCount() - 1] |= static_cast<std::uint8_t>(1u << bitPosition);
    if (++bitPosition == 8) {
        bitPosition = 0;
        ++byteIndex;
    }
    lastByteBits = bitPosition;
}

std::uint64_t QZBitSequence::GetBitCount() const {
    const std::uint64_t count = bytes.GetCount();
    if (count == 0)
        return 0;
    return lastByteBits == 0 ? 8 * count : 8 * (count - 1) + lastByteBits;
}

int QZBitSequence::ReadBit(std::uint32_t& bit) {
    if (std::uint64_t(byteIndex) * 8 + bitPosition >= GetBitCount())
        return -1;
    bit = (bytes.GetData()[byteIndex] >> bitPosition) & 1u;
    if (++bitPosition == 8) {
        bitPosition = 0;
        ++byteIndex;
    }
    return 0;
}

int QZBitSequence::ReadIndex(std::uint32_t n, std::uint32_t& out) {
    std::uint32_t k = 1;
    while ((std::uint64_t(1) << (k - 1)) < n)
        ++k;
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < k; ++i) {
        std::uint32_t bit = 0;
        if (ReadBit(bit) != 0)
            return -1;
        value |= std::uint64_t(bit) << i;
    }
    out = static_cast<std::uint32_t>(value);
    return 0;
}
