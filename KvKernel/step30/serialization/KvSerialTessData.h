// Readers shared by the stored tessellation entities: counted arrays and colour blocks.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvgDeserialization;

// Fills a colour array whose byte 0 (the flags) is set already: k Characters for the first colour, then for each
// further colour a Boolean "same as the one before" or k Characters. An array of no bytes reads nothing; an array
// with no room for a colour (its flag byte alone) still reads the k Characters of the first, into scratch, so that
// the stream goes on where the block ends. 1, or 0 on a read failure.
[[nodiscard]] bool ReadVertexColours(KvgDeserialization& context, std::uint32_t k, KvgArrayOfByte& colours);
