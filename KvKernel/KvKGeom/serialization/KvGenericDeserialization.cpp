/*
 * Supplies what a stream kind inherits unless it overrides it: bytes read through ReadBits, block
 * lists ignored and seeks refused.
 */
#include "KvKernel/KvKGeom/serialization/KvGenericDeserialization.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"

bool KvGenericDeserialization::ReadBytes(std::uint32_t n, std::uint8_t* buffer) {
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t byte = 0;
        // On failure the bytes before i are already in the buffer.
        if (!ReadBits(8, byte))
            return KV_READ_FAIL(*this, kKvReadStatusKept);
        buffer[i] = static_cast<std::uint8_t>(byte);
    }
    return true;
}

void KvGenericDeserialization::SetBlocks(std::uint32_t, const std::uint32_t*, std::uint32_t) {}

std::uint32_t KvGenericDeserialization::Seek(std::uint32_t, std::int32_t) {
    return 0xFFFFFFFFu;
}
