// Readers of the common head of PRC entities: identifiers, file-structure ids and the types that carry them.
#pragma once

#include "KvKernel/step30/KvUniqueId.h"

#include <cstdint>

class KvDeserialization;

// PRC types whose base carries CAD and unique identifiers.
bool IsPRCTypeWithIdentifiers(std::uint32_t prcType);

// Four UnsignedIntegers: the file-structure id of a cross-file-structure reference. true or false.
[[nodiscard]] bool ReadUniqueId(KvUniqueId& out, KvDeserialization& reader);
