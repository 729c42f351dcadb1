// Reader of one entry of the globals' fill-pattern list.
#pragma once

#include "KvKernel/base/KvHandle.h"

class KvDeserialization;
class KvPattern;

// An UnsignedInteger type: 723 dotting, 724 hatching, 725 solid, 726 vector picture, each then read; any other
// type is read past through the schema and yields no pattern (out null). true or false.
[[nodiscard]] bool ReadFillPattern(KvDeserialization& reader, KvHandleT<KvPattern>& out);
