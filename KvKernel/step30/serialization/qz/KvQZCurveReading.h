// Reading one compressed curve record from the stream into a kernel curve.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"

class KvQZDeserialization;

// Records nested inside composites beyond this depth fail with status 1.
constexpr unsigned int kKvQZMaxCurveNesting = 64;

// A presence bit, the kind, the circle form bits, the two end points and the record's own fields; the record is
// listed, read and built, and a record whose build fails gives the straight line between its end points. Ends with
// the schema extension of type 155. true with the curve in out; false on failure (a presence bit of 0 or a kind
// without a curve class sets status 1; a failed read leaves the status as it is).
[[nodiscard]] bool ReadQZCurve(KvQZDeserialization& qz, KvHandleT<KvgCurve>& out);
