// The geometry readers that schema-driven reading reaches: a generic curve or surface head, and a curve or surface
// read or named by its index, and the surface records of views and clipping planes. The hooks start out on the
// geometry readers (KvgGeometryReaders.h); a test may replace one, and a hook set to null makes such data
// unreadable (status 1).
#pragma once

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvHandle.h"

#include <cstdint>
#include <memory>

class KvDeserialization;

struct KvGeometryReadHooks {
    // Code 10: the common head of a curve and its parameter mapping; dimension receives the curve's (2 or 3).
    bool (*readGenericCurve)(KvDeserialization& reader, std::uint32_t& dimension) = nullptr;
    // Code 75: the common head of a surface.
    bool (*readGenericSurface)(KvDeserialization& reader) = nullptr;
    // Schema token 13: a surface or a reference to one read before, registered as the surface reader does.
    bool (*readSurfaceOrReference)(KvDeserialization& reader) = nullptr;
    // Schema token 14: a curve or a reference to one read before.
    bool (*readCurveOrReference)(KvDeserialization& reader) = nullptr;
    // A clipping surface of scene display parameters, read without a table position: plane receives a copy of
    // the plane when the surface is one (class 15011), else stays null and the surface is dropped.
    bool (*readClippingSurface)(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) = nullptr;
};

// The installed hooks (process-wide, like the factories).
KvGeometryReadHooks& GetGeometryReadHooks();

// Through the hooks; a hook set to null fails with status 1, except the clipping surface, which is then read
// as by its default hook.
[[nodiscard]] bool ReadGenericCurveForSchema(KvDeserialization& reader, std::uint32_t& dimension);
[[nodiscard]] bool ReadGenericSurfaceForSchema(KvDeserialization& reader);
[[nodiscard]] bool ReadSurfaceOrReferenceForSchema(KvDeserialization& reader);
[[nodiscard]] bool ReadCurveOrReferenceForSchema(KvDeserialization& reader);
[[nodiscard]] bool ReadClippingSurface(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane);

// One surface record without a table position (views, clipping planes): every class is built; plane holds it
// when it is a plane, else the surface is dropped and plane stays empty. A failed record fails.
[[nodiscard]] bool ReadPlaneSurface(KvDeserialization& reader, KvHandleT<KvgPlane>& plane);
