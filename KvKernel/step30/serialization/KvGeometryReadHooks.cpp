#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvSurfaceRecordReader.h"

KvGeometryReadHooks& GetGeometryReadHooks() {
    static KvGeometryReadHooks hooks;
    return hooks;
}

[[nodiscard]] bool ReadGenericCurveForSchema(KvDeserialization& reader, std::uint32_t& dimension) {
    if (auto read = GetGeometryReadHooks().readGenericCurve)
        return read(reader, dimension);
    return KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadGenericSurfaceForSchema(KvDeserialization& reader) {
    if (auto read = GetGeometryReadHooks().readGenericSurface)
        return read(reader);
    return KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadSurfaceOrReferenceForSchema(KvDeserialization& reader) {
    if (auto read = GetGeometryReadHooks().readSurfaceOrReference)
        return read(reader);
    return KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadCurveOrReferenceForSchema(KvDeserialization& reader) {
    if (auto read = GetGeometryReadHooks().readCurveOrReference)
        return read(reader);
    return KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadClippingSurface(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) {
    plane.reset();
    if (auto read = GetGeometryReadHooks().readClippingSurface)
        return read(reader, plane);
    return ReadSurface(reader, plane) == 1;
}
