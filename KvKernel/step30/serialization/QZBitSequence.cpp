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
