// The option block embedded in the read parameters.
#pragma once

#include "KvKernel/base/KvString.h"

#include <cstdint>
#include <vector>

// Every field belongs to the caller: the reader neither reads nor writes any of them, and the bridge leaves them at
// these initial values.
struct KvReadOptions {
    std::vector<std::uint32_t> firstList;
    std::uint32_t flags = 0x10001;
    std::uint32_t word1 = 0;
    std::uint64_t word2 = 2;
    std::vector<std::uint32_t> secondList;
    std::uint64_t word3 = 0;
    std::uint16_t shortWord1 = 257;
    std::uint16_t shortWord2 = 0;
    std::int32_t index = -1;
    std::uint64_t word4 = 0;
    KvString text1;
    KvString text2;
    double scale = 1.0;
    std::uint32_t word5 = 1;
};
