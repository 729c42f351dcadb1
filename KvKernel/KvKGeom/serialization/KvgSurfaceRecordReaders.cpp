/*
 * Turns PRC surface records into filled surface objects, with one reader per record type and a
 * table that lists them by code. Each reader takes the surface head first, then the fields of its
 * class in stream order, and on success ends with EndGeometryRecord under its own type code.
 * Curves and base surfaces are read before the parameter mappings that take them as arguments. A
 * failed read stops the record at once and can leave the surface partly filled, because many
 * fields go straight into it. The profile analysis, curve fits and flattening have their results
 * dropped, so they do not decide whether a record is accepted.
 */
#include "KvKernel/KvKGeom/serialization/KvgSurfaceRecordReaders.h"

#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"
#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgRuledSurface.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurfFromCurves.h"
#include "KvKernel/KvKGeom/KvgSurfOfExtrusion.h"
#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransfoSurface.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgArrayReading.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"

#include <cmath>
#include <memory>

namespace {

// From this version on, a type 78 record carries three booleans after the spine; an older record
// goes from the spine straight to the radii.
constexpr std::uint32_t kFlagsVersion = 7054;
constexpr std::uint32_t kFaceTagType = 110;

// The cast is unchecked, so the field must have been filled by ReadCurveOrReference. An empty
// handle gives null, and the pointer is only borrowed from the handle.
const KvgCurve* AsCurve(const KvgGeometryHandle& field) {
    return static_cast<const KvgCurve*>(field.object.Get());
}

[[nodiscard]] bool PlainMappings(KvgDeserialization& reader, KvgSurface& surface) {
    return InstallSurfaceMapping(reader, surface, kKvgPlainMapping, nullptr, 0.0, kKvgPlainMapping, nullptr, 0.0);
}

// The u mapping is in radians from 0 for every caller; only v varies. A cylinder passes a plain v,
// a sphere radians from -pi/2, and a surface of revolution a plain v together with its profile
// curve.
[[nodiscard]] bool RadianMappings(KvgDeserialization& reader, KvgSurface& surface, std::uint32_t vKind,
                                  double vPeriodStart, const KvgCurve* vCurve = nullptr) {
    return InstallSurfaceMapping(reader, surface, kKvgRadianMapping, nullptr, 0.0, vKind, vCurve, vPeriodStart);
}

// Reads the sizes first, since each array's length comes from them, and calls Build only when all
// arrays are complete. Two more fields follow the arrays in the record.
[[nodiscard]] bool ReadBSplineSurface(KvgDeserialization& reader, KvgBSplineSurface& surface) {
    // A false from ReadSurfaceHead is passed on as it is, like one from ReadFiniteDouble,
    // ReadPositiveLength or the mapping helpers. Other failing steps go through KV_READ_FAIL, with
    // kKvReadStatusKept where a composed read helper is among the calls.
    if (!ReadSurfaceHead(reader, surface))
        return false;
    std::uint8_t rational = 0;
    // In record order: the degrees in u and v, the last pole indices in u and v, the last knot
    // indices in u and v.
    std::uint32_t values[6] = {};
    if (!reader.ReadBoolean(rational))
        return KV_READ_FAIL(reader);
    for (std::uint32_t& value : values)
        if (!reader.ReadUnsignedInteger(value))
            return KV_READ_FAIL(reader);
    const std::uint32_t degreeU = values[0];
    const std::uint32_t degreeV = values[1];
    // Counts come as last indices; their product is taken in 64 bits so that no count wraps.
    const std::uint64_t polesU = std::uint64_t(values[2]) + 1;
    const std::uint64_t polesV = std::uint64_t(values[3]) + 1;
    // A last knot index of 0xFFFFFFFF becomes 2^32 here, not 0, and fails the range test before
    // the cast to 32 bits.
    const std::uint64_t knotsU = std::uint64_t(values[4]) + 1;
    const std::uint64_t knotsV = std::uint64_t(values[5]) + 1;
    const std::uint64_t poles = polesU * polesV;
    if (poles > 0xFFFFFFFFu || knotsU > 0xFFFFFFFFu || knotsV > 0xFFFFFFFFu)
        return KV_READ_FAIL(reader);
    KvgArrayOfVector3d points;
    KvgArrayOfDouble weights;
    KvgArrayOfDouble uKnots;
    KvgArrayOfDouble vKnots;
    KvgArrayOfUInt uMults;
    KvgArrayOfUInt vMults;
    // The record fixes this order: control points, with weights only for a rational surface, then
    // the u knots, then the v knots. Each knot vector comes back as two arrays, values and
    // multiplicities.
    if (!ReadControlPoints(reader, static_cast<std::uint32_t>(poles), points, rational ? &weights : nullptr, true) ||
        !ReadKnotVector(reader, static_cast<std::uint32_t>(knotsU), uKnots, uMults) ||
        !ReadKnotVector(reader, static_cast<std::uint32_t>(knotsV), vKnots, vMults))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    const bool periodic = false;
    if (surface.Build(points, rational ? &weights : nullptr, uKnots, vKnots, uMults, vMults, degreeU, degreeV,
                      &periodic, &periodic) != kKvOk)
        return KV_READ_FAIL(reader);
    // Read only to move the stream past these two fields; the surface does not receive them.
    std::uint32_t knotType = 0;
    std::uint32_t form = 0;
    if (!reader.ReadUnsignedInteger(knotType) || !reader.ReadUnsignedInteger(form))
        return KV_READ_FAIL(reader);
    return EndGeometryRecord(reader, 80);
}

// Radius and half-angle are read before the mapping step, whereas the cylinder, sphere and torus
// install their mappings first. Both steps take the same reader, so their order matters.
[[nodiscard]] bool ReadCone(KvgDeserialization& reader, KvgCone& surface) {
    double radius = 0.0;
    double halfAngle = 0.0;
    if (!ReadSurfaceHead(reader, surface))
        return false;
    if (!ReadFiniteDouble(reader, radius) || !ReadFiniteDouble(reader, halfAngle))
        return false;
    if (!RadianMappings(reader, surface, kKvgPlainMapping, 0.0))
        return false;
    // A half-angle whose sine is nearly 0 puts the apex at infinity.
    if (surface.SetDefinition(radius, halfAngle) != kKvOk)
        return KV_READ_FAIL(reader);
    return EndGeometryRecord(reader, 81);
}

[[nodiscard]] bool ReadCylinder(KvgDeserialization& reader, KvgCylinder& surface) {
    double radius = 0.0;
    if (!ReadSurfaceHead(reader, surface) || !RadianMappings(reader, surface, kKvgPlainMapping, 0.0))
        return false;
    if (!ReadPositiveLength(reader, radius))
        return false;
    surface.SetRadius(radius);
    return EndGeometryRecord(reader, 82);
}

[[nodiscard]] bool ReadSphere(KvgDeserialization& reader, KvgSphere& surface) {
    double radius = 0.0;
    // Both directions are angles. Here v starts at -pi/2, about -1.5708, as a latitude does, while
    // the torus starts v at 0.
    if (!ReadSurfaceHead(reader, surface) || !RadianMappings(reader, surface, kKvgRadianMapping, -M_PI / 2.0))
        return false;
    if (!ReadPositiveLength(reader, radius))
        return false;
    surface.SetRadius(radius);
    return EndGeometryRecord(reader, 88);
}

[[nodiscard]] bool ReadTorus(KvgDeserialization& reader, KvgTorus& surface) {
    double major = 0.0;
    double minor = 0.0;
    if (!ReadSurfaceHead(reader, surface) || !RadianMappings(reader, surface, kKvgRadianMapping, 0.0))
        return false;
    // The tube needs a radius; the major one may be 0 or below it (spindle and apple tori).
    if (!ReadFiniteDouble(reader, major) || !ReadPositiveLength(reader, minor))
        return false;
    surface.SetRadii(major, minor);
    return EndGeometryRecord(reader, 92);
}

// Builds its parameter mapping from fields it reads itself, a 2D domain and four coefficients,
// instead of calling InstallSurfaceMapping.
[[nodiscard]] bool ReadPlane(KvgDeserialization& reader, KvgPlane& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    KvgTransform* read = nullptr;
    if (!ReadTransform(reader, read, true))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The surface gets the pointer before the next read, so a later failure returns with the
    // transform already handed over; nothing here deletes it.
    surface.AdoptTransform(read);
    KvgBox2d domain;
    double aU = 0.0;
    double aV = 0.0;
    double bU = 0.0;
    double bV = 0.0;
    if (!ReadBox2d(reader, domain) || !reader.ReadDouble(aU) || !reader.ReadDouble(aV) || !reader.ReadDouble(bU) ||
        !reader.ReadDouble(bV))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // A zero or non-finite coefficient would divide by zero in every inverse mapping.
    if (aU == 0.0 || aV == 0.0 || !std::isfinite(aU) || !std::isfinite(aV) || !std::isfinite(bU) || !std::isfinite(bV))
        return KV_READ_FAIL(reader);
    const KvgParam1d u(domain.GetURange(), aU, bU);
    const KvgParam1d v(domain.GetVRange(), aV, bV);
    if (surface.GetParam2d().SetParams(u, v) != kKvOk)
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    return EndGeometryRecord(reader, 86);
}

[[nodiscard]] bool ReadRuledSurface(KvgDeserialization& reader, KvgRuledSurface& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    // The first curve precedes the second in the record. Swapping the calls would exchange the two
    // curves without any read failing.
    if (!ReadCurveOrReference(reader, surface.firstCurve) || !ReadCurveOrReference(reader, surface.secondCurve))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return PlainMappings(reader, surface) && EndGeometryRecord(reader, 87);
}

[[nodiscard]] bool ReadSurfOfExtrusion(KvgDeserialization& reader, KvgSurfOfExtrusion& surface) {
    KvgVector3d direction;
    if (!ReadSurfaceHead(reader, surface))
        return false;
    if (!ReadVector3d(reader, direction))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // A direction that cannot be normalized does not fail the record: the surface gets the zero
    // vector and reading goes on, so users of the direction must allow for it.
    if (!NormalizeVector3d(direction, surface.direction, nullptr, 1e-24))
        surface.direction = KvgVector3d{0.0, 0.0, 0.0};
    if (!ReadCurveOrReference(reader, surface.basisCurve))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The u direction follows the basis curve, so its mapping takes that curve, which has to be
    // read first. The v direction is plain and needs no curve.
    return InstallSurfaceMapping(reader, surface, kKvgPeriodicMapping, AsCurve(surface.basisCurve), 0.0,
                                 kKvgPlainMapping, nullptr, 0.0) &&
           EndGeometryRecord(reader, 90);
}

// The steps build on each other: the profile is read before the v mapping takes it, and
// AnalyzeProfile runs when tolerance, axis and profile are all in place.
[[nodiscard]] bool ReadSurfOfRevolution(KvgDeserialization& reader, KvgSurfOfRevolution& surface) {
    double tolerance = 0.0;
    if (!ReadSurfaceHead(reader, surface))
        return false;
    if (!reader.ReadDouble(tolerance))
        return KV_READ_FAIL(reader);
    surface.SetTolerance(tolerance);
    KvgTransform axis;
    if (!ReadAxesAsTransform(reader, axis))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    surface.SetAxis(axis);
    // Holds the profile for the rest of the reader, since plain pointers to it go to SetProfile
    // and to the v mapping.
    KvgGeometryHandle profile;
    if (!ReadCurveOrReference(reader, profile))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    surface.SetProfile(static_cast<KvgCurve*>(profile.object.Get()));
    if (!RadianMappings(reader, surface, kKvgPlainMapping, 0.0, AsCurve(profile)))
        return false;
    static_cast<void>(surface.AnalyzeProfile()); // the analysis does not decide the record
    return EndGeometryRecord(reader, 89);
}

[[nodiscard]] bool ReadSurfFromCurves(KvgDeserialization& reader, KvgSurfFromCurves& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    if (!ReadVector3d(reader, surface.origin))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!ReadCurveOrReference(reader, surface.uCurve) || !ReadCurveOrReference(reader, surface.vCurve))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return InstallSurfaceMapping(reader, surface, kKvgPeriodicMapping, AsCurve(surface.uCurve), 0.0, kKvgPlainMapping,
                                 nullptr, 0.0) &&
           EndGeometryRecord(reader, 91);
}

[[nodiscard]] bool ReadOffsetSurface(KvgDeserialization& reader, KvgOffsetSurface& surface) {
    double distance = 0.0;
    if (!ReadSurfaceHead(reader, surface))
        return false;
    // The base is read into the surface's own handle and has to be there before the mapping step,
    // which takes it as its last argument.
    if (!ReadSurfaceOrReference(reader, surface.GetBaseHandle()))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!ReadFiniteDouble(reader, distance))
        return false;
    const auto* base = static_cast<const KvgSurface*>(surface.GetBase().object.Get());
    if (!InstallSurfaceMapping(reader, surface, kKvgPeriodicMapping, nullptr, 0.0, kKvgPeriodicMapping, nullptr, 0.0,
                               base))
        return false;
    // The distance goes to the flattened distance too; the flattening starts from the base itself.
    surface.SetDistance(distance);
    static_cast<void>(surface.Flatten()); // the flattening does not decide the record
    surface.DetectDegenerateBoundaries();
    return EndGeometryRecord(reader, 84);
}

[[nodiscard]] bool ReadCylindricalSurface(KvgDeserialization& reader, KvgCylindricalSurface& surface) {
    double tolerance = 0.0;
    if (!ReadSurfaceHead(reader, surface))
        return false;
    if (!ReadSurfaceOrReference(reader, surface.baseSurface))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Read to keep the stream in step; the value is not passed to the surface.
    if (!reader.ReadDouble(tolerance))
        return KV_READ_FAIL(reader);
    return PlainMappings(reader, surface) && EndGeometryRecord(reader, 83);
}

[[nodiscard]] bool ReadTransfoSurface(KvgDeserialization& reader, KvgTransfoSurface& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    if (!ReadSurfaceOrReference(reader, surface.baseSurface) || !ReadMathFunction3dField(reader, surface.function))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return PlainMappings(reader, surface) && EndGeometryRecord(reader, 93);
}

[[nodiscard]] bool ReadBlendProeNeu(KvgDeserialization& reader, KvgBlendProeNeu& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    // The file gives the centre curve first, then the origin curve, then the tangent curve.
    if (!ReadCurveOrReference(reader, surface.centreCurve) || !ReadCurveOrReference(reader, surface.originCurve) ||
        !ReadCurveOrReference(reader, surface.tangentCurve))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The centre curve goes to the v mapping, so it must be read by now; u is in radians from 0.
    return RadianMappings(reader, surface, kKvgPlainMapping, 0.0, AsCurve(surface.centreCurve)) &&
           EndGeometryRecord(reader, 77);
}

// Exactly one of a side's support surface and boundary curve.
bool IsOneSided(const KvgGeometryHandle& support, const KvgGeometryHandle& boundary) {
    // A support surface alone or a boundary curve alone gives true; both or neither gives false,
    // which fails the blend record.
    return (support.object.Get() != nullptr) != (boundary.object.Get() != nullptr);
}

// Collects the sides, spine, radii and optional flags, then hands supports, spine and radii to
// SetDefinition. Each side is tested as soon as its pair has been read, so a bad first side fails
// before the second is touched.
[[nodiscard]] bool ReadBlendXt(KvgDeserialization& reader, KvgBlendXt& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    KvgGeometryHandle boundary[2];
    if (!ReadSurfaceOrReference(reader, surface.supportSurface[0]) || !ReadCurveOrReference(reader, boundary[0]))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!IsOneSided(surface.supportSurface[0], boundary[0]))
        return KV_READ_FAIL(reader);
    if (!ReadSurfaceOrReference(reader, surface.supportSurface[1]) || !ReadCurveOrReference(reader, boundary[1]))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!IsOneSided(surface.supportSurface[1], boundary[1]))
        return KV_READ_FAIL(reader);
    if (!ReadCurveOrReference(reader, surface.spine))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Without the flags the radii keep the sign they have in the record, and fileFlag keeps the
    // values it had before this reader.
    const bool withFlags = reader.GetVersion() >= kFlagsVersion;
    if (withFlags) {
        // Bytes 1, 0, 1 give fileFlag[2] = false, fileFlag[0] = true and fileFlag[1] = false.
        std::uint8_t read[3] = {};
        for (std::uint8_t& flag : read)
            if (!reader.ReadBoolean(flag))
                return KV_READ_FAIL(reader);
        // Stored inverted, in the order third byte, first, second.
        surface.fileFlag[2] = read[0] == 0;
        surface.fileFlag[0] = read[1] == 0;
        surface.fileFlag[1] = read[2] == 0;
    }
    double radius[2] = {};
    if (!ReadFiniteDouble(reader, radius[0]) || !ReadFiniteDouble(reader, radius[1]))
        return false;
    // A set flag negates the radius of its side: with fileFlag[0] set and fileFlag[1] clear, radii
    // 2.5 and 4 become -2.5 and 4. fileFlag[2] plays no part here.
    for (int side = 0; side < 2; ++side)
        if (withFlags && surface.fileFlag[side])
            radius[side] = -radius[side];
    if (!ReadSurfaceOrReference(reader, surface.fileSurface[0]) ||
        !ReadSurfaceOrReference(reader, surface.fileSurface[1]))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    std::uint8_t kind = 0;
    if (!reader.ReadCharacter(kind))
        return KV_READ_FAIL(reader);
    // Kind 1 leaves the object a KvgBlendXt but tags it with the class id of KvgBlendXtLineairV;
    // other kinds add nothing. The tag is handed to the surface and not freed here.
    if (kind == 1) {
        auto* mark = new KvgAdditionalDataBaseTypes(kFaceTagType, false);
        mark->GetIntegers().Append(static_cast<std::int32_t>(KvgBlendXtLineairV::kClassId));
        surface.AddAdditionalData(mark);
    }
    // What follows the fields does not fail the record: the definition keeps the read mapping.
    static_cast<void>(surface.SetDefinition(static_cast<KvgSurface*>(surface.supportSurface[0].object.Get()),
                                            static_cast<KvgSurface*>(surface.supportSurface[1].object.Get()),
                                            static_cast<KvgCurve*>(surface.spine.object.Get()), &radius[0], &radius[1],
                                            true, false));
    // A side with a support surface has an empty boundary handle, by the IsOneSided test, and is
    // skipped. This runs after SetDefinition, and a failure does not fail the record.
    for (int side = 0; side < 2; ++side)
        if (boundary[side].object)
            static_cast<void>(surface.SetBoundaryCurve(side, boundary[side]));
    return EndGeometryRecord(reader, 78);
}

// The right side of || runs only when the values could not be read, so a failure is reported here
// and the caller can return a plain false.
[[nodiscard]] bool ReadIntegerArray(KvgDeserialization& reader, std::uint64_t n, KvgArrayOfInt& out) {
    return ReadCountedValues(reader, n, 2, out,
                             [](KvgDeserialization& r, std::int32_t& v) { return r.ReadInteger(v); }) ||
           KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadDoubleArray(KvgDeserialization& reader, std::uint64_t n, KvgArrayOfDouble& out) {
    return ReadCountedValues(reader, n, 2, out, [](KvgDeserialization& r, double& v) { return r.ReadDouble(v); }) ||
           KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadVectorArray(KvgDeserialization& reader, std::uint64_t n, KvgArrayOfVector3d& out) {
    return ReadCountedValues(reader, n, 6, out,
                             [](KvgDeserialization& r, KvgVector3d& v) { return ReadVector3d(r, v); }) ||
           KV_READ_FAIL(reader, kKvReadStatusKept);
}

// The section count sizes the main arrays: three points and one angle per section, given first as
// values, then as first derivatives, then as second derivatives.
[[nodiscard]] bool ReadGenericFillet(KvgDeserialization& reader, KvgGenericFilletCatia& surface) {
    if (!ReadSurfaceHead(reader, surface))
        return false;
    std::int32_t n = 0;
    // A negative count has no sections to read.
    if (!reader.ReadInteger(n) || n < 0)
        return KV_READ_FAIL(reader);
    surface.sectionCount = static_cast<std::uint32_t>(n);
    const std::uint64_t sections = std::uint64_t(n);
    // 4 sections need 12 points. The largest count, 2147483647, needs 6442450941, more than 32
    // bits hold, hence the 64-bit product.
    const std::uint64_t points = 3 * sections;
    if (!ReadDoubleArray(reader, sections, surface.sectionParameters) ||
        !ReadIntegerArray(reader, sections, surface.sectionIntegers) ||
        !ReadVectorArray(reader, points, surface.sectionPoints) || !ReadDoubleArray(reader, sections, surface.angles) ||
        !ReadVectorArray(reader, points, surface.sectionFirstDerivatives) ||
        !ReadDoubleArray(reader, sections, surface.angleFirstDerivatives) ||
        !ReadVectorArray(reader, points, surface.sectionSecondDerivatives) ||
        !ReadDoubleArray(reader, sections, surface.angleSecondDerivatives))
        return false;
    if (!reader.ReadDouble(surface.sectionExtent) || !reader.ReadDouble(surface.values[0]) ||
        !reader.ReadDouble(surface.values[1]))
        return KV_READ_FAIL(reader);
    // The size of the member array sets how many integers are read, so resizing it, or flags
    // below, changes the record layout this reader expects.
    for (std::int32_t& value : surface.integers)
        if (!reader.ReadInteger(value))
            return KV_READ_FAIL(reader);
    if (!reader.ReadInteger(surface.orientationSign))
        return KV_READ_FAIL(reader);
    for (std::uint8_t& flag : surface.flags)
        if (!reader.ReadCharacter(flag))
            return KV_READ_FAIL(reader);
    std::uint32_t m = 0;
    if (!reader.ReadUnsignedInteger(m) || !ReadDoubleArray(reader, m, surface.extraValues))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!PlainMappings(reader, surface))
        return false;
    // The fits need two sections or more; the record stands without them.
    static_cast<void>(surface.BuildCurves());
    return EndGeometryRecord(reader, 79);
}

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A code here must match the one its reader passes to EndGeometryRecord: 80 stands in both places
// for the B-spline surface. The codes run from 77 to 93 without 85.
const std::vector<KvgGeometryReaderEntry>& SurfaceRecordReaders() {
    static const std::vector<KvgGeometryReaderEntry> readers = {
        GeometryEntry<KvgBlendProeNeu, ReadBlendProeNeu>(77),
        GeometryEntry<KvgBlendXt, ReadBlendXt>(78),
        GeometryEntry<KvgGenericFilletCatia, ReadGenericFillet>(79),
        GeometryEntry<KvgBSplineSurface, ReadBSplineSurface>(80),
        GeometryEntry<KvgCone, ReadCone>(81),
        GeometryEntry<KvgCylinder, ReadCylinder>(82),
        GeometryEntry<KvgCylindricalSurface, ReadCylindricalSurface>(83),
        GeometryEntry<KvgOffsetSurface, ReadOffsetSurface>(84),
        GeometryEntry<KvgPlane, ReadPlane>(86),
        GeometryEntry<KvgRuledSurface, ReadRuledSurface>(87),
        GeometryEntry<KvgSphere, ReadSphere>(88),
        GeometryEntry<KvgSurfOfRevolution, ReadSurfOfRevolution>(89),
        GeometryEntry<KvgSurfOfExtrusion, ReadSurfOfExtrusion>(90),
        GeometryEntry<KvgSurfFromCurves, ReadSurfFromCurves>(91),
        GeometryEntry<KvgTorus, ReadTorus>(92),
        GeometryEntry<KvgTransfoSurface, ReadTransfoSurface>(93),
    };
    return readers;
}
