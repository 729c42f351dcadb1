#include "KvKernel/step30/serialization/KvSchemaInterpreter.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

// No token is interpreted yet: data that a schema describes as newer cannot be read past, which fails the read.
bool InterpretSchemaEntry(KvDeserialization& reader, const KvSchemaEntry&) {
    reader.SetStatusOnce(kKvReadCorrupted);
    KV_REPORT_ERROR(kKvSevere);
    return false;
}
