/*
 * Writes small records with a test writer and reads them back, checking values, return results and
 * the reader's status. The reads in a test mostly share one buffer, so they must follow the order
 * of the writes, and each successful read also shows that the one before stopped at the right
 * place. Many cases are about failure: data that ends early, numbers that are not finite, counts
 * larger than the data. For these the tests pin down what the output holds afterwards and whether
 * the status becomes 1. Outputs are often filled with stale values first, so that a reader that
 * forgets to reset them is noticed.
 */
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/KvgAngleDegParam1d.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgParam2d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Encodes the values one after another with nothing in between, so the result serves any record
// made of doubles alone.
std::vector<std::uint8_t> Doubles(std::initializer_list<double> values) {
    PrcTestWriter writer;
    for (double v : values)
        writer.WriteDouble(v);
    return writer.Finish();
}

TEST(BaseTypeReaders, VectorsBoxesAndIntervalsInFieldOrder) {
    // Fourteen doubles: the first four reads take 2 + 3 + 6 + 2 = 13, which leaves only the 6 for
    // the 2D box.
    PrcBufferReader in(Doubles({1, 2, 3, 4, 5, -1, -2, -3, 7, 8, 9, 0.25, 0.5, 6}));
    KvgVector2d v2;
    KvgVector3d v3;
    KvgBox2d box2;
    KvBoundingBox box3;
    KvgInterval interval;
    ASSERT_TRUE(ReadVector2d(in.reader, v2));
    ASSERT_TRUE(ReadVector3d(in.reader, v3));
    ASSERT_TRUE(ReadBox3d(in.reader, box3));
    ASSERT_TRUE(ReadInterval(in.reader, interval));
    EXPECT_EQ(v2.x, 1);
    EXPECT_EQ(v2.y, 2);
    EXPECT_EQ(v3.x, 3);
    EXPECT_EQ(v3.z, 5);
    EXPECT_EQ(box3.min.x, -1);
    EXPECT_EQ(box3.min.z, -3);
    EXPECT_EQ(box3.max.x, 7);
    EXPECT_EQ(box3.max.z, 9);
    EXPECT_EQ(interval.min, 0.25);
    EXPECT_EQ(interval.max, 0.5);
    // One double is left: the box reads its minimum u and fails, keeping what it read.
    EXPECT_FALSE(ReadBox2d(in.reader, box2));
    EXPECT_EQ(box2.uMin, 6);
    // Running out of data sets the status to 1 as well as returning false.
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

TEST(BaseTypeReaders, KnotVectorsFoldIntoDistinctKnots) {
    struct Case {
        std::vector<double> file;
        std::vector<double> knots;
        std::vector<std::uint32_t> multiplicities;
    };
    // Each case lists the knots as stored, the distinct values and how often each occurs. The
    // multiplicities add up to the number of knots read: 3 + 1 + 3 = 7 in the first case.
    const Case cases[] = {
        {{0, 0, 0, 0.5, 1, 1, 1}, {0, 0.5, 1}, {3, 1, 3}}, {{}, {}, {}}, {{2}, {2}, {1}},
        {{0, 1, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}}, // only successive values fold
        {{0, 1e-300, 1e-300}, {0, 1e-300}, {1, 2}}, // equality is exact
    };
    for (const Case& c : cases) {
        PrcTestWriter writer;
        for (double v : c.file)
            writer.WriteDouble(v);
        PrcBufferReader in(writer.Finish());
        KvgArrayOfDouble knots;
        KvgArrayOfUInt multiplicities;
        // A leftover that appears in no expected list, so the reader has to empty the array before
        // filling it, even when the count is zero.
        knots.Append(42);
        ASSERT_TRUE(ReadKnotVector(in.reader, static_cast<std::uint32_t>(c.file.size()), knots, multiplicities));
        EXPECT_EQ(std::vector<double>(knots.begin(), knots.end()), c.knots);
        EXPECT_EQ(std::vector<std::uint32_t>(multiplicities.begin(), multiplicities.end()), c.multiplicities);
    }
}

TEST(BaseTypeReaders, ControlPointsDivideByTheirWeights) {
    PrcTestWriter writer;
    // Rational points are stored with their coordinates already multiplied by the weight, which
    // comes last. (2, 4, 6) with weight 2 becomes (1, 2, 3), and (1, 1, 1) with weight 0.5 becomes
    // (2, 2, 2).
    for (double v : {2.0, 4.0, 6.0, 2.0, 1.0, 1.0, 1.0, 0.5})
        writer.WriteDouble(v); // two rational 3D points
    for (double v : {2.0, 4.0, 2.0})
        writer.WriteDouble(v); // one rational 2D point
    for (double v : {7.0, 8.0, 9.0})
        writer.WriteDouble(v); // one plain 3D point
    PrcBufferReader in(writer.Finish());
    KvgArrayOfVector3d points;
    KvgArrayOfDouble weights;
    ASSERT_TRUE(ReadControlPoints(in.reader, 2, points, &weights, true));
    ASSERT_EQ(points.GetCount(), 2u);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(points[0].z, 3);
    EXPECT_EQ(points[1].z, 2);
    // The weights are kept as stored; only the coordinates are divided.
    EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()), (std::vector<double>{2, 0.5}));
    // The last argument chooses between 3D and 2D points. A rational 2D point takes three doubles,
    // x, y and weight, so (2, 4, 2) gives (1, 2). The arrays are reused, and the new point
    // replaces the old ones from index 0.
    ASSERT_TRUE(ReadControlPoints(in.reader, 1, points, &weights, false));
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(points[0].z, 0) << "a 2D point's third coordinate is not read";
    // Passing no weight array means plain points: three doubles each and no division.
    ASSERT_TRUE(ReadControlPoints(in.reader, 1, points, nullptr, true));
    EXPECT_EQ(points[0].z, 9);
}

TEST(BaseTypeReaders, ZeroWeightsFailWithTheStatusUntouched) {
    // Negative zero compares equal to zero, so both signs must be caught before the division.
    for (double zero : {0.0, -0.0}) {
        PrcBufferReader in(Doubles({1, 2, 3, 1, 4, 5, 6, zero, 7, 8, 9, 1}));
        KvgArrayOfVector3d points;
        KvgArrayOfDouble weights;
        EXPECT_FALSE(ReadControlPoints(in.reader, 3, points, &weights, true)) << zero;
        // Only the return value tells of this failure; the status stays 0, unlike with the
        // negative or non-finite weights tested below.
        EXPECT_EQ(in.reader.GetStatus(), 0u);
        // Two, not one: the point whose weight is zero already has its place in the array when the
        // read stops.
        ASSERT_EQ(points.GetCount(), 2u) << "the points read so far stay";
        EXPECT_EQ(points[0].x, 1);
    }
}

TEST(BaseTypeReaders, ValuesNoComputationTakesFailAsCorrupted) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    // Knots: the second value replaced.
    for (const double bad : {nan, inf, -inf}) {
        PrcBufferReader in(Doubles({0, bad, 1}));
        KvgArrayOfDouble knots;
        KvgArrayOfUInt multiplicities;
        EXPECT_FALSE(ReadKnotVector(in.reader, 3, knots, multiplicities)) << bad;
        EXPECT_EQ(in.reader.GetStatus(), 1u) << bad;
    }
    // Rational 3D points: a coordinate or a weight replaced.
    struct Case {
        // Four doubles, the x, y, z and weight of a single point, with one of them spoiled.
        std::initializer_list<double> file;
        const char* what;
    };
    const Case cases[] = {
        {{1, nan, 3, 1}, "NaN coordinate"},  {{1, 2, -inf, 1}, "infinite coordinate"}, {{1, 2, 3, nan}, "NaN weight"},
        {{1, 2, 3, inf}, "infinite weight"}, {{1, 2, 3, -2}, "negative weight"},
    };
    for (const Case& c : cases) {
        PrcBufferReader in(Doubles(c.file));
        KvgArrayOfVector3d points;
        KvgArrayOfDouble weights;
        EXPECT_FALSE(ReadControlPoints(in.reader, 1, points, &weights, true)) << c.what;
        // A negative weight is finite and could be divided by, yet it is treated as corrupted data
        // and sets the status.
        EXPECT_EQ(in.reader.GetStatus(), 1u) << c.what;
    }
    // A curve's range: ends that are no numbers, or that run backwards.
    const std::pair<double, double> ranges[] = {{0, -1e300}, {nan, 1}, {0, inf}, {-inf, 0}, {1, 0.5}};
    for (const auto& [lo, hi] : ranges) {
        // The 1 and 0 after the range complete the record, so a failure comes from the range and
        // not from missing data.
        PrcBufferReader in(Doubles({lo, hi, 1, 0}));
        KvgParam1d read;
        EXPECT_FALSE(ReadCurveParameterisation(in.reader, read)) << lo << " " << hi;
        EXPECT_EQ(in.reader.GetStatus(), 1u) << lo << " " << hi;
    }
    // Equal ends, here 2 and 2, are accepted: the check rejects a maximum below the minimum, not
    // one equal to it.
    PrcBufferReader in(Doubles({2, 2, 1, 0}));
    KvgParam1d read;
    EXPECT_TRUE(ReadCurveParameterisation(in.reader, read)) << "a range of one parameter is a range";
}

TEST(BaseTypeReaders, CountsTheDataCannotHoldFailBeforeAnythingIsReserved) {
    PrcBufferReader in(Doubles({1, 2, 3, 4}));
    // Holds until the end of the test, so a reader that reserved memory from the claimed count
    // would run into the limit.
    KvgScopedAllocationLimit limit(1 << 20);
    KvgArrayOfDouble knots;
    KvgArrayOfUInt multiplicities;
    KvgArrayOfVector3d points;
    KvgArrayOfDouble weights;
    // 0x10000000 doubles would take 2 GiB, while the buffer holds four. The count has to be
    // compared with the data left before any array grows.
    EXPECT_FALSE(ReadKnotVector(in.reader, 0x10000000u, knots, multiplicities));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_EQ(knots.GetCapacity(), 0u);
    // A count close to the 32-bit maximum, where multiplying by the doubles per point in 32 bits
    // would overflow.
    EXPECT_FALSE(ReadControlPoints(in.reader, 0xFFFFFFF0u, points, &weights, true));
    EXPECT_EQ(points.GetCapacity(), 0u);
    // Zero capacity is a stronger check than zero count: it shows that nothing was reserved at
    // all.
    EXPECT_EQ(weights.GetCapacity(), 0u);
}

TEST(BaseTypeReaders, AxesOfOldFilesBecomeThePlacement) {
    PrcTestWriter writer;
    // Origin (1, 2, 3), then two directions that are not of unit length, (0, 2, 0) and (-4, 0, 0).
    // Normalised, their cross product is (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
    for (double v : {1.0, 2.0, 3.0, 0.0, 2.0, 0.0, -4.0, 0.0, 0.0})
        writer.WriteDouble(v);
    writer.WriteDouble(5.0); // a second record cut short
    PrcBufferReader in(writer.Finish());
    // The last version before the record changes at 6300. The version has to be set before the
    // read, since it decides which layout is expected.
    in.reader.SetVersion(6299);
    KvgTransform* transform = nullptr;
    ASSERT_TRUE(ReadTransform(in.reader, transform));
    // The reader allocates the transform and the caller has to delete it.
    std::unique_ptr<KvgTransform> owned(transform);
    const KvgVector3d o = transform->GetOrigin(), x = transform->GetXDirection(), z = transform->GetZDirection();
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.z, 3);
    EXPECT_NEAR(x.y, 1, 1e-15) << "X is the first direction, normalised";
    EXPECT_NEAR(z.z, 1, 1e-15) << "Z is first x second, normalised";
    EXPECT_EQ(transform->GetScale().x, 1);
    EXPECT_EQ(transform->GetScale().z, 1);
    // A pointer that is neither null nor valid, so that the check below can tell an explicit reset
    // from an output left alone.
    KvgTransform* none = reinterpret_cast<KvgTransform*>(1);
    EXPECT_FALSE(ReadTransform(in.reader, none));
    EXPECT_EQ(none, nullptr) << "a failed read leaves no transform";
}

// The cartesian transformation record of files from 6300, a table over its behaviour bits.
TEST(BaseTypeReaders, CartesianTransformationRecords) {
    struct Case {
        const char* name;
        // Bit 0x01 adds an origin, 0x02 two axis directions, 0x04 a mirror that negates the z
        // scale, and 0x08 one scale for all axes. 0x10, a separate scale for each axis, is
        // refused. The bits of 0xE0 have no effect.
        std::uint8_t behaviour;
        // Decides how many doubles a vector takes. The 2D frame reads (1, 2), (0, 1) and (-1, 0)
        // and leaves z at (0, 0, 1). The 3D rotation reads x = (0, 0, 1) and y = (1, 0, 0), whose
        // cross product gives z = (0, 1, 0).
        bool is3d;
        std::vector<double> values;
        bool ok;
        KvgVector3d origin, x, z, scale;
    } cases[] = {
        {"nothing", 0x00, true, {}, true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}},
        {"mirror alone", 0x04, true, {}, true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, -1}},
        {"uniform scale", 0x08, true, {2.5}, true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2.5, 2.5, 2.5}},
        {"mirrored scale", 0x0C, true, {2.5}, true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2.5, 2.5, -2.5}},
        {"2D frame", 0x03, false, {1, 2, 0, 1, -1, 0}, true, {1, 2, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}},
        {"3D rotation", 0x02, true, {0, 0, 1, 1, 0, 0}, true, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}},
        {"unused bits", 0xE0, true, {}, true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}},
        {"non-uniform scale", 0x11, true, {5, 5, 5}, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter writer;
        writer.WriteCharacter(c.behaviour);
        for (double v : c.values)
            writer.WriteDouble(v);
        // The record's own length in bits, taken before Finish turns it into a buffer, to compare
        // with what the reader consumes.
        const std::uint64_t bits = writer.GetBitCount();
        PrcBufferReader in(writer.Finish());
        in.reader.SetVersion(8137);
        KvgTransform transform;
        ASSERT_EQ(ReadCartesianTransformation(in.reader, transform, c.is3d), c.ok);
        if (!c.ok) {
            EXPECT_EQ(in.reader.GetStatus(), 1u);
            // The refused record also has the origin bit set and three doubles that could serve as
            // one. An identity result shows that the behaviour byte is rejected before the origin
            // is stored.
            EXPECT_TRUE(transform.IsIdentity()) << "no vector is read";
            continue;
        }
        // A read that takes too few or too many fields could still give the right values; the bit
        // count catches it. For the unused bits it shows that they bring no data with them.
        EXPECT_EQ(in.Consumed(), bits);
        for (const auto& pair :
             {std::make_pair(transform.GetOrigin(), c.origin), std::make_pair(transform.GetXDirection(), c.x),
              std::make_pair(transform.GetZDirection(), c.z), std::make_pair(transform.GetScale(), c.scale)}) {
            EXPECT_NEAR(pair.first.x, pair.second.x, 1e-15);
            EXPECT_NEAR(pair.first.y, pair.second.y, 1e-15);
            EXPECT_NEAR(pair.first.z, pair.second.z, 1e-15);
        }
    }
}

TEST(AdditionalDataReaders, HeaderAndTheFourForms) {
    PrcTestWriter writer;
    // Integer record: header (type 110, copy mode 2), Integer -5.
    writer.WriteUnsignedInteger(110);
    // The second field of the header. Mode 2 makes GetCopyFlag false further down, while the point
    // record's mode 0 leaves it true.
    writer.WriteInteger(2);
    writer.WriteInteger(-5);
    // Point record: header (type 7, mode 0), three doubles.
    writer.WriteUnsignedInteger(7);
    writer.WriteInteger(0);
    for (double v : {1.5, -2.0, 3.25})
        writer.WriteDouble(v);
    // Base-types records: counts 0, 0, 0, then 2 Integers, 1 Double, 3 Characters.
    writer.WriteUnsignedInteger(8);
    writer.WriteInteger(1);
    // Three zero counts, one each for integers, doubles and bytes.
    for (int i = 0; i < 3; ++i)
        writer.WriteUnsignedInteger(0);
    writer.WriteUnsignedInteger(9);
    writer.WriteInteger(1);
    // Each count comes directly before its own elements, in the order integers, doubles, bytes.
    // The three counts are not grouped at the front.
    writer.WriteUnsignedInteger(2);
    writer.WriteInteger(300);
    writer.WriteInteger(-1);
    writer.WriteUnsignedInteger(1);
    writer.WriteDouble(0.001);
    writer.WriteUnsignedInteger(3);
    for (char c : {'a', 'b', 'c'})
        writer.WriteCharacter(static_cast<std::uint8_t>(c));
    // Header-only record; then a base-types record claiming more Doubles than the data holds.
    writer.WriteUnsignedInteger(10);
    writer.WriteInteger(2);
    writer.WriteUnsignedInteger(11);
    writer.WriteInteger(0);
    writer.WriteUnsignedInteger(0);
    // Claims 268435455 doubles, about 2 GiB, with no data behind them.
    writer.WriteUnsignedInteger(0x0FFFFFFFu);
    PrcBufferReader in(writer.Finish());

    // A separate object for each record, so nothing from an earlier read can make a later check
    // pass.
    KvgAdditionalDataBaseTypes integer, point, empty, full, header, bad;
    ASSERT_TRUE(ReadAdditionalDataInteger(integer, in.reader));
    EXPECT_EQ(integer.GetTypeId(), 110);
    EXPECT_FALSE(integer.GetCopyFlag()) << "copy mode 2 keeps the record with its owner";
    EXPECT_TRUE(integer.IsFromFile());
    EXPECT_EQ(std::vector<std::int32_t>(integer.GetIntegers().begin(), integer.GetIntegers().end()),
              (std::vector<std::int32_t>{-5}));
    ASSERT_TRUE(ReadAdditionalDataPoint(point, in.reader));
    EXPECT_TRUE(point.GetCopyFlag());
    EXPECT_EQ(std::vector<double>(point.GetDoubles().begin(), point.GetDoubles().end()),
              (std::vector<double>{1.5, -2.0, 3.25}));
    // Zero counts are a valid record, and they must not reserve memory.
    ASSERT_TRUE(ReadAdditionalDataBaseTypes(empty, in.reader));
    EXPECT_EQ(empty.GetIntegers().GetCapacity() + empty.GetDoubles().GetCapacity() + empty.GetBytes().GetCapacity(),
              0u);
    ASSERT_TRUE(ReadAdditionalDataBaseTypes(full, in.reader));
    EXPECT_EQ(full.GetTypeId(), 9);
    EXPECT_EQ(std::vector<std::int32_t>(full.GetIntegers().begin(), full.GetIntegers().end()),
              (std::vector<std::int32_t>{300, -1}));
    // The capacity equals the count in the file, so the array is sized once and does not grow step
    // by step.
    EXPECT_EQ(full.GetIntegers().GetCapacity(), 2u);
    EXPECT_EQ(full.GetDoubles()[0], 0.001);
    EXPECT_EQ(std::string(full.GetBytes().begin(), full.GetBytes().end()), "abc");
    // Reads the type and the copy mode and stops there. Taking anything more would shift the start
    // of the record after it.
    ASSERT_TRUE(ReadAdditionalDataHeaderOnly(header, in.reader));
    EXPECT_EQ(header.GetTypeId(), 10);
    // Set only now, so the limit applies to the oversized record and not to the valid ones before
    // it.
    KvgScopedAllocationLimit limit(1 << 20);
    EXPECT_FALSE(ReadAdditionalDataBaseTypes(bad, in.reader));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_EQ(bad.GetDoubles().GetCapacity(), 0u);
}

TEST(AdditionalDataReaders, TheKernelReaderCannotReadAdditionalData) {
    PrcBufferReader in({0xFF});
    // Starts as a non-null dummy so that the check for null proves the reader wrote to it on
    // failure.
    KvgAdditionalData* out = reinterpret_cast<KvgAdditionalData*>(1);
    EXPECT_FALSE(in.reader.ReadAdditionalData(out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

} // namespace

namespace {

TEST(BaseTypeReaders, ParameterisationRecords) {
    // The UV record builds two plain mappings over the domain's ranges.
    PrcTestWriter w;
    // The swap flag comes first in the UV record, ahead of the doubles.
    w.WriteBoolean(true);
    // The first four are the domain, minimum u and v and then maximum u and v; after them come the
    // factors for u and v, then the offsets for u and v. So u gets the range 0 to 2 with factor 2
    // and offset 0.5, and v the range -1 to 1 with factor 1 and offset 0.
    for (double v : {0.0, -1.0, 2.0, 1.0, 2.0, 1.0, 0.5, 0.0})
        w.WriteDouble(v);
    // A degree-angle mapping: the plain record, then a whole turn from 0 with the reference start at a min + b.
    for (double v : {0.0, 90.0, 1.0, 30.0})
        w.WriteDouble(v);
    // Starts one more record and leaves it without its maximum, for the failing read at the end.
    w.WriteDouble(1.0); // a curve record cut after its interval's min
    PrcBufferReader in(w.Finish());
    KvgParam2d uv;
    ASSERT_TRUE(uv.Read(in.reader));
    EXPECT_TRUE(uv.IsSwapped());
    // Asked with false, the mappings come back in the order of the record, even though the swap
    // flag is set.
    const KvgParam1d* u = uv.GetUParam(false);
    const KvgParam1d* v = uv.GetVParam(false);
    ASSERT_TRUE(u && v);
    EXPECT_EQ(u->GetInterval().min, 0.0);
    EXPECT_EQ(u->GetInterval().max, 2.0);
    EXPECT_EQ(u->GetA(), 2.0);
    EXPECT_EQ(u->GetB(), 0.5);
    EXPECT_EQ(v->GetInterval().min, -1.0);
    EXPECT_EQ(v->GetA(), 1.0);
    EXPECT_EQ(v->GetB(), 0.0);
    // Starts with the range 5 to 6, so that the 90 found afterwards must have come from the
    // record.
    KvgAngleDegParam1d degrees(KvgInterval(5.0, 6.0));
    ASSERT_TRUE(degrees.Read(in.reader));
    EXPECT_EQ(degrees.GetInterval().max, 90.0);
    EXPECT_EQ(degrees.GetPeriodStart(), 0.0);
    EXPECT_EQ(degrees.GetOwnPeriod(), 360.0);
    EXPECT_EQ(degrees.GetHalfTurn(), 180.0);
    // With the record's factor 1 and offset 30 the reference start is 1·0 + 30 = 30, computed from
    // the minimum just read and not from the old 5.
    EXPECT_EQ(degrees.GetReferenceStart(), 30.0);
    // A failing field changes nothing.
    KvgParam1d plain(KvgInterval(3.0, 4.0), 2.0, 1.0);
    // The minimum, 1, can still be read and the maximum cannot. As the old minimum of 3 remains,
    // values are stored only after the reads have succeeded.
    EXPECT_FALSE(plain.Read(in.reader));
    EXPECT_EQ(plain.GetInterval().min, 3.0);
    EXPECT_EQ(plain.GetA(), 2.0);
}

} // namespace
