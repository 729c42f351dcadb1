#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

// No representation-item class is readable yet: an embedded item fails the record as corrupted data would.
int ReadRepresentationItem(KvDeserialization* reader, KvHandle& out) {
    out.Release();
    reader->SetStatusOnce(kKvReadCorrupted);
    KV_REPORT_ERROR(kKvSevere);
    return 0;
}
