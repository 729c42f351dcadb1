// Readers of the recurring geometry base types (vectors, boxes, intervals, transformations, knot vectors,
// control points) and of the kernel additional-data records.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgAdditionalData;
class KvgAdditionalDataBaseTypes;
class KvgDeserialization;
class KvgTransform;

// Every reader answers true on success; on failure it reports to the kernel error report and the stream's
// status tells the cause. Fields read before a failure stay in the output.
[[nodiscard]] bool ReadVector2d(KvgDeserialization& reader, KvgVector2d& out);
[[nodiscard]] bool ReadVector3d(KvgDeserialization& reader, KvgVector3d& out);
// Minimum (u, v), then maximum (u, v).
[[nodiscard]] bool ReadBox2d(KvgDeserialization& reader, KvgBox2d& out);
// Minimum corner, then maximum corner.
[[nodiscard]] bool ReadBox3d(KvgDeserialization& reader, KvBoundingBox& out);
[[nodiscard]] bool ReadInterval(KvgDeserialization& reader, KvgInterval& out);
// A Double that sizes a shape (a radius, a focal value, an offset): one at infinity or NaN fails as corrupted.
[[nodiscard]] bool ReadFiniteDouble(KvgDeserialization& reader, double& out);
// A length that must be positive (a radius): a double that is finite and above 0, else the read fails.
[[nodiscard]] bool ReadPositiveLength(KvgDeserialization& reader, double& out);

// The axes of files older than 6300 (origin, first direction, second direction) as the transform's placement:
// X the first direction, Z = X x Y, both normalised; the scale factors stay.
[[nodiscard]] bool ReadAxesAsTransform(KvgDeserialization& reader, KvgTransform& transform);
// The cartesian transformation record of files from version 6300: a behaviour Character, then the origin (bit
// 0x01), the X and Y directions (bit 0x02), both as Vector3d or, in 2D form, Vector2d with z = 0, and the scale
// Double (bit 0x08). The frame is set from the axes when bit 0x01 or 0x02 is given; the scale factors become
// (s, s, s), the last negated under the mirror bit 0x04. Bit 0x10 (non-uniform scale) fails before any vector.
[[nodiscard]] bool ReadCartesianTransformation(KvgDeserialization& reader, KvgTransform& transform, bool is3d);
// A new transform (identity, scale 1) read as axes before version 6300, else as the cartesian transformation
// record. On success the caller owns *out; on failure *out is null and nothing is left behind.
[[nodiscard]] bool ReadTransform(KvgDeserialization& reader, KvgTransform*& out, bool is3d = true);

// n knot values folded into distinct knots and their multiplicities (equal successive doubles add one to the
// last knot's multiplicity).
[[nodiscard]] bool ReadKnotVector(KvgDeserialization& reader, std::uint32_t n, KvgArrayOfDouble& knots,
                                  KvgArrayOfUInt& multiplicities);
// n points of x, y (and z when 3D), each followed by its weight when weights are asked for: the file holds
// weighted coordinates, memory the Cartesian point. A weight of 0 (or -0) fails the read.
[[nodiscard]] bool ReadControlPoints(KvgDeserialization& reader, std::uint32_t n, KvgArrayOfVector3d& points,
                                     KvgArrayOfDouble* weights, bool is3d);

// The header of every additional-data record: UnsignedInteger type id, then the Integer copy mode (the copy
// flag is set unless the mode is 2: the record then stays with its owner); the record is marked as read from a
// file.
[[nodiscard]] bool ReadAdditionalDataHeader(KvgAdditionalData& record, KvgDeserialization& reader);
// The base-types record: the header, then counted lists of Integers, Doubles and Characters into its three arrays.
[[nodiscard]] bool ReadAdditionalDataBaseTypes(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader);
// Additional-data records after their header: one Integer, or a point of three Doubles, or nothing.
[[nodiscard]] bool ReadAdditionalDataInteger(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader);
[[nodiscard]] bool ReadAdditionalDataPoint(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader);
[[nodiscard]] bool ReadAdditionalDataHeaderOnly(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader);
