#include "KvKernel/step30/serialization/KvSchemaInterpreter.h"

#include "KvKernel/step30/serialization/KvDeserialization.h"

// No token is interpreted yet: data that a schema describes as newer cannot be read past, which fails the read.
bool InterpretSchemaEntry(KvDeserialization& reader, const KvSchemaEntry&) {
    return KV_READ_FAIL(&reader) != 0;
}
