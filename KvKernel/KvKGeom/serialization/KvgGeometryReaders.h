// The geometry section's entry points: the curve and surface factories by PRC type code, shared references, and
// the read of one entity of a geometry family.
//
// A curve or surface class plugs in with one line in its kind's table (KvgCurveRecordReaders.cpp or
// KvgSurfaceRecordReaders.cpp): its PRC type code, a function that makes an empty object of the class, and its
// reader, which reads the record after the type code (the common head first, then the class's own fields).
#pragma once

#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvHandle.h"

#include <cstdint>
#include <vector>

class KvgCountedObject;
class KvgDeserialization;

enum class KvgGeometryKind { kCurve, kSurface };

struct KvgGeometryReaderEntry {
    std::uint32_t prcType = 0;
    // A new empty object of the class (count 0); null when no storage can be had.
    KvgGeometry* (*make)() = nullptr;
    // The record after its type code into the object; true on success.
    bool (*read)(KvgGeometry& object, KvgDeserialization& reader) = nullptr;
};

// The entry of the code in the kind's table; null when no class of that kind has the code.
const KvgGeometryReaderEntry* FindGeometryReader(KvgGeometryKind kind, std::uint32_t prcType);

// One record of a listed class: the object is made (status 2 and failure when it cannot be), registered in the
// reader's curve or surface table when asked before any of its fields is read, so that positions count records
// in the order they begin, and read while it is marked as in progress. Records nest at most
// KvgDeserialization::kMaxGeometryNesting deep (status 1 beyond). On success out holds the object and position,
// when given, its 0-based table position; on failure out is empty and a registered object keeps its table entry.
[[nodiscard]] bool ReadGeometryRecord(KvgDeserialization& reader, const KvgGeometryReaderEntry& entry,
                                      KvgGeometryKind kind, bool registerObject, KvHandleT<KvgGeometry>& out,
                                      std::uint32_t* position = nullptr);

// The factories: a type code, then the record of its class. Code 0 gives success and no object; a code no class
// has is read past through the schema (status 1 when it cannot be), leaving an empty table entry when
// registering. A rolling-ball blend marked linear in v is replaced by the linear-in-v blend, in the table too.
[[nodiscard]] bool ReadCurve(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out, bool registerObject);
[[nodiscard]] bool ReadSurface(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out, bool registerObject);

// A shared reference field: a Bit, then a registered record (0) or the 1-based index of one read before (1). An
// index that names nothing gives an empty field; one that names a record still being read fails with status 1.
[[nodiscard]] bool ReadCurveOrReference(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out);
[[nodiscard]] bool ReadSurfaceOrReference(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out);
[[nodiscard]] bool ReadCurveOrReference(KvgDeserialization& reader, KvgGeometryHandle& field);
[[nodiscard]] bool ReadSurfaceOrReference(KvgDeserialization& reader, KvgGeometryHandle& field);

// A count, then that many shared references into an array made exactly that long.
[[nodiscard]] bool ReadCurveList(KvgDeserialization& reader, std::vector<KvgGeometryHandle>& out);
[[nodiscard]] bool ReadSurfaceList(KvgDeserialization& reader, std::vector<KvgGeometryHandle>& out);

// One entity of a geometry family (10 curve, 75 surface, 901 and 910 math functions, 920 law, the math-function
// families no class answers; any other code reads an UnsignedInteger and goes through the schema). out takes
// the object with count 0 when nothing else holds it, or null when the read gave none.
[[nodiscard]] bool ReadGeometryEntity(KvgDeserialization& reader, std::uint32_t family, KvgCountedObject*& out);
