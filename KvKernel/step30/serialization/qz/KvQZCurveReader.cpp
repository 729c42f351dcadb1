#include "KvKernel/step30/serialization/qz/KvQZCurveReader.h"

#include "KvKernel/base/KvStatusCodes.h"

KvQZCurveReader::~KvQZCurveReader() = default;

bool KvQZCurveReader::Read() {
    // The wire edge comes with the topology classes.
    KV_REPORT_ERROR(kKvUndefinedFct);
    return false;
}
