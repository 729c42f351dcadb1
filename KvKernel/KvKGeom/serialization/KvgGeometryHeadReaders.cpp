/*
 * Reads the fields that curve and surface records share and turns the parameter mappings they
 * carry into the kind each class needs. Fields are consumed in stream order, and the first failure
 * ends the read with false, leaving the object partly filled. A curve's mapping is read into a
 * separate KvgParam1d and installed in a second step, while a surface's is read straight into the
 * surface by its head and converted there later.
 */
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgParamFactory.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

#include <cmath>
#include <memory>

namespace {

constexpr std::uint32_t kCurveHeadSchemaType = 11;
constexpr std::uint32_t kSurfaceHeadSchemaType = 76;
// 13 is kept and 14 becomes 0. The test is made on the 32-bit value before it is narrowed,
// otherwise 65537 would pass as 1.
constexpr std::uint32_t kLargestExtendInfo = 13;

// Base information and extend info, common to both heads.
[[nodiscard]] bool ReadGeometryBase(KvgDeserialization& reader, KvgGeometry& geometry) {
    std::uint32_t extendInfo = 0;
    if (!reader.ReadBaseInformation(&geometry))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!reader.ReadUnsignedInteger(extendInfo))
        return KV_READ_FAIL(reader);
    // The value is one the geometry knows (else 0): it is not refused.
    static_cast<void>(
        geometry.SetExtendInfo(static_cast<std::uint16_t>(extendInfo <= kLargestExtendInfo ? extendInfo : 0)));
    return true;
}

// The has-transformation Bit and the transformation it announces.
[[nodiscard]] bool ReadOptionalTransform(KvgDeserialization& reader, std::unique_ptr<KvgTransform>& out, bool is3d) {
    std::uint32_t has = 0;
    if (!reader.ReadBit(has))
        return KV_READ_FAIL(reader);
    // A missing transformation is a success that leaves out as it was, so callers test the pointer
    // as well as the result.
    if (!has)
        return true;
    KvgTransform* read = nullptr;
    if (!ReadTransform(reader, read, is3d))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    out.reset(read);
    return true;
}

} // namespace

[[nodiscard]] bool ReadCurveHead(KvgDeserialization& reader, KvgCurve& curve) {
    std::uint8_t is3d = 0;
    if (!ReadGeometryBase(reader, curve))
        return false;
    if (!reader.ReadBoolean(is3d))
        return KV_READ_FAIL(reader);
    // Has to come before the transformation is read, because its 2D or 3D form is chosen from the
    // curve's dimension.
    static_cast<void>(is3d ? curve.SetDimension3d() : curve.SetDimension2d()); // does not decide the record
    if (!reader.ReadSchemaExtension(kCurveHeadSchemaType))
        return KV_READ_FAIL(reader);
    // Such a record has no transformation Bit here; reading one would take a bit of the next field
    // and shift everything after it.
    if (curve.IsKindOf(KvgBSplineCurve::kClassId))
        return true;
    std::unique_ptr<KvgTransform> transform;
    if (!ReadOptionalTransform(reader, transform, curve.GetDimension() == 3))
        return false;
    // The curve gets a reference and the local pointer still frees the object on return, unlike
    // the surface head, which hands its object over.
    if (transform && curve.SetTransform(*transform) != kKvOk)
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    return true;
}

[[nodiscard]] bool ReadSurfaceHead(KvgDeserialization& reader, KvgSurface& surface) {
    if (!ReadGeometryBase(reader, surface))
        return false;
    if (!reader.ReadSchemaExtension(kSurfaceHeadSchemaType))
        return KV_READ_FAIL(reader);
    // For these two classes the surface's UV mapping is not filled from the record here.
    if (surface.IsKindOf(KvgBSplineSurface::kClassId) || surface.IsKindOf(KvgPlane::kClassId))
        return true;
    std::unique_ptr<KvgTransform> transform;
    if (!ReadOptionalTransform(reader, transform, true))
        return false;
    // release() ends the local ownership, so from here on the surface alone is responsible for the
    // object.
    if (transform)
        surface.AdoptTransform(transform.release());
    // Read in place into the surface's own mapping, which InstallSurfaceMapping takes as its
    // input; the head therefore has to be read first.
    return surface.GetParam2d().Read(reader) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadCurveParameterisation(KvgDeserialization& reader, KvgParam1d& read) {
    if (!read.Read(reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // A range with an end at infinity or NaN, or one that runs backwards, bounds no piece of a curve.
    const KvgInterval& range = read.GetInterval();
    // The finite tests are needed besides the comparison, since a comparison with NaN is false and
    // would let it through. An empty range passes: [2, 2] is accepted, [3, 2] is refused.
    if (!std::isfinite(range.min) || !std::isfinite(range.max) || range.max < range.min)
        return KV_READ_FAIL(reader);
    return true;
}

[[nodiscard]] bool InstallCurveMapping(KvgDeserialization& reader, KvgCurve& curve, const KvgParam1d& read,
                                       std::uint32_t kind, double periodStart, double period) {
    KvgParam1d* made = nullptr;
    const KvStatus status = MakeParam1dOfKind(read, kind, periodStart, period, &made);
    // Takes ownership before the status is looked at, so the made mapping is freed on every return
    // path.
    std::unique_ptr<KvgParam1d> mapping(made);
    // A mapping with a = 0 or a non-finite coefficient would divide by zero in every inverse.
    if (status != kKvOk || !mapping)
        return KV_READ_FAIL(reader);
    if (curve.SetParam1d(*mapping) != kKvOk)
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    return true;
}

[[nodiscard]] bool ReadCurveMapping(KvgDeserialization& reader, KvgCurve& curve, std::uint32_t kind) {
    KvgParam1d read;
    // Installs only after a successful read, with period start and period left at 0.0. A caller
    // that has values for them calls the two steps itself and can read further fields in between.
    return ReadCurveParameterisation(reader, read) && InstallCurveMapping(reader, curve, read, kind);
}

[[nodiscard]] bool InstallSurfaceMapping(KvgDeserialization& reader, KvgSurface& surface, std::uint32_t uKind,
                                         const KvgCurve* uCurve, double uPeriodStart, std::uint32_t vKind,
                                         const KvgCurve* vCurve, double vPeriodStart, const KvgSurface* sourceSurface) {
    // Works on the mapping already held by the surface and gives back only a status; the curves
    // and the source surface are passed on as they come, and the latter is null by default.
    if (MakeSurfaceParam2d(surface.GetParam2d(), uKind, uCurve, uPeriodStart, vKind, vCurve, vPeriodStart,
                           sourceSurface) != kKvOk)
        return KV_READ_FAIL(reader);
    return true;
}

[[nodiscard]] bool EndGeometryRecord(KvgDeserialization& reader, std::uint32_t code) {
    // The failure is recorded only when the schema hook fails, as || skips the right side after a
    // success.
    return reader.ReadSchemaExtension(code) || KV_READ_FAIL(reader);
}
