#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

#include "KvKernel/step30/serialization/KvDeserialization.h"

// No representation-item class is readable yet: an embedded item fails the record as corrupted data would.
int ReadRepresentationItem(KvDeserialization* reader, KvHandle& out) {
    out.Release();
    return KV_READ_FAIL(reader);
}
