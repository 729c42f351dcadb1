/*
 * Reads small geometric values, frames, knot vectors, control points and additional-data records
 * from the bit stream, the larger readers being built from the smaller ones. A count from outside
 * goes through CheckArrayCount before its values are read, and ReserveInSteps then grows the array
 * as they arrive. The vector, box and interval readers pass on whatever doubles they get;
 * finiteness is tested in ReadFiniteDouble, ReadPositiveLength, ReadKnotVector and
 * ReadControlPoints.
 */
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"

#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgArrayReading.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"

#include <cmath>
#include <memory>

[[nodiscard]] bool ReadVector2d(KvgDeserialization& reader, KvgVector2d& out) {
    if (!reader.ReadDouble(out.x) || !reader.ReadDouble(out.y))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

[[nodiscard]] bool ReadVector3d(KvgDeserialization& reader, KvgVector3d& out) {
    if (!reader.ReadDouble(out.x) || !reader.ReadDouble(out.y) || !reader.ReadDouble(out.z))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

[[nodiscard]] bool ReadBox2d(KvgDeserialization& reader, KvgBox2d& out) {
    if (!reader.ReadDouble(out.uMin) || !reader.ReadDouble(out.vMin) || !reader.ReadDouble(out.uMax) ||
        !reader.ReadDouble(out.vMax))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

[[nodiscard]] bool ReadBox3d(KvgDeserialization& reader, KvBoundingBox& out) {
    if (!ReadVector3d(reader, out.min) || !ReadVector3d(reader, out.max))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

[[nodiscard]] bool ReadInterval(KvgDeserialization& reader, KvgInterval& out) {
    if (!reader.ReadDouble(out.min) || !reader.ReadDouble(out.max))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

// The value is read straight into out before it is tested, so a rejected infinity or NaN can
// remain there; callers must not use out after false.
[[nodiscard]] bool ReadFiniteDouble(KvgDeserialization& reader, double& out) {
    return (reader.ReadDouble(out) && std::isfinite(out)) || KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadPositiveLength(KvgDeserialization& reader, double& out) {
    return (reader.ReadDouble(out) && std::isfinite(out) && out > 0.0) || KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadAxesAsTransform(KvgDeserialization& reader, KvgTransform& transform) {
    // All three vectors are read before the transform is touched, so a failed read leaves it as it
    // was.
    KvgVector3d origin, first, second;
    if (!ReadVector3d(reader, origin) || !ReadVector3d(reader, first) || !ReadVector3d(reader, second))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Degenerate axes keep what the placement could take; the record itself was read.
    (void)transform.SetFromAxes(origin, first, second, false); // a frame not built keeps what was set
    return true;
}

// The parts follow in the order of the tests below. Behaviour 0x0D, for example, reads an origin
// and a scale but no directions; with a scale of 2 the factors become (2, 2, -2).
[[nodiscard]] bool ReadCartesianTransformation(KvgDeserialization& reader, KvgTransform& transform, bool is3d) {
    std::uint8_t behaviour = 0;
    if (!reader.ReadCharacter(behaviour))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The stream itself has not failed here, so the cause is recorded first and the report then
    // keeps it.
    if (behaviour & 0x10) {
        reader.SetStatusOnce(1);
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    auto readVector = [&](KvgVector3d& out) {
        if (is3d)
            return ReadVector3d(reader, out);
        KvgVector2d flat;
        if (!ReadVector2d(reader, flat))
            return false;
        out = KvgVector3d{flat.x, flat.y, 0.0};
        return true;
    };
    // These defaults serve for the parts whose bit is clear: bit 0x01 alone moves the origin and
    // keeps the unit axes, bit 0x02 alone sets the directions at a zero origin.
    KvgVector3d origin{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    if ((behaviour & 0x01) && !readVector(origin))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if ((behaviour & 0x02) && (!readVector(x) || !readVector(y)))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (behaviour & 0x03)
        (void)transform.SetFromAxes(origin, x, y, false); // a frame not built keeps what was set
    double scale = 1.0;
    if ((behaviour & 0x08) && !reader.ReadDouble(scale))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Reached by every accepted record: without bit 0x08 the factors become 1, with the last one
    // -1 under the mirror bit, whatever the transform held before.
    transform.SetScale(KvgVector3d{scale, scale, (behaviour & 0x04) ? -scale : scale});
    return true;
}

[[nodiscard]] bool ReadTransform(KvgDeserialization& reader, KvgTransform*& out, bool is3d) {
    out = nullptr;
    std::unique_ptr<KvgTransform> transform(new KvgTransform);
    // The older form takes no notice of is3d; it reads three 3D vectors in either case.
    const bool ok = reader.GetVersion() < kVersionTypeCodes ? ReadAxesAsTransform(reader, *transform)
                                                            : ReadCartesianTransformation(reader, *transform, is3d);
    if (!ok)
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Ownership leaves the unique pointer only here, so every earlier return frees the transform.
    out = transform.release();
    return true;
}

// Folds runs of equal neighbours while reading. The values 0 0 0 1 2 2 2 with n = 7 give knots 0 1
// 2 and multiplicities 3 1 3, whose sum is n again. Multiplicities are derived and take no bits in
// the stream, hence the 0 in their count check. Ascending order is not tested here.
[[nodiscard]] bool ReadKnotVector(KvgDeserialization& reader, std::uint32_t n, KvgArrayOfDouble& knots,
                                  KvgArrayOfUInt& multiplicities) {
    knots.Resize(0);
    multiplicities.Resize(0);
    // A double takes at least two bits.
    if (!CheckArrayCount(reader, knots, n, 2) || !CheckArrayCount(reader, multiplicities, n, 0))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    for (std::uint32_t i = 0; i < n; ++i) {
        double value = 0;
        if (!reader.ReadDouble(value))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // A knot at infinity or NaN orders nothing.
        if (!std::isfinite(value))
            return KV_READ_FAIL(reader);
        const std::uint32_t last = knots.GetCount();
        // The comparison is exact and looks at the last knot only: values that differ in the last
        // bit stay apart, and 0 1 0 gives three entries.
        if (last > 0 && knots[last - 1] == value) {
            ++multiplicities[last - 1];
            continue;
        }
        // The arrays get their entries in pairs and stay equal in length, which lets last - 1
        // index both.
        ReserveInSteps(knots, n);
        ReserveInSteps(multiplicities, n);
        knots.Append(value);
        multiplicities.Append(1);
    }
    return true;
}

[[nodiscard]] bool ReadControlPoints(KvgDeserialization& reader, std::uint32_t n, KvgArrayOfVector3d& points,
                                     KvgArrayOfDouble* weights, bool is3d) {
    points.Resize(0);
    if (weights)
        weights->Resize(0);
    const std::uint32_t doublesEach = (is3d ? 3 : 2) + (weights ? 1 : 0);
    // At two bits a double, a 3D point with its weight needs at least 8 bits, so 100 of them need
    // 800 bits left in the stream. That figure already includes the weights, so their own check
    // asks for 0 bits.
    if (!CheckArrayCount(reader, points, n, 2 * doublesEach) || (weights && !CheckArrayCount(reader, *weights, n, 0)))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgVector3d point;
        if (!reader.ReadDouble(point.x) || !reader.ReadDouble(point.y) || (is3d && !reader.ReadDouble(point.z)))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return KV_READ_FAIL(reader);
        ReserveInSteps(points, n);
        // The point is stored before its weight is read, so a failure on the weight leaves
        // undivided coordinates in the last entry; the arrays are usable only after true.
        points.Append(point);
        if (!weights)
            continue;
        double w = 0;
        if (!reader.ReadDouble(w))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        ReserveInSteps(*weights, n);
        weights->Append(w);
        if (w == 0.0) // also -0.0
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // Written as a negated comparison so that NaN, which compares false with everything, fails
        // together with negative weights.
        if (!(w > 0.0) || !std::isfinite(w))
            return KV_READ_FAIL(reader);
        // Turns the weighted coordinates into the Cartesian point in place: (6, 4, 2) with weight
        // 2 becomes (3, 2, 1).
        KvgVector3d& stored = points[static_cast<int>(i)];
        stored.x /= w;
        stored.y /= w;
        if (is3d)
            stored.z /= w;
    }
    return true;
}

[[nodiscard]] bool ReadAdditionalDataHeader(KvgAdditionalData& record, KvgDeserialization& reader) {
    std::uint32_t typeId = 0;
    std::int32_t copyMode = 0;
    if (!reader.ReadUnsignedInteger(typeId))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The type id is stored before the copy mode is read, so a failure on the mode leaves a record
    // with a new id and its old flags.
    record.SetTypeId(static_cast<std::int32_t>(typeId));
    if (!reader.ReadInteger(copyMode))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    record.SetCopyFlag(copyMode != 2);
    record.SetFromFile(true);
    return true;
}

namespace {

// A count, then that many values read by one primitive into the array.
template <class Array, class Value, class ReadOne>
[[nodiscard]] bool ReadCountedList(KvgDeserialization& reader, Array& array, std::uint32_t minBitsEach,
                                   ReadOne readOne) {
    // Failures return false without a report of their own; ReadAdditionalDataBaseTypes reports
    // once for its three lists.
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !CheckArrayCount(reader, array, count, minBitsEach))
        return false;
    // The array is touched only after the count has passed its check, so a refused count leaves it
    // as it was.
    array.SetCapacity(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        Value value{};
        if (!readOne(value))
            return false;
        ReserveInSteps(array, count);
        array.Append(value);
    }
    return true;
}

} // namespace

// The lists are read in the fixed order integers, doubles, bytes, and the chain stops at the first
// failure, leaving the later arrays untouched.
[[nodiscard]] bool ReadAdditionalDataBaseTypes(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader) {
    if (!ReadAdditionalDataHeader(record, reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // An Integer takes at least one bit, a Double two, a Character eight.
    if (!ReadCountedList<KvgArrayOfInt, std::int32_t>(reader, record.GetIntegers(), 1,
                                                      [&](std::int32_t& v) { return reader.ReadInteger(v); }) ||
        !ReadCountedList<KvgArrayOfDouble, double>(reader, record.GetDoubles(), 2,
                                                   [&](double& v) { return reader.ReadDouble(v); }) ||
        !ReadCountedList<KvgArrayOfByte, std::uint8_t>(reader, record.GetBytes(), 8,
                                                       [&](std::uint8_t& v) { return reader.ReadCharacter(v); }))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

// Replaces the integer array with the single value and leaves the doubles and bytes as they are.
[[nodiscard]] bool ReadAdditionalDataInteger(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader) {
    std::int32_t value = 0;
    if (!ReadAdditionalDataHeader(record, reader) || !reader.ReadInteger(value))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    record.GetIntegers().Resize(0);
    record.GetIntegers().Append(value);
    return true;
}

// Reads the point into a local first, so a failure leaves the doubles untouched; on success they
// are exactly x, y, z at indices 0 to 2.
[[nodiscard]] bool ReadAdditionalDataPoint(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader) {
    KvgVector3d point;
    if (!ReadAdditionalDataHeader(record, reader) || !ReadVector3d(reader, point))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    KvgArrayOfDouble& doubles = record.GetDoubles();
    doubles.Resize(0);
    doubles.Append(point.x);
    doubles.Append(point.y);
    doubles.Append(point.z);
    return true;
}

[[nodiscard]] bool ReadAdditionalDataHeaderOnly(KvgAdditionalDataBaseTypes& record, KvgDeserialization& reader) {
    if (!ReadAdditionalDataHeader(record, reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}
