// The representation-item factory and the item readers' shared steps.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/base/KvHandle.h"

#include <cstdint>

class KvCoordinateSystem;
class KvDeserialization;

// Reads a type code and the item it introduces into out (whatever out held is released first). Code 0, or a code
// the schema reads past, gives 1 with a null item; 232 to 240 make the item of that class and read it; any other
// code, or sets nested deeper than kKvMaxItemNesting, fail with status 1. true or false.
[[nodiscard]] bool ReadRepresentationItem(KvDeserialization& reader, KvHandle& out);

// The session coordinate system of a file's local coordinate system index + 1, through the current context's
// index table; null for 0, an index past the table, an unmapped entry or a stale session index.
KvCoordinateSystem* ResolveLocalCoordinateSystem(KvDeserialization& reader, std::uint32_t indexPlusOne);
