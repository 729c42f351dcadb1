/*
 * Reads an index whose bit width follows from its upper bound.
 */
#include "KvKernel/step30/serialization/QZBitSequence.h"

int QZBitSequence::ReadIndex(std::uint32_t n, std::uint32_t& out) {
    // n = 4 takes 3 bits and n = 5 takes 4; 0 and 1 take one.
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
