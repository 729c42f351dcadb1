// The read status word that every reader of a PRC file sets on its first failure.
#pragma once

#include <cstdint>

enum KvReadStatus : std::uint32_t {
    kKvReadOk = 0,
    kKvReadCorrupted = 1,
    kKvReadNoMemory = 2,
    kKvReadSystemError = 3,
    kKvReadUnexpectedEnd = 4,
    kKvReadDecompressionFailed = 5,
    kKvReadInvalidPassword = 6,
};
