// Readers of the graphics record and of line-style references.
#pragma once

#include "KvKernel/step30/KvNameInfo.h"

#include <cstdint>

class KvDeserialization;

// Layer, line-style reference and behaviour, without the same-as-current shortcut. true or false.
[[nodiscard]] bool ReadGraphicsRecord(KvGraphicsRecord& out, KvDeserialization& reader);
// One line-style reference mapped through the current file structure's table (0xFFFF none).
[[nodiscard]] bool ReadLineStyleIndex(KvDeserialization& reader, std::uint16_t& out);
// The behaviour byte of files older than 7031 in the bit layout of later files.
std::uint16_t ConvertOldBehaviourFlags(std::uint8_t flags);
