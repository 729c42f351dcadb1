// The record kind that announces each record of a compressed body: the class id of the record to create, or an
// escape or reserved kind that has no class.
#pragma once

#include <cstdint>

class KvQZDeserialization;

enum KvQZRecordKind : std::uint32_t {
    kKvQZLineKind = 1001101,
    kKvQZCircleKind = 1001102,
    kKvQZReservedCurveKind = 1001103, // no class
    kKvQZHermiteCurveKind = 1001104,
    kKvQZCompositeCurveKind = 1001105,
    kKvQZReservedCurveKind2 = 1001106, // no class
    kKvQZIsoPlaneKind = 1001111,
    kKvQZIsoCylinderKind = 1001112,
    kKvQZIsoTorusKind = 1001113,
    kKvQZIsoSphereKind = 1001114,
    kKvQZIsoConeKind = 1001115,
    kKvQZIsoBSplineSurfaceKind = 1001119,
    kKvQZAnaPlaneKind = 1001121,
    kKvQZAnaCylinderKind = 1001122,
    kKvQZAnaTorusKind = 1001123,
    kKvQZAnaSphereKind = 1001124,
    kKvQZAnaConeKind = 1001125,
    kKvQZAnaBSplineSurfaceKind = 1001129,
    kKvQZReservedFaceKind = 1001130, // no class
    kKvQZAnaGenericFaceKind = 1001131,
    kKvQZEndOfLoopKind = 1001148,
    kKvQZEndOfFaceKind = 1001149,
};

// An announce bit (1 curve, 0 face or escape), then a 2-bit curve code extended by 2 more bits when it is 3, or a
// 4-bit face code. The curve code 3 + 3 fails; the classless kinds read successfully and fail whoever must create
// a record from them.
[[nodiscard]] bool ReadQZRecordKind(KvQZDeserialization& qz, std::uint32_t& kind);
