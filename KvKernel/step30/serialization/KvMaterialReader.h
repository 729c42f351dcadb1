// Reader of one entry of the globals' material list.
#pragma once

#include "KvKernel/base/KvHandle.h"

class KvDeserialization;
class KvMaterial;

// An UnsignedInteger type, then for 702 a generic material, for 711 a texture application. Any other type is read past
// through the schema and yields no material (out stays null). true or false.
[[nodiscard]] bool ReadMaterial(KvDeserialization& reader, KvHandleT<KvMaterial>& out);
