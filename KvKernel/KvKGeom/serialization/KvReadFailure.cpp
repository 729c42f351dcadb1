
/*
 * Ends a failed read in one place; the reader form forwards to the reader's stream.
 */
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"

bool FailRead(const char16_t* sourceFile, int line, KvGenericDeserialization& stream, std::uint32_t status) {
    if (status != kKvReadStatusKept)
        stream.SetStatusOnce(status);
    // Reported even when the status is kept, so each nested level that fails adds its own
    // position.
    ReportKernelError(kKvSevere, sourceFile, line);
    return false;
}

bool FailRead(const char16_t* sourceFile, int line, KvgDeserialization& reader, std::uint32_t status) {
    return FailRead(sourceFile, line, *reader.GetStream(), status);
}
