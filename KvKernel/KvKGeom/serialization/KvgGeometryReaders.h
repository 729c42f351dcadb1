// The one table of curve and surface readers, by PRC type code, and the read of one record through it.
//
// A new curve or surface class plugs in with one line in its kind's table in KvgGeometryReaders.cpp: its PRC type
// code, a function that makes an empty object of the class, and its reader, which reads the record after the type
// code through KvgDeserialization (the common curve or surface head first, then the class's own fields). Readers of
// curve or surface fields find the class of a code here and read it with ReadGeometryRecord; its tests go beside
// the class's own in tests/KvKernel/KvKGeom/serialization.
//
// Precedence while the older paths exist: they win over this table. An installed hook of KvGeometryReadHooks reads
// its whole field without consulting the table, and the surface record reader of views and clipping planes
// (KvSurfaceRecordReader) keeps its own plane reader and drop list whatever is registered here.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/base/KvHandle.h"

#include <cstdint>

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
// in the order they begin, and read. On success out holds the object; on failure out is empty and a registered
// object keeps its table entry.
[[nodiscard]] bool ReadGeometryRecord(KvgDeserialization& reader, const KvgGeometryReaderEntry& entry,
                                      KvgGeometryKind kind, bool registerObject, KvHandleT<KvgGeometry>& out);
