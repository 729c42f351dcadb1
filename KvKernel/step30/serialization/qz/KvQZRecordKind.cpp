/*
 * Turns the few bits in front of a record into its kind by using the code read as an index into
 * one of two tables. The order of the table entries is therefore part of the stream format and
 * must not change. On failure the caller's kind stays untouched.
 */
#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

namespace {

// Curve codes 0 to 5; the code 3 + 3 has no kind.
constexpr std::uint32_t kCurveKinds[] = {kKvQZLineKind,          kKvQZCircleKind,         kKvQZHermiteCurveKind,
                                         kKvQZReservedCurveKind, kKvQZCompositeCurveKind, kKvQZReservedCurveKind2};

// Face codes 0 to 15.
constexpr std::uint32_t kFaceKinds[16] = {
    kKvQZEndOfLoopKind, kKvQZEndOfFaceKind,         kKvQZIsoPlaneKind,       kKvQZIsoCylinderKind,
    kKvQZIsoTorusKind,  kKvQZIsoSphereKind,         kKvQZIsoConeKind,        kKvQZIsoBSplineSurfaceKind,
    kKvQZAnaPlaneKind,  kKvQZAnaCylinderKind,       kKvQZAnaTorusKind,       kKvQZAnaSphereKind,
    kKvQZAnaConeKind,   kKvQZAnaBSplineSurfaceKind, kKvQZAnaGenericFaceKind, kKvQZReservedFaceKind,
};

} // namespace

bool ReadQZRecordKind(KvQZDeserialization& qz, std::uint32_t& kind) {
    std::uint32_t curve = 0;
    if (!qz.ReadUnsignedBits(1, curve))
        return false;
    std::uint32_t code = 0;
    if (curve) {
        if (!qz.ReadUnsignedBits(2, code))
            return false;
        if (code == 3) {
            std::uint32_t extension = 0;
            if (!qz.ReadUnsignedBits(2, extension))
                return false;
            // An extension of 1 gives code 4, the composite curve, and an extension of 0 gives the
            // reserved code 3.
            code += extension;
        }
        // Only 3 + 3 = 6 gets past the six entries.
        if (code >= sizeof kCurveKinds / sizeof kCurveKinds[0])
            return KV_READ_FAIL(*qz.GetDeserialization(), kKvReadCorrupted);
        kind = kCurveKinds[code];
        return true;
    }
    if (!qz.ReadUnsignedBits(4, code))
        return false;
    // Four bits give 0 to 15 and the table has sixteen entries, so no range check is needed.
    kind = kFaceKinds[code];
    return true;
}
