/*
 * Consumes curve, surface and plane records from the stream for callers that need little or
 * nothing of the geometry itself. The ForSchema functions and ReadClippingSurface look up the
 * process-wide hook table on each call and run the function installed there. The default hooks
 * read into short-lived handles, so what they hand back is a dimension, a copied plane or just
 * success. ReadPlaneSurface does not go through the hooks; the default clipping hook is built on
 * it.
 */
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

// A surface of no class of its own, to read the common head into.
class HeadOnlySurface : public KvgSurface {};

[[nodiscard]] bool ReadCurveHeadAndMapping(KvDeserialization& reader, std::uint32_t& dimension) {
    KvHandleT<KvgCurve> curve(new KvgCurve);
    KvgParam1d mapping;
    if (!ReadCurveHead(reader, *curve) || !ReadCurveParameterisation(reader, mapping))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Set once the head and the mapping have both been read, so a failure leaves the caller's
    // value as it was.
    dimension = curve->GetDimension();
    return true;
}

[[nodiscard]] bool ReadSurfaceHeadOnly(KvDeserialization& reader) {
    KvHandleT<KvgSurface> surface(new HeadOnlySurface);
    return ReadSurfaceHead(reader, *surface) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadAndDropSurfaceReference(KvDeserialization& reader) {
    KvHandleT<KvgGeometry> surface;
    return ReadSurfaceOrReference(reader, surface) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadAndDropCurveReference(KvDeserialization& reader) {
    KvHandleT<KvgGeometry> curve;
    return ReadCurveOrReference(reader, curve) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadClippingPlane(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) {
    KvHandleT<KvgPlane> read;
    if (!ReadPlaneSurface(reader, read))
        return false;
    // The caller gets a plane of its own, independent of the handle. A surface that is not a plane
    // leaves the argument untouched and still counts as read.
    if (read)
        plane.reset(new KvgPlane(*read));
    return true;
}

} // namespace

KvGeometryReadHooks& GetGeometryReadHooks() {
    // The order must follow the fields of the struct: the three middle hooks share one signature,
    // so swapping them would still compile.
    static KvGeometryReadHooks hooks{ReadCurveHeadAndMapping, ReadSurfaceHeadOnly, ReadAndDropSurfaceReference,
                                     ReadAndDropCurveReference, ReadClippingPlane};
    return hooks;
}

[[nodiscard]] bool ReadPlaneSurface(KvDeserialization& reader, KvHandleT<KvgPlane>& plane) {
    plane = nullptr;
    KvHandleT<KvgGeometry> surface;
    if (!ReadSurface(reader, surface, false))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (surface && surface->IsKindOf(KvgPlane::kClassId))
        plane = KvHandleT<KvgPlane>(static_cast<KvgPlane*>(surface.Get()));
    return true;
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
    // Cleared before the hook runs, so a failed read or a surface of another class cannot leave an
    // earlier plane behind.
    plane.reset();
    if (auto read = GetGeometryReadHooks().readClippingSurface)
        return read(reader, plane);
    return ReadClippingPlane(reader, plane);
}
