// The read-and-drop factories through which schema-driven reading passes over an entity of a known type: for a
// code, an object of its class is made, read by its read operation and released.
#pragma once

#include <cstdint>

class KvDeserialization;

// Reads one entity of the row's code (its code already read) and drops it; true on success.
using KvEntitySkipReader = bool (*)(KvDeserialization& reader);

enum class KvEntityFamily {
    kPrc,    // PRC entity types, SkipEntityByType
    kKernel, // the kernel's geometry codes, SkipKernelEntityByCode
};

// One row per listed code. A row without a reader lists a code whose class this reader does not build: reading it
// fails with status 1. A class plugs in by filling its row in the table.
struct KvEntityFactoryRow {
    std::uint32_t code;
    KvEntityFamily family;
    KvEntitySkipReader read;
};

// The row of the code; null when it is not listed.
const KvEntityFactoryRow* FindEntityFactoryRow(std::uint32_t code);

// For a listed PRC type: make, read, drop; done becomes true and a failed read fails. Any other code: true with
// done false (nothing read).
[[nodiscard]] bool SkipEntityByType(KvDeserialization& reader, std::uint32_t type, bool& done);
// The same for the kernel's geometry codes (curves 12-26, surfaces 77-93, math functions 901-912, law 920).
[[nodiscard]] bool SkipKernelEntityByCode(KvDeserialization& reader, std::uint32_t code, bool& done);
// What schema token 6 does with a code that SkipEntityByType does not know: a generic curve (10) or surface (75)
// head, a kernel geometry entity, or else the schema's description of the code. The value's first byte becomes 1
// for a generic curve of dimension 3, else 0. Without a reader: false. The reader stays a pointer because null is
// meaningful here: with no reader the first byte is still cleared and the answer is false.
[[nodiscard]] bool ReadKernelEntityBySchema(KvDeserialization* reader, std::uint32_t code, std::uint64_t& value);
