// The text form of an identifier record: its words as PRC UnsignedIntegers, printed as hexadecimal bytes.
#pragma once

#include "KvKernel/base/KvString.h"

#include <cstdint>

// Writes the six words in order as PRC UnsignedIntegers with the kernel writer and answers the bytes as two
// lower-case hexadecimal digits each.
KvString UniqueIdToText(const std::uint32_t words[6]);
