// The reader of one tessellation entity of the tessellation section, dispatched by its type code.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBaseTessData.h"

class KvDeserialization;

// UnsignedInteger type code, then the entity: 172 and 173 (compressed) make a Kv3DTessData, 175 a
// Kv3DWireTessData, 176 a markup tessellation; the schema reads past any other code, which gives no entity. The
// previous content of the out handle is released first. 1, or 0 on a read failure.
[[nodiscard]] bool ReadTessellation(KvDeserialization& context, KvHandleT<KvBaseTessData>& out);
