// The one way a reader fails: the read status set once and the failing source position reported.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"

#include <cstdint>

class KvGenericDeserialization;
class KvgDeserialization;

// The status to pass where the read that failed first has set the status itself (a schema read-past, a nested
// record): the status word is left as it is and only the position is reported.
constexpr std::uint32_t kKvReadStatusKept = kKvReadOk;

// Sets the stream's read status unless one is set, then reports the source position to the kernel error report
// as severe. Answers false, so that a reader can `return KV_READ_FAIL(reader);`. A reader passes its stream's
// status word through the second form.
bool FailRead(const char16_t* sourceFile, int line, KvGenericDeserialization& stream,
              std::uint32_t status = kKvReadCorrupted);
bool FailRead(const char16_t* sourceFile, int line, KvgDeserialization& reader,
              std::uint32_t status = kKvReadCorrupted);

// A failure at the calling position: KV_READ_FAIL(reader) or KV_READ_FAIL(reader, status).
#define KV_READ_FAIL(...) FailRead(u"" __FILE__, __LINE__, __VA_ARGS__)
