// The heads every curve and surface record starts with, and the parameter mappings the records read.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"

#include <cstdint>

class KvgCurve;
class KvgDeserialization;
class KvgParam1d;
class KvgSurface;

// Mapping kinds of the readers.
inline constexpr std::uint32_t kKvgPlainMapping = 14410;
inline constexpr std::uint32_t kKvgPeriodicMapping = 14411;
inline constexpr std::uint32_t kKvgRadianMapping = 14414;

// Base information, extend info (kept below 14, else 0), the 3D Boolean, the schema hook of the curve base, then
// for every class but the B-spline curve an optional transformation, in 2D form for a 2D curve.
[[nodiscard]] bool ReadCurveHead(KvgDeserialization& reader, KvgCurve& curve);
// The same for surfaces, the transformation always in 3D form; then the UV parameterisation record, except for
// B-spline surfaces and planes, which stop after the schema hook.
[[nodiscard]] bool ReadSurfaceHead(KvgDeserialization& reader, KvgSurface& surface);

// The curve parameterisation record as read (a plain mapping).
[[nodiscard]] bool ReadCurveParameterisation(KvgDeserialization& reader, KvgParam1d& read);
// The read mapping turned into the curve's kind and installed; a mapping the kind refuses (a = 0, not finite)
// fails with status 1.
[[nodiscard]] bool InstallCurveMapping(KvgDeserialization& reader, KvgCurve& curve, const KvgParam1d& read,
                                       std::uint32_t kind, double periodStart = 0.0, double period = 0.0);
// Both steps at once, right after the head.
[[nodiscard]] bool ReadCurveMapping(KvgDeserialization& reader, KvgCurve& curve, std::uint32_t kind);

// The surface's read mappings turned into the class's kinds (MakeSurfaceParam2d); a refusal fails with status 1.
[[nodiscard]] bool InstallSurfaceMapping(KvgDeserialization& reader, KvgSurface& surface, std::uint32_t uKind,
                                         const KvgCurve* uCurve, double uPeriodStart, std::uint32_t vKind,
                                         const KvgCurve* vCurve, double vPeriodStart,
                                         const KvgSurface* sourceSurface = nullptr);

// The schema hook that ends every record with the class's PRC type code.
[[nodiscard]] bool EndGeometryRecord(KvgDeserialization& reader, std::uint32_t code);

// A table line for class T read by Read: an empty T made without throwing, and the reader on the object.
template <class T> KvgGeometry* MakeEmptyGeometry() {
    try {
        return new T;
    } catch (...) {
        return nullptr;
    }
}
template <class T, bool (*Read)(KvgDeserialization&, T&)>
bool ReadGeometryAs(KvgGeometry& object, KvgDeserialization& reader) {
    return Read(reader, static_cast<T&>(object));
}
template <class T, bool (*Read)(KvgDeserialization&, T&)> KvgGeometryReaderEntry GeometryEntry(std::uint32_t code) {
    return KvgGeometryReaderEntry{code, MakeEmptyGeometry<T>, ReadGeometryAs<T, Read>};
}
