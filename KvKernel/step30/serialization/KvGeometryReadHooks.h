// The geometry readers that schema-driven reading reaches: a generic curve or surface head, and a curve or surface
// read or named by its index. The geometry kernel installs them; while a hook is not installed such data cannot be
// read past, and reading it fails with status 1. An installed hook wins over the table of curve and surface
// readers (KvgGeometryReaders.h), which it does not consult.
#pragma once

#include <cstdint>
#include <memory>

class KvgPlane;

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
    // A clipping surface of scene display parameters in place of the built-in surface record reader
    // (ReadSurface): plane receives the plane when the surface is one (class 15011), else stays null and the
    // surface is dropped.
    bool (*readClippingSurface)(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) = nullptr;
};

// The installed hooks (process-wide, like the factories).
KvGeometryReadHooks& GetGeometryReadHooks();

// Through the hooks; a hook not installed fails with status 1, except the clipping surface, which the built-in
// surface record reader reads then.
[[nodiscard]] bool ReadGenericCurveForSchema(KvDeserialization& reader, std::uint32_t& dimension);
[[nodiscard]] bool ReadGenericSurfaceForSchema(KvDeserialization& reader);
[[nodiscard]] bool ReadSurfaceOrReferenceForSchema(KvDeserialization& reader);
[[nodiscard]] bool ReadCurveOrReferenceForSchema(KvDeserialization& reader);
[[nodiscard]] bool ReadClippingSurface(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane);
