/*
 * Reads the curve records numbered 12 to 26 into their curve objects. Each reader takes the curve
 * head first, then its own fields strictly in file order, and ends through EndGeometryRecord with
 * the number under which CurveRecordReaders lists it. Apart from the B-spline, each reads a
 * parameterisation after the head: most install it at once with ReadCurveMapping, while the
 * intersection curve and KvgBBoundary keep it aside until later fields have settled the kind of
 * mapping. Supporting curves and surfaces come in through handles.
 */
#include "KvKernel/KvKGeom/serialization/KvgCurveRecordReaders.h"

#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgEquationCurve.h"
#include "KvKernel/KvKGeom/KvgHelix.h"
#include "KvKernel/KvKGeom/KvgHyperbola.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParabola.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"
#include "KvKernel/KvKGeom/KvgSatOffIntCur.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTransfoCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgArrayReading.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"

#include <cmath>

namespace {

// From this version on, the intersection curve record holds one more Boolean and the KvgBBoundary
// record three. Reading them from an older file, or skipping them in a newer one, would shift the
// fields that follow.
constexpr std::uint32_t kFlagsVersion = 7054;
// The tolerance that the closure test of chart points uses when asked for 0.
constexpr double kChartClosureTolerance = 1e-8;

// Lifts a planar point to z = 0, so that curves of both dimensions can share one type of point
// array.
[[nodiscard]] bool ReadPoint(KvgDeserialization& reader, bool is3d, KvgVector3d& point) {
    if (is3d)
        return ReadVector3d(reader, point);
    KvgVector2d planar;
    if (!ReadVector2d(reader, planar))
        return false;
    point = KvgVector3d{planar.x, planar.y, 0.0};
    return true;
}

// A count, then that many points, checked against the stream before anything is reserved.
[[nodiscard]] bool ReadPointArray(KvgDeserialization& reader, bool is3d, KvgArrayOfVector3d& points) {
    std::uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(n))
        return KV_READ_FAIL(reader);
    // The minimum is two bits a double: 6 for a 3D point, 4 for a planar one. A count of 1000 3D
    // points is thus refused unless 6000 bits are left.
    return ReadCountedValues(reader, n, is3d ? 6 : 4, points,
                             [is3d](KvgDeserialization& r, KvgVector3d& p) { return ReadPoint(r, is3d, p); }) ||
           KV_READ_FAIL(reader, kKvReadStatusKept);
}

// A count read as "last index": the number is one more, computed without wrapping.
std::uint64_t CountFromLast(std::uint32_t last) {
    // A last index of 0xFFFFFFFF gives 4294967296 here, where a 32-bit sum would give 0.
    return std::uint64_t(last) + 1;
}

// Unlike the other readers of the table, this one reads no parameterisation after the head. Poles,
// weights and knots are gathered in local arrays, and the curve receives them in a single Build
// call once all have been read.
[[nodiscard]] bool ReadBSplineCurve(KvgDeserialization& reader, KvgBSplineCurve& curve) {
    if (!ReadCurveHead(reader, curve))
        return false;
    std::uint8_t rational = 0;
    std::uint32_t degree = 0;
    std::uint32_t lastPole = 0;
    std::uint32_t lastKnot = 0;
    // Poles and knots are given by their last index: 3 and 7 mean 4 poles and 8 knots, which fits
    // a single cubic span (4 + 3 + 1 = 8).
    if (!reader.ReadBoolean(rational) || !reader.ReadUnsignedInteger(degree) || !reader.ReadUnsignedInteger(lastPole) ||
        !reader.ReadUnsignedInteger(lastKnot))
        return KV_READ_FAIL(reader);
    const std::uint64_t poles = CountFromLast(lastPole);
    const std::uint64_t knots = CountFromLast(lastKnot);
    // The readers below take 32-bit counts; without this test a count of 2^32 would be narrowed to
    // 0 and the read would go out of step with the record.
    if (poles > 0xFFFFFFFFu || knots > 0xFFFFFFFFu)
        return KV_READ_FAIL(reader);
    KvgArrayOfVector3d points;
    KvgArrayOfDouble weights;
    KvgArrayOfDouble knotValues;
    KvgArrayOfUInt multiplicities;
    const bool is3d = curve.GetDimension() == 3;
    if (!ReadControlPoints(reader, static_cast<std::uint32_t>(poles), points, rational ? &weights : nullptr, is3d) ||
        !ReadKnotVector(reader, static_cast<std::uint32_t>(knots), knotValues, multiplicities))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    const bool periodic = false;
    // Nothing before this call compares the degree with the numbers of poles and knots, so the
    // status of Build decides whether they make a curve.
    if (curve.Build(points, rational ? &weights : nullptr, knotValues, multiplicities, degree, curve.GetDimension(),
                    &periodic) != kKvOk)
        return KV_READ_FAIL(reader);
    // Both values are read only to move the stream past them; they are not stored in the curve.
    std::uint32_t knotType = 0;
    std::uint32_t form = 0;
    if (!reader.ReadUnsignedInteger(knotType) || !reader.ReadUnsignedInteger(form))
        return KV_READ_FAIL(reader);
    return EndGeometryRecord(reader, 13);
}

// The record holds one radius, which is set as both radii. Circle and ellipse ask for the radian
// mapping; the other readers that call ReadCurveMapping ask for the plain one.
[[nodiscard]] bool ReadCircle(KvgDeserialization& reader, KvgCircle& curve) {
    double radius = 0.0;
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgRadianMapping))
        return false;
    if (!ReadFiniteDouble(reader, radius))
        return false;
    curve.SetRadii(radius, radius);
    return EndGeometryRecord(reader, 14);
}

// Both radii are read and found finite before either is set, so a failed read leaves the radii of
// the curve unchanged.
[[nodiscard]] bool ReadEllipse(KvgDeserialization& reader, KvgEllipse& curve) {
    double a = 0.0;
    double b = 0.0;
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgRadianMapping))
        return false;
    if (!ReadFiniteDouble(reader, a) || !ReadFiniteDouble(reader, b))
        return false;
    curve.SetRadii(a, b);
    return EndGeometryRecord(reader, 17);
}

[[nodiscard]] bool ReadCurveOnSurface(KvgDeserialization& reader, KvgSatCrvOnSurf& curve) {
    double tolerance = 0.0;
    KvgGeometryHandle uvCurve;
    KvgGeometryHandle support;
    KvgBox2d box;
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    if (!reader.ReadDouble(tolerance))
        return KV_READ_FAIL(reader);
    if (!ReadCurveOrReference(reader, uvCurve) || !ReadSurfaceOrReference(reader, support))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // These casts check nothing. They rely on the first handle being filled by the curve reader
    // and the second by the surface reader, so the two calls above must not be swapped.
    curve.Set2dCurve(static_cast<KvgCurve*>(uvCurve.object.Get()));
    curve.SetFirstSurface(static_cast<KvgSurface*>(support.object.Get()));
    curve.SetOnFirst(true);
    // The box is read to keep the stream in step with the record; its values are not used.
    if (!ReadBox2d(reader, box))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The space curve is an approximation; its failure does not decide the record.
    static_cast<void>(curve.ComputeSpaceCurve(tolerance, false));
    return EndGeometryRecord(reader, 16);
}

// Gathers base curve, direction and offset in locals and hands them over together. The set-up runs
// last, once the record has ended properly and all three are in place.
[[nodiscard]] bool ReadOffsetCurve(KvgDeserialization& reader, KvgSatOffIntCur& curve) {
    KvgGeometryHandle base;
    KvgVector3d direction;
    double offset = 0.0;
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    if (!ReadCurveOrReference(reader, base) || !ReadVector3d(reader, direction))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!ReadFiniteDouble(reader, offset))
        return false;
    curve.SetBaseCurve(base);
    curve.SetDirection(direction);
    curve.SetOffset(offset);
    if (!EndGeometryRecord(reader, 23))
        return false;
    // The set-up's status does not decide the record.
    const double tolerance = 0.0;
    static_cast<void>(curve.SetUp(&tolerance));
    return true;
}

// The record has no fields between the mapping and its end, so the three steps are chained and
// stop at the first failure.
[[nodiscard]] bool ReadLineRecord(KvgDeserialization& reader, KvgLine& line) {
    return ReadCurveHead(reader, line) && ReadCurveMapping(reader, line, kKvgPlainMapping) &&
           EndGeometryRecord(reader, 22);
}

[[nodiscard]] bool ReadHyperbola(KvgDeserialization& reader, KvgHyperbola& curve) {
    std::uint8_t kind = 0;
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    // These values go straight into the curve, so a failure on b leaves the new a behind; the
    // curve counts as read only after true.
    if (!ReadFiniteDouble(reader, curve.a) || !ReadFiniteDouble(reader, curve.b) || !reader.ReadCharacter(kind))
        return KV_READ_FAIL(reader);
    // Any nonzero character is folded to 1, so a 7 in the file is stored as 1.
    curve.kind = kind ? 1 : 0;
    return EndGeometryRecord(reader, 20);
}

[[nodiscard]] bool ReadParabola(KvgDeserialization& reader, KvgParabola& curve) {
    std::uint8_t kind = 0;
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    // One finite focal value, then the kind character, which is folded to 0 or 1 as for the
    // hyperbola.
    if (!ReadFiniteDouble(reader, curve.focal) || !reader.ReadCharacter(kind))
        return KV_READ_FAIL(reader);
    curve.kind = kind ? 1 : 0;
    return EndGeometryRecord(reader, 24);
}

[[nodiscard]] bool ReadPolyLine(KvgDeserialization& reader, KvgPolyLine& curve) {
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    // The dimension of the curve, asked for after the head has been read, decides whether each
    // point takes three doubles or two.
    if (!ReadPointArray(reader, curve.GetDimension() == 3, curve.points))
        return false;
    return EndGeometryRecord(reader, 25);
}

[[nodiscard]] bool ReadEquationCurve(KvgDeserialization& reader, KvgEquationCurve& curve) {
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    if (!ReadInterval(reader, curve.domain))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!ReadMathFunction1dField(reader, curve.x) || !ReadMathFunction1dField(reader, curve.y))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // A planar record has no third function; trying to read one would consume what follows the
    // second.
    if (curve.GetDimension() == 3 && !ReadMathFunction1dField(reader, curve.z))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return EndGeometryRecord(reader, 18);
}

[[nodiscard]] bool ReadTransfoCurve(KvgDeserialization& reader, KvgTransfoCurve& curve) {
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    // The base curve comes before the function in the record, and both are read directly into the
    // curve's own fields.
    if (!ReadCurveOrReference(reader, curve.baseCurve) || !ReadMathFunction3dField(reader, curve.function))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return EndGeometryRecord(reader, 26);
}

[[nodiscard]] bool ReadCompositeCurve(KvgDeserialization& reader, KvgCompositeCurve& curve) {
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    std::uint32_t n = 0;
    // A segment is a reference and a sense Boolean: at least three bits.
    if (!reader.ReadUnsignedInteger(n) || !CheckArrayCount(reader, curve.segments, n, 3))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgGeometryHandle segment;
        std::uint8_t sense = 0;
        if (!ReadCurveOrReference(reader, segment) || !reader.ReadBoolean(sense))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // A segment is stored only once its sense has been read as well, so the two arrays stay
        // equal in length, even after a failure, and one index finds a segment and its sense.
        ReserveInSteps(curve.segments, n);
        curve.segments.Append(segment);
        ReserveInSteps(curve.senses, n);
        curve.senses.Append(sense);
    }
    std::uint8_t closed = 0;
    if (!reader.ReadBoolean(closed))
        return KV_READ_FAIL(reader);
    // The closing Boolean follows the whole segment list and is stored as the periodic flag; it is
    // not compared with the end points of the segments.
    curve.periodic = closed;
    return EndGeometryRecord(reader, 15);
}

[[nodiscard]] bool ReadHelix(KvgDeserialization& reader, KvgHelix& curve) {
    if (!ReadCurveHead(reader, curve) || !ReadCurveMapping(reader, curve, kKvgPlainMapping))
        return false;
    std::uint8_t kind = 0;
    std::uint8_t sense = 0;
    // The kind selects the layout of the rest of the record, so a value above 1 fails here, before
    // the sense is read.
    if (!reader.ReadCharacter(kind) || kind > 1 || !reader.ReadBoolean(sense) || !ReadVector3d(reader, curve.point))
        return KV_READ_FAIL(reader);
    curve.kind = kind;
    curve.orientation = sense;
    // The two vectors are stored component by component in turn: the doubles 1 2 3 4 5 6 give (1,
    // 3, 5) as the first vector and (2, 4, 6) as the second.
    double interleaved[6] = {};
    for (double& value : interleaved)
        if (!reader.ReadDouble(value))
            return KV_READ_FAIL(reader);
    curve.firstVector = KvgVector3d{interleaved[0], interleaved[2], interleaved[4]};
    curve.secondVector = KvgVector3d{interleaved[1], interleaved[3], interleaved[5]};
    // Kind 0 is described by two constant rates. Kind 1 has a fixed run of doubles followed by the
    // radius, height and range functions, in that order.
    if (kind == 0) {
        if (!reader.ReadDouble(curve.heightPerRadian) || !reader.ReadDouble(curve.radiusPerRadian))
            return KV_READ_FAIL(reader);
    } else {
        for (double& value : curve.values)
            if (!reader.ReadDouble(value))
                return KV_READ_FAIL(reader);
        if (!ReadMathFunction1dField(reader, curve.radiusFunction) ||
            !ReadMathFunction1dField(reader, curve.heightFunction) ||
            !ReadMathFunction1dField(reader, curve.rangeFunction))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    // The frame's status does not decide the record.
    static_cast<void>(curve.SetUpFrame());
    return EndGeometryRecord(reader, 19);
}

// Whether the chart points close up: three or more, the first and the last within the tolerance.
bool ChartPointsClose(const KvgArrayOfChartPoint& points) {
    // With fewer than three points the curve counts as open, even if two points coincide. A gap of
    // exactly 1e-8 still closes, while a NaN coordinate makes the comparison false and leaves the
    // curve open.
    const std::uint32_t n = points.GetCount();
    if (n < 3)
        return false;
    const KvgVector3d gap = points[static_cast<int>(n - 1)].point - points[0].point;
    return gap.Length() <= kChartClosureTolerance;
}

[[nodiscard]] bool ReadIntersectionCurve(KvgDeserialization& reader, KvgIntersectionCurve& curve) {
    // The parameterisation is read early but kept here, because the kind of mapping depends on
    // whether the chart points close; InstallCurveMapping applies it after they are known.
    KvgParam1d read;
    if (!ReadCurveHead(reader, curve) || !ReadCurveParameterisation(reader, read))
        return false;
    if (!ReadSurfaceOrReference(reader, curve.surface1) || !ReadSurfaceOrReference(reader, curve.surface2))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    std::uint8_t flag = 0;
    if (!reader.ReadBoolean(flag))
        return KV_READ_FAIL(reader);
    curve.surface1Flag = flag != 0;
    if (!reader.ReadBoolean(flag))
        return KV_READ_FAIL(reader);
    curve.surface2Flag = flag != 0;
    if (reader.GetVersion() >= kFlagsVersion) {
        if (!reader.ReadBoolean(flag))
            return KV_READ_FAIL(reader);
        curve.formatFlag = flag != 0;
    }
    std::uint32_t n = 0;
    // A chart point holds twelve Doubles and a Character.
    if (!reader.ReadUnsignedInteger(n) || n == 0)
        return KV_READ_FAIL(reader);
    // Twelve doubles at two bits and one character of eight make the 32 bits. The figure follows
    // the fields of ReadChartPoint and has to change with them.
    if (!CheckArrayCount(reader, curve.chartPoints, n, 32))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgChartPoint point;
        if (!ReadChartPoint(reader, point))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        ReserveInSteps(curve.chartPoints, n);
        curve.chartPoints.Append(point);
    }
    if (!ReadCurveLimit(reader, curve.startLimit) || !ReadCurveLimit(reader, curve.endLimit))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!reader.ReadDouble(curve.tolerance) || !reader.ReadDouble(curve.angularTolerance) || !reader.ReadBoolean(flag))
        return KV_READ_FAIL(reader);
    curve.trailingFlag = flag != 0;
    // Indices 0 and n - 1 exist because a count of 0 was refused above.
    const double t0 = curve.chartPoints[0].parameter;
    const double t1 = curve.chartPoints[static_cast<int>(n - 1)].parameter;
    const bool closed = ChartPointsClose(curve.chartPoints);
    // A closed curve whose chart parameters run from 2 to 5 gets start 2 and period 3; parameters
    // that run backwards give period 0. An open curve passes its start with period 0 and the plain
    // mapping.
    if (!InstallCurveMapping(reader, curve, read, closed ? kKvgPeriodicMapping : kKvgPlainMapping, t0,
                             closed ? std::max(t1 - t0, 0.0) : 0.0))
        return false;
    curve.ComputeSegmentRadii();
    return EndGeometryRecord(reader, 21);
}

// Reads a curve tied to a blend surface. The parameterisation is kept aside, since only the blend
// and its spine tell whether the mapping is periodic, and is installed just before the record
// ends.
[[nodiscard]] bool ReadBBoundary(KvgDeserialization& reader, KvgBBoundary& curve) {
    KvgParam1d read;
    if (!ReadCurveHead(reader, curve) || !ReadCurveParameterisation(reader, read))
        return false;
    if (!ReadSurfaceOrReference(reader, curve.blend))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    const KvgGeometry* blend = curve.blend.object.Get();
    // An absent blend is accepted; an object of another class is not. This test is what makes the
    // cast to KvgBlendXt further down valid.
    if (blend && !blend->IsKindOf(KvgBlendXt::kClassId))
        return KV_READ_FAIL(reader);
    std::int32_t side = 0;
    // Compared as unsigned: only 0 and 1.
    if (!reader.ReadInteger(side) || static_cast<std::uint32_t>(side) > 1)
        return KV_READ_FAIL(reader);
    curve.side = static_cast<std::uint32_t>(side);
    // The points are read as 3D whatever the dimension of the curve.
    if (!ReadPointArray(reader, true, curve.points))
        return false;
    if (!reader.ReadDouble(curve.pointsTolerance) || !reader.ReadDouble(curve.recordValue))
        return KV_READ_FAIL(reader);
    if (!ReadSurfaceOrReference(reader, curve.recordSurface))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (reader.GetVersion() >= kFlagsVersion) {
        for (int i = 0; i < 3; ++i) {
            std::uint8_t flag = 0;
            if (!reader.ReadBoolean(flag))
                return KV_READ_FAIL(reader);
            // The first flag is stored inverted, so a set Boolean becomes false; the other two are
            // stored as read. Files before kFlagsVersion leave all three as the curve had them.
            curve.recordFlag[i] = i == 0 ? flag == 0 : flag != 0;
        }
    }
    if (!reader.ReadDouble(curve.recordRange[0]) || !reader.ReadDouble(curve.recordRange[1]))
        return KV_READ_FAIL(reader);
    if (!ReadCurveLimit(reader, curve.startLimit) || !ReadCurveLimit(reader, curve.endLimit))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The mapping stays plain with period 0 unless the blend has a spine, the spine yields a range
    // and the blend reports itself closed. A range from 1 to 7 then gives start 1 and period 6.
    std::uint32_t kind = kKvgPlainMapping;
    double start = 0.0;
    double period = 0.0;
    if (blend) {
        const auto& rollingBall = static_cast<const KvgBlendXt&>(*blend);
        const auto* spine = static_cast<const KvgCurve*>(rollingBall.spine.object.Get());
        KvgInterval range;
        // The order matters: the null test guards the call, and GetRange has to succeed before
        // range is used below.
        if (spine && spine->GetRange(range) == kKvOk && rollingBall.IsClosed(true)) {
            kind = kKvgPeriodicMapping;
            start = range.min;
            period = std::max(range.max - range.min, 0.0);
        }
        // Taken over whenever there is a blend, whether or not it is closed.
        curve.blendSerial = rollingBall.serial;
    }
    if (!InstallCurveMapping(reader, curve, read, kind, start, period))
        return false;
    return EndGeometryRecord(reader, 12);
}

} // namespace

// Reads one chart point in file order, directly into the caller's object. ReadIntersectionCurve
// starts each call with a fresh point and appends it only after true, so a partly read point does
// not enter the curve.
[[nodiscard]] bool ReadChartPoint(KvgDeserialization& reader, KvgChartPoint& point) {
    if (!ReadVector3d(reader, point.point) || !ReadVector2d(reader, point.uv1) || !ReadVector2d(reader, point.uv2) ||
        !ReadVector3d(reader, point.tangent) || !reader.ReadDouble(point.parameter) ||
        !reader.ReadDouble(point.parameterPerLength) || !reader.ReadCharacter(point.kind))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

[[nodiscard]] bool ReadCurveLimit(KvgDeserialization& reader, KvgCurveLimit& limit) {
    std::uint32_t kind = 0;
    if (!ReadVector3d(reader, limit.point) || !reader.ReadUnsignedInteger(kind))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Kinds 0 to 3 are kept and any larger number is stored as 2, so an unknown kind such as 9
    // does not fail the record.
    limit.kind = kind <= 3 ? kind : 2;
    return true;
}

// The table is built at the first call and shared by all later ones through the returned
// reference. The number of an entry must match the one its reader gives to EndGeometryRecord, so a
// new curve type needs the same number in both places.
const std::vector<KvgGeometryReaderEntry>& CurveRecordReaders() {
    static const std::vector<KvgGeometryReaderEntry> readers = {
        GeometryEntry<KvgBBoundary, ReadBBoundary>(12),
        GeometryEntry<KvgBSplineCurve, ReadBSplineCurve>(13),
        GeometryEntry<KvgCircle, ReadCircle>(14),
        GeometryEntry<KvgCompositeCurve, ReadCompositeCurve>(15),
        GeometryEntry<KvgSatCrvOnSurf, ReadCurveOnSurface>(16),
        GeometryEntry<KvgEllipse, ReadEllipse>(17),
        GeometryEntry<KvgEquationCurve, ReadEquationCurve>(18),
        GeometryEntry<KvgHelix, ReadHelix>(19),
        GeometryEntry<KvgHyperbola, ReadHyperbola>(20),
        GeometryEntry<KvgIntersectionCurve, ReadIntersectionCurve>(21),
        GeometryEntry<KvgLine, ReadLineRecord>(22),
        GeometryEntry<KvgSatOffIntCur, ReadOffsetCurve>(23),
        GeometryEntry<KvgParabola, ReadParabola>(24),
        GeometryEntry<KvgPolyLine, ReadPolyLine>(25),
        GeometryEntry<KvgTransfoCurve, ReadTransfoCurve>(26),
    };
    return readers;
}
