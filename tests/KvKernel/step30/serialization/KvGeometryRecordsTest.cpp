// Geometry section records written field by field: shared references and their table positions, the heads and
// mappings, the records whose layout has edge cases, and hostile records that must fail cleanly.
#include "HeadReader.h"
#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"
#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/law/KvgLawCreation.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"
#include "support/PrcGeometryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

using Writer = std::function<void(PrcTestWriter&)>;

// A reading context with a current topology context over the written records.
struct RecordFile {
    // The topology context is opened only once the reader exists, and before the first record is
    // read, because the table positions that the tests look up belong to it. The version must be
    // the one the record was written for, since the layout of some records depends on it.
    explicit RecordFile(PrcTestWriter& w, std::uint32_t version = 8137) : in(w, version) {
        in.context.GetContextHelper().BeginContextSerialData();
    }
    KvDeserialization& reader() { return in.reader; }
    HeadReader in;
};

// Takes nothing but the writer, so that it can be passed wherever a record-writing function is
// expected, as in the blend boundary test.
void WritePlaneRecord(PrcTestWriter& w) {
    WritePlaneSurface(w, 0, 0, 0);
}

// A rolling-ball blend (78) on two plane supports along a line spine.
void WriteBlend(PrcTestWriter& w, std::uint32_t version, bool flags[3], double radius0, double radius1,
                std::uint8_t kind) {
    // Starts at the type code. The caller writes the mark of a new record first, which is why the
    // two calls always come as a pair in the tests.
    w.WriteUnsignedInteger(78);
    WritePlacedSurfaceHead(w);
    // Each support is a full record inside the blend, followed by an empty geometry field. The
    // planes therefore take table positions of their own, after that of the blend.
    for (int side = 0; side < 2; ++side) {
        WriteNewRecord(w);
        WritePlaneRecord(w);
        WriteNoGeometry(w);
    }
    WriteNewRecord(w);
    WriteLine(w);
    // These three flags are in the record only from version 7054 on. If the reader were opened
    // with a version on the other side of that limit, all fields after this point would shift.
    if (version >= 7054)
        for (int i = 0; i < 3; ++i)
            w.WriteBoolean(flags[i]);
    w.WriteDouble(radius0);
    w.WriteDouble(radius1);
    WriteNoGeometry(w);
    WriteNoGeometry(w);
    // The kind decides the class that comes out: the tests expect a KvgBlendXtLineairV for 1 and a
    // plain KvgBlendXt for 0.
    w.WriteCharacter(kind);
}

// An intersection curve (21) of two empty supports through the chart points (x, parameter).
void WriteIntersection(PrcTestWriter& w, const std::vector<std::pair<double, double>>& points) {
    w.WriteUnsignedInteger(21);
    WriteCurveHead(w);
    WriteCurveMapping(w);
    WriteNoGeometry(w);
    WriteNoGeometry(w);
    w.WriteBoolean(true);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(points.size()));
    // y and z are 0 for all points, so whether the chart closes depends on x alone.
    for (const auto& p : points)
        WriteChartPoint(w, p.first, 0.0, 0.0, p.second);
    WriteCurveLimit(w, 7);
    WriteCurveLimit(w, 1);
    w.WriteDouble(0.001);
    w.WriteDouble(0.1);
    w.WriteBoolean(true);
}

// A fillet (79) of n sections (n as written, the arrays of max(n, 0) sections), its values counting up; or, as
// a quarter circle, the sections at u = 0, 1, ... of the radius-1 fillet between the planes y = 0 and x = 0
// (rails (1, 0, u) and (0, 1, u), centre (1, 1, u), angle pi / 2, extent 2, exact derivatives).
void WriteFillet(PrcTestWriter& w, std::int32_t n, bool quarterCircle = false) {
    w.WriteUnsignedInteger(79);
    WritePlacedSurfaceHead(w);
    w.WriteInteger(n);
    const int sections = n < 0 ? 0 : n;
    // Writes 0, 1, 2 and so on. Used for the section parameters, it puts section i at u = i.
    auto doubles = [&](int count) {
        for (int i = 0; i < count; ++i)
            w.WriteDouble(i);
    };
    // Repeats the nine numbers for each section and puts the section index in place of 9.0. For
    // section 2 the rail and centre pattern below becomes (1, 0, 2), (0, 1, 2), (1, 1, 2).
    auto vectors = [&](std::initializer_list<double> section) {
        for (int i = 0; i < sections; ++i)
            for (double x : section)
                w.WriteDouble(x < 9.0 ? x : i);
    };
    auto angles = [&](double angle) {
        for (int i = 0; i < sections; ++i)
            w.WriteDouble(angle);
    };
    doubles(sections);
    for (int i = 0; i < sections; ++i)
        w.WriteInteger(i);
    // Both branches must write the same number of values: three times nine vector coordinates and
    // one angle per section, and then three doubles. The reader has no way to tell the branches
    // apart.
    if (quarterCircle) {
        // 9.0 stands for the section's u.
        vectors({1, 0, 9, 0, 1, 9, 1, 1, 9});
        angles(M_PI / 2);
        // First derivatives along u: the rails and the centre move by (0, 0, 1) per unit of u and
        // the angle does not change. The second derivatives after them are all 0.
        vectors({0, 0, 1, 0, 0, 1, 0, 0, 1});
        angles(0.0);
        vectors({0, 0, 0, 0, 0, 0, 0, 0, 0});
        angles(0.0);
        // The extent of 2 means that v from 0 to 2 covers the quarter turn, which the evaluation
        // test turns into pi / 4 per unit of v.
        w.WriteDouble(2.0);
        doubles(2);
    } else {
        for (int k = 0; k < 3; ++k) {
            doubles(9 * sections);
            doubles(sections);
        }
        doubles(3);
    }
    // Writes 0 to 5 so that a field taken from the wrong place shows. The last one, 5, is what the
    // one-section test finds as the orientation sign.
    for (int i = 0; i < 6; ++i)
        w.WriteInteger(i);
    for (int i = 0; i < 3; ++i)
        w.WriteCharacter(1);
    // A count followed by as many doubles; the test reads them back as two extra values.
    w.WriteUnsignedInteger(2);
    doubles(2);
}

TEST(GeometryRecords, SharedReferencesCountInTheOrderRecordsBeginAndShareTheirObjects) {
    PrcTestWriter w;
    WriteNewRecord(w);
    WriteLine(w);
    WriteNewRecord(w);
    WriteLine(w);
    WriteNewRecord(w);
    WriteCompositeCurve(w,
                        {[](PrcTestWriter& x) { WriteReference(x, 1); }, [](PrcTestWriter& x) { WriteReference(x, 2); },
                         [](PrcTestWriter& x) { WriteReference(x, 1); }});
    WriteNoGeometry(w);   // Bit 0 and code 0: an empty field
    WriteReference(w, 0); // index 0 names nothing
    WriteReference(w, 9); // nor does an index past the table
    RecordFile file(w);
    KvHandleT<KvgGeometry> read[6];
    // Six reads for the six fields written, in the same order. The last three succeed and leave
    // their handles empty.
    for (KvHandleT<KvgGeometry>& field : read)
        ASSERT_TRUE(ReadCurveOrReference(file.reader(), field));
    // A reference that names nothing is an empty field and not an error, so the status stays 0
    // even after index 9.
    EXPECT_EQ(file.reader().GetStatus(), 0u);
    const KvgCompositeCurve& composite = static_cast<const KvgCompositeCurve&>(*read[2]);
    ASSERT_EQ(composite.segments.GetCount(), 3u);
    EXPECT_EQ(composite.segments[0].object.Get(), read[0].Get());
    EXPECT_EQ(composite.segments[1].object.Get(), read[1].Get());
    EXPECT_EQ(composite.segments[2].object.Get(), read[0].Get());
    EXPECT_EQ(file.reader().GetCurve(3), read[2].Get());
    for (int i = 3; i < 6; ++i)
        EXPECT_FALSE(read[i]);
    // The first line: the table, two segments and the handle here.
    EXPECT_EQ(read[0]->GetReferenceCount(), 4u);
    // One less than the first line, because only one segment uses it: the table, that segment and
    // the handle here.
    EXPECT_EQ(read[1]->GetReferenceCount(), 3u);
}

TEST(GeometryRecords, ACodeReadPastLeavesAnEmptyPositionAndALinearInVBlendTakesItsEntry) {
    {
        PrcTestWriter w;
        WriteNewRecord(w);
        // The record of this code is skipped but still counts as begun. It keeps position 1, so
        // the plane gets position 2, and the reference to 2 has to reach the plane.
        w.WriteUnsignedInteger(85);
        w.WriteUnsignedInteger(77); // what the schema entry describes
        WriteNewRecord(w);
        WritePlaneRecord(w);
        WriteReference(w, 2);
        RecordFile file(w);
        // The entry must be in the map before the first read. It tells the reader how much to pass
        // over, so that the plane record is then found at the right place.
        file.in.context.GetSchemaMap().AddEntry({85, {20, 9000, 3, 21}, {9000}});
        KvHandleT<KvgGeometry> skipped, plane, named;
        ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), skipped));
        ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), plane));
        ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), named));
        // A skipped record is a successful read with nothing to hand out, so the empty handle is
        // expected here together with the true result above.
        EXPECT_FALSE(skipped);
        EXPECT_EQ(file.reader().GetSurface(1), nullptr);
        EXPECT_TRUE(plane->IsKindOf(KvgPlane::kClassId));
        EXPECT_EQ(named.Get(), plane.Get());
    }
    {
        // Without a schema entry the code cannot be passed.
        PrcTestWriter w;
        WriteNewRecord(w);
        w.WriteUnsignedInteger(85);
        RecordFile file(w);
        KvHandleT<KvgGeometry> skipped;
        EXPECT_FALSE(ReadSurfaceOrReference(file.reader(), skipped));
        EXPECT_EQ(file.reader().GetStatus(), 1u);
    }
    {
        PrcTestWriter w;
        bool flags[3] = {true, true, true};
        WriteNewRecord(w);
        WriteBlend(w, 8137, flags, 1.0, 2.0, 1);
        RecordFile file(w);
        KvHandleT<KvgGeometry> blend;
        ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), blend));
        ASSERT_TRUE(blend->IsKindOf(KvgBlendXtLineairV::kClassId));
        // The table must hold the same object as the handle, of the linear-in-v class, or later
        // references to position 1 would meet a different surface.
        EXPECT_EQ(file.reader().GetSurface(1), blend.Get());
        // The supports come after the blend.
        EXPECT_TRUE(file.reader().GetSurface(2)->IsKindOf(KvgPlane::kClassId));
    }
}

TEST(GeometryRecords, HeadsAndMappings) {
    // A 2D curve's transformation reads Vector2d.
    PrcTestWriter w;
    WriteNewRecord(w);
    w.WriteUnsignedInteger(22);
    // The six doubles are three pairs: the origin (1, 2), the x direction (0, 1) and the y
    // direction (-1, 0). Read as 3D vectors they would need nine doubles, and the mapping after
    // them would be read from the wrong place.
    WriteCurveHead(w, false, [](PrcTestWriter& x) {
        x.WriteCharacter(0x03);
        for (double v : {1.0, 2.0, 0.0, 1.0, -1.0, 0.0})
            x.WriteDouble(v);
    });
    // The range is 0 to 2, with a = 3 and b = 0.5, as the checks below show. The values all
    // differ, so a mix-up of two fields cannot pass.
    WriteCurveMapping(w, 0, 2, 3, 0.5);
    // A plane reads its transformation without a presence bit and its mapping without a swap flag.
    WriteNewRecord(w);
    WritePlaneSurface(w, 4, 5, 6);
    RecordFile file(w);
    KvHandleT<KvgGeometry> line, plane;
    ASSERT_TRUE(ReadCurveOrReference(file.reader(), line));
    ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), plane));
    const KvgCurve& curve = static_cast<const KvgCurve&>(*line);
    EXPECT_EQ(curve.GetDimension(), 2u);
    const KvgTransform& t = curve.GetTransform();
    // The 2D placement is held in a 3D transformation: z is filled with 0, and the z direction (0,
    // 0, 1) is the cross product of the x and y directions.
    EXPECT_EQ(t.GetOrigin(), (KvgVector3d{1, 2, 0}));
    EXPECT_EQ(t.GetXDirection(), (KvgVector3d{0, 1, 0}));
    EXPECT_EQ(t.GetZDirection(), (KvgVector3d{0, 0, 1}));
    EXPECT_EQ(curve.GetParam1d()->GetA(), 3.0);
    EXPECT_EQ(curve.GetParam1d()->GetB(), 0.5);
    EXPECT_EQ(curve.GetParam1d()->GetInterval().max, 2.0);
    const KvgPlane& p = static_cast<const KvgPlane&>(*plane);
    EXPECT_EQ(p.GetTransform().GetOrigin(), (KvgVector3d{4, 5, 6}));
    EXPECT_EQ(p.GetParam2d().GetDomain().uMin, -1.0);
    EXPECT_FALSE(p.IsUVSwapped());
}

TEST(GeometryRecords, IntersectionCurvesArePeriodicWhenTheirChartClosesUp) {
    struct Row {
        std::vector<std::pair<double, double>> points;
        bool periodic;
    } rows[] = {
        {{{0, 0}, {1, 1}, {0, 2}}, true}, // three points, the last on the first
        {{{0, 0}, {0, 2}}, false},        // two are not enough
        {{{0, 0}, {1, 1}, {0.5, 2}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.points.size());
        PrcTestWriter w;
        WriteNewRecord(w);
        // Only the chart points differ between the rows, so they alone decide whether the curve
        // becomes periodic. The first and the third row both have three points and differ in
        // whether the last x returns to 0.
        WriteIntersection(w, row.points);
        RecordFile file(w);
        KvHandleT<KvgGeometry> read;
        ASSERT_TRUE(ReadCurveOrReference(file.reader(), read));
        const auto& curve = static_cast<const KvgIntersectionCurve&>(*read);
        ASSERT_EQ(curve.chartPoints.GetCount(), row.points.size());
        EXPECT_EQ(curve.startLimit.kind, 2u); // kind 7 is read as 2
        EXPECT_EQ(curve.endLimit.kind, 1u);
        EXPECT_EQ(curve.tolerance, 0.001);
        EXPECT_FALSE(curve.formatFlag);
        EXPECT_EQ(curve.GetParam1d()->IsPeriodic(), row.periodic);
        if (row.periodic) {
            double period = 0;
            ASSERT_EQ(curve.GetParam1d()->GetPeriod(period), 0u);
            // The period is the parameter distance from the first chart point to the last, 2 - 0 =
            // 2 in the closed row.
            EXPECT_EQ(period, 2.0);
        }
        // Holds for all rows, including the chart of two points, where there is no inner point to
        // take a curvature from.
        EXPECT_GT(curve.chartPoints[0].curvatureRadius, 0.0);
    }
}

TEST(GeometryRecords, BlendFlagsFollowTheVersionAndAOneSectionFilletReads) {
    struct Row {
        std::uint32_t version;
        bool flags[3];
        double radius0, radius1;
    } rows[] = {
        {7000, {false, false, false}, 1.0, 2.0}, // no flags, values as read
        {7054, {true, false, true}, -1.0, 2.0},  // second Boolean false: side 0 negated
        {7054, {true, true, false}, 1.0, -2.0},  // third false: side 1 negated
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        PrcTestWriter w;
        // A copy, because the rows are const and WriteBlend takes a pointer to flags that are not.
        bool flags[3] = {row.flags[0], row.flags[1], row.flags[2]};
        WriteNewRecord(w);
        // The radii are written as 1.0 and 2.0 in each row, so a negative sign in the result can
        // only come from the flags. Kind 0 keeps the plain blend class, which is checked before
        // the cast.
        WriteBlend(w, row.version, flags, 1.0, 2.0, 0);
        RecordFile file(w, row.version);
        KvHandleT<KvgGeometry> read;
        ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), read));
        ASSERT_FALSE(read->IsKindOf(KvgBlendXtLineairV::kClassId));
        const auto& blend = static_cast<const KvgBlendXt&>(*read);
        EXPECT_EQ(blend.radius[0], row.radius0);
        EXPECT_EQ(blend.radius[1], row.radius1);
        EXPECT_TRUE(blend.spine.object);
        EXPECT_NE(blend.serial, 0u);
        // The definition set the blend up: the line spine's nine sample rows and both offset supports.
        EXPECT_EQ(blend.sampleParameter.GetCount(), 9u);
        EXPECT_TRUE(blend.offsetSupport[0] && blend.offsetSupport[1]);
    }
    PrcTestWriter w;
    WriteNewRecord(w);
    WriteFillet(w, 1);
    RecordFile file(w);
    KvHandleT<KvgGeometry> read;
    ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), read));
    const auto& fillet = static_cast<const KvgGenericFilletCatia&>(*read);
    EXPECT_EQ(fillet.sectionCount, 1u);
    // Nine coordinates per section make three points, the two rails and the centre, so one section
    // gives 3.
    EXPECT_EQ(fillet.sectionPoints.GetCount(), 3u);
    EXPECT_EQ(fillet.orientationSign, 5);
    EXPECT_EQ(fillet.extraValues.GetCount(), 2u);
    // One section fits no curves: the surface answers statuses.
    KvgVector3d p;
    EXPECT_EQ(fillet.EvaluateLocal({0.0, 0.0}, 1e-9, false, p), kKvNullPointer);
}

TEST(GeometryRecords, AFilletOfQuarterCircleSectionsFitsItsCurvesAfterReading) {
    PrcTestWriter w;
    WriteNewRecord(w);
    WriteFillet(w, 3, true);
    RecordFile file(w);
    KvHandleT<KvgGeometry> read;
    ASSERT_TRUE(ReadSurfaceOrReference(file.reader(), read));
    const auto& fillet = static_cast<const KvgGenericFilletCatia&>(*read);
    // Both curves have to exist before the surface can be evaluated. A fillet of one section has
    // none, which the test before this one shows.
    ASSERT_TRUE(fillet.centreCurve);
    ASSERT_TRUE(fillet.angleCurve);
    // u = 0 and u = 2 fall on stored sections, while 0.5 lies between two of them and depends on
    // the fitted curves.
    for (double u : {0.0, 0.5, 2.0})
        for (double v : {0.0, 1.0, 2.0}) {
            KvgVector3d p;
            ASSERT_EQ(fillet.EvaluateLocal({u, v}, 1e-9, false, p), kKvOk);
            // The angle goes from 0 at v = 0 to pi / 2 at v = 2. The point starts on the rail (1,
            // 0, u), passes about (0.293, 0.293, u) at v = 1 and ends on the rail (0, 1, u).
            const double phi = M_PI / 4 * v;
            EXPECT_NEAR(p.x, 1.0 - std::sin(phi), 1e-9);
            EXPECT_NEAR(p.y, 1.0 - std::cos(phi), 1e-9);
            EXPECT_NEAR(p.z, u, 1e-9);
        }
}

TEST(GeometryRecords, LawRecords) {
    {
        PrcTestWriter w;
        // A law is its code, its text, the length of its curve list, here 0, and one more number.
        w.WriteUnsignedInteger(920);
        w.WriteString("SIN(x)");
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
        RecordFile file(w);
        KvgLawHandle law;
        ASSERT_TRUE(ReadLaw(file.reader(), law, nullptr));
        EXPECT_TRUE(law);
        // The helper slot is free again.
        EXPECT_EQ(GetCurrentLawHelper(), nullptr);
    }
    // A text that cannot be parsed and an empty one are both refused, although the rest of the
    // record is complete.
    for (const char* text : {"SIN(", ""}) {
        PrcTestWriter w;
        w.WriteUnsignedInteger(920);
        w.WriteString(text);
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
        RecordFile file(w);
        KvgLawHandle law;
        EXPECT_FALSE(ReadLaw(file.reader(), law, nullptr)) << text;
        // A failed read must clear the slot as well. The slot is reached without the reader, so a
        // helper left in it would outlast this file.
        EXPECT_EQ(GetCurrentLawHelper(), nullptr);
    }
    PrcTestWriter w;
    // A code that ReadLaw does not accept stops the read at once with status 1, before any text is
    // looked at.
    w.WriteUnsignedInteger(919);
    RecordFile file(w);
    KvgLawHandle law;
    EXPECT_FALSE(ReadLaw(file.reader(), law, nullptr));
    EXPECT_EQ(file.reader().GetStatus(), 1u);
}

TEST(GeometryRecords, FamilyReadsHandTheirObjectOver) {
    struct Row {
        // The family limits which codes are accepted: 902 is refused when family 921 is asked for
        // and read when it is 901. A code of 0 under 921 is an empty object and still a success.
        std::uint32_t family;
        bool inTopologyContext;
        Writer write;
        bool ok;
        bool object;
        std::uint32_t count; // of the object handed out
    } rows[] = {
        {10, false, [](PrcTestWriter& w) { WriteNewRecord(w), WriteLine(w); }, true, true, 0},
        {10, true, [](PrcTestWriter& w) { WriteNewRecord(w), WriteLine(w); }, true, true, 1}, // the table's
        {75, true, [](PrcTestWriter& w) { WriteNoGeometry(w); }, true, false, 0},
        {921, false, [](PrcTestWriter& w) { w.WriteUnsignedInteger(0); }, true, false, 0},
        {921, false, [](PrcTestWriter& w) { w.WriteUnsignedInteger(902); }, false, false, 0},
        {901, false,
         [](PrcTestWriter& w) {
             // A polynomial with no coefficients. A count of 0 is valid here and still gives an
             // object.
             w.WriteUnsignedInteger(902);
             w.WriteUnsignedInteger(0);
         },
         true, true, 0},
        {901, false, [](PrcTestWriter& w) { w.WriteUnsignedInteger(911); }, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        PrcTestWriter w;
        row.write(w);
        // Built without RecordFile, because that one always opens a topology context, and some
        // rows need a reader that has none.
        HeadReader in(w, 8137);
        if (row.inTopologyContext)
            in.context.GetContextHelper().BeginContextSerialData();
        KvgCountedObject* out = nullptr;
        EXPECT_EQ(in.reader.ReadEntityOfFamily(row.family, out), row.ok);
        EXPECT_EQ(out != nullptr, row.object);
        if (out) {
            // Outside a topology context nobody holds the object yet, so the count is 0. Inside
            // one the table already holds it, so the count is 1.
            EXPECT_EQ(out->GetReferenceCount(), row.count);
            // The raw pointer carries no reference of its own. The handle takes the object over,
            // so that one with a count of 0 is released at the end of the block instead of
            // leaking.
            KvHandle adopt(out);
        }
    }
}

// Nested records as deep as asked: each writes its head and then the next one in its field.
Writer NestedComposites(int depth) {
    // The depth is captured by value, since the function that received it has returned by the time
    // the writer runs.
    return [depth](PrcTestWriter& w) {
        for (int i = 0; i < depth; ++i) {
            WriteNewRecord(w);
            w.WriteUnsignedInteger(15);
            WriteCurveHead(w);
            WriteCurveMapping(w);
            // One segment per composite, and that segment is the next composite, so each pass of
            // the loop opens a level inside the one before.
            w.WriteUnsignedInteger(1);
        }
        // Whole records all the way up: only the depth refuses them.
        WriteNoGeometry(w);
        // Closes the levels from the inside out. The two flags are the same at each level, so the
        // tails need no reversed order.
        for (int i = 0; i < depth; ++i) {
            w.WriteBoolean(true);
            w.WriteBoolean(false);
        }
    };
}

Writer NestedFractions(int depth) {
    return [depth](PrcTestWriter& w) {
        WriteNewRecord(w);
        w.WriteUnsignedInteger(18);
        WriteCurveHead(w);
        WriteCurveMapping(w);
        w.WriteDouble(0); // the interval
        w.WriteDouble(1);
        // Each 904 stands in the first field of the fraction before it, so a single unsigned
        // integer adds a level. That makes deep nesting very cheap to write.
        for (int i = 0; i < depth; ++i)
            w.WriteUnsignedInteger(904);
        // Each fraction's last field, then the curve's y and z: whole records all the way up.
        for (int i = 0; i <= depth + 2; ++i)
            w.WriteUnsignedInteger(0);
    };
}

// An intersection curve up to its chart point count.
Writer IntersectionUpToItsCount(std::uint32_t n) {
    return [n](PrcTestWriter& w) {
        WriteNewRecord(w);
        w.WriteUnsignedInteger(21);
        WriteCurveHead(w);
        WriteCurveMapping(w);
        WriteNoGeometry(w);
        WriteNoGeometry(w);
        for (int i = 0; i < 3; ++i)
            w.WriteBoolean(true);
        // Nothing follows the count. For a huge n the reader has to give up on finding too little
        // data, and must not reserve room for that many points first.
        w.WriteUnsignedInteger(n);
    };
}

// A non-rational biquadratic B-spline surface (80) of 4 x 3 poles, knots 0 (3), 0.5, 1 (2) and the last u knot
// as given across u, clamped on [0, 1] across v; the pole (1, 1) at height z.
Writer BSplineSurfaceRecord(double lastUKnot, double z) {
    return [=](PrcTestWriter& w) {
        WriteNewRecord(w);
        w.WriteUnsignedInteger(80);
        WriteSurfaceHead(w);
        w.WriteBoolean(false);
        // The degrees, then the highest pole index and the highest knot index, each across u and
        // v. Indices 3 and 2 give 4 x 3 poles, and 6 and 5 give 7 and 6 knots, which fits 4 + 2 +
        // 1 and 3 + 2 + 1.
        for (std::uint32_t v : {2u, 2u, 3u, 2u, 6u, 5u})
            w.WriteUnsignedInteger(v);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                WriteVector(w, i, j, i == 1 && j == 1 ? z : 0.0);
        // With degree 2 and four poles the usable range ends at the fifth knot, 1.0. The last knot
        // lies outside that range, so it may be larger, but a value such as 1 + 1e-10 almost
        // coincides with the end without being equal to it.
        for (double k : {0.0, 0.0, 0.0, 0.5, 1.0, 1.0, lastUKnot})
            w.WriteDouble(k);
        for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
            w.WriteDouble(k);
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
    };
}

TEST(GeometryRecords, HostileRecordsFailWithStatusOne) {
    constexpr std::uint32_t kHuge = 0xFFFFFFFFu;
    struct Row {
        const char* name;
        bool surface;
        Writer write;
    } rows[] = {
        {"a composite whose segment is itself", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             // The composite holds position 1 from the moment it begins, so this reference names
             // the very record that is still being read. Following it would give a curve that
             // contains itself.
             WriteCompositeCurve(w, {[](PrcTestWriter& x) { WriteReference(x, 1); }});
         }},
        {"a transformed curve on itself", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(26);
             WriteCurveHead(w);
             WriteCurveMapping(w);
             // The base curve is again the unfinished record itself, this time through a single
             // field and not through a list.
             WriteReference(w, 1);
             w.WriteUnsignedInteger(0);
         }},
        {"an offset surface on itself", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(84);
             WritePlacedSurfaceHead(w);
             WriteReference(w, 1);
             w.WriteDouble(1.0);
         }},
        {"composites nested 65 deep", false, NestedComposites(65)},
        {"composites nested 10000 deep", false, NestedComposites(10000)},
        {"fractions nested 10000 deep", false, NestedFractions(10000)},
        {"polyline points", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(25);
             WriteCurveHead(w);
             WriteCurveMapping(w);
             // The count promises 2^32 - 1 points and the record ends right after it.
             w.WriteUnsignedInteger(kHuge);
         }},
        {"composite segments", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(15);
             WriteCurveHead(w);
             WriteCurveMapping(w);
             w.WriteUnsignedInteger(kHuge);
         }},
        {"chart points", false, IntersectionUpToItsCount(kHuge)},
        {"no chart points", false, IntersectionUpToItsCount(0)},
        {"B-spline curve poles and knots", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(13);
             w.WriteBoolean(false);
             w.WriteUnsignedInteger(0);
             w.WriteBoolean(true);
             w.WriteBoolean(false);
             w.WriteUnsignedInteger(3);
             w.WriteUnsignedInteger(kHuge - 1);
             // Adding one to this value wraps to 0 in 32 bits, so a size worked out that way would
             // look tiny and not huge.
             w.WriteUnsignedInteger(kHuge);
         }},
        {"B-spline surface pole product past 32 bits", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(80);
             WriteSurfaceHead(w);
             w.WriteBoolean(false);
             // As highest indices, 0xFFFF gives 65536 poles each way. Their product is 2^32, which
             // is 0 in 32 bits, so the pole count has to be formed in a wider type.
             for (std::uint32_t v : {3u, 3u, 0xFFFFu, 0xFFFFu, 7u, 7u})
                 w.WriteUnsignedInteger(v);
         }},
        {"polynomial coefficients", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(18);
             WriteCurveHead(w);
             WriteCurveMapping(w);
             w.WriteDouble(0);
             w.WriteDouble(1);
             w.WriteUnsignedInteger(902);
             w.WriteUnsignedInteger(kHuge);
         }},
        {"a fillet of -1 sections", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             // A negative count turned into an unsigned one would become huge. The arrays are
             // written empty, so the fixed fields follow directly.
             WriteFillet(w, -1);
         }},
        {"a curve mapping with a = 0", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(22);
             WriteCurveHead(w);
             // With a = 0 all parameters fall on the one value b, and the mapping has no inverse.
             WriteCurveMapping(w, 0, 1, 0, 0);
         }},
        {"a plane with a u = 0", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(86);
             WriteSurfaceHead(w);
             w.WriteCharacter(0);
             // The domain corners come first, then a for u and v, then b for both. Only the a of u
             // is 0; the other values are ordinary.
             for (double v : {-1.0, -1.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0})
                 w.WriteDouble(v);
         }},
        {"a cone of half-angle 0", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             // The values are the radius and the half-angle. With an angle of 0 the sides never
             // meet, and the distance to the apex, the radius divided by the tangent, has no
             // finite value.
             WriteAnalyticSurface(w, 81, {1.0, 0.0});
         }},
        {"a B-spline surface with a NaN knot", true, BSplineSurfaceRecord(std::nan(""), 0.0)},
        {"a B-spline surface whose last knot lies 1e-10 past its usable end", true,
         BSplineSurfaceRecord(1.0 + 1e-10, 0.0)},
        {"a B-spline surface with a pole of 1e300", true, BSplineSurfaceRecord(2.0, 1e300)},
        {"a polyline whose range runs back to -1e300", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(25);
             WriteCurveHead(w);
             WriteCurveMapping(w, 0, -1e300);
             w.WriteUnsignedInteger(2);
             WriteVector(w, 0.0, 0.0, 0.0);
             WriteVector(w, 1.0, 0.0, 0.0);
         }},
        {"a line whose range ends at infinity", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(22);
             WriteCurveHead(w);
             WriteCurveMapping(w, 0, INFINITY);
         }},
        {"a cylinder of infinite radius", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             WriteAnalyticSurface(w, 82, {INFINITY});
         }},
        {"a sphere of radius 0", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             WriteAnalyticSurface(w, 88, {0.0});
         }},
        {"a cylinder of negative radius", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             WriteAnalyticSurface(w, 82, {-2.0});
         }},
        {"a torus whose minor radius is 0", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             WriteAnalyticSurface(w, 92, {10.0, 0.0});
         }},
        {"a torus whose minor radius is NaN", true,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             // NaN answers false to comparisons such as radius <= 0, so a plain test for a
             // positive radius has to be phrased to catch it.
             WriteAnalyticSurface(w, 92, {10.0, std::nan("")});
         }},
        {"a circle whose radius is NaN", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(14);
             WriteCurveHead(w);
             WriteCurveMapping(w);
             w.WriteDouble(std::nan(""));
         }},
        {"a helix of kind 2", false,
         [](PrcTestWriter& w) {
             WriteNewRecord(w);
             w.WriteUnsignedInteger(19);
             WriteCurveHead(w);
             WriteCurveMapping(w);
             // The record ends at its kind, so the refusal has to come at this point, at the
             // latest when the next field is missing.
             w.WriteCharacter(2);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrcTestWriter w;
        row.write(w);
        RecordFile file(w);
        KvHandleT<KvgGeometry> read;
        const bool ok =
            row.surface ? ReadSurfaceOrReference(file.reader(), read) : ReadCurveOrReference(file.reader(), read);
        EXPECT_FALSE(ok);
        // Besides the false result the handle must stay empty, so that a caller never gets a
        // half-built object.
        EXPECT_FALSE(read);
        EXPECT_EQ(file.reader().GetStatus(), 1u);
    }
    // The B-spline surface of the rows above reads with an unclamped last knot of 2 and a pole at height 5.
    {
        PrcTestWriter w;
        // The same writer as in the refused rows, with just the knot and the pole height changed.
        // This shows that those rows fail for their odd value and not for the layout.
        BSplineSurfaceRecord(2.0, 5.0)(w);
        RecordFile file(w);
        KvHandleT<KvgGeometry> read;
        EXPECT_TRUE(ReadSurfaceOrReference(file.reader(), read));
        EXPECT_TRUE(read);
    }
    // Nesting within the limit reads.
    {
        PrcTestWriter w;
        // The same records as in the rows nested 65 and 10000 deep, so it is the depth alone that
        // makes the difference.
        NestedComposites(60)(w);
        RecordFile file(w);
        KvHandleT<KvgGeometry> read;
        EXPECT_TRUE(ReadCurveOrReference(file.reader(), read));
        // Each level that was entered must also have been left; a record still listed as in
        // progress would no longer match what is being read.
        EXPECT_TRUE(file.reader().GetGeometryInProgress().empty());
    }
    // A law's curve list of 2^32 - 1 entries in a few bytes.
    PrcTestWriter w;
    w.WriteUnsignedInteger(920);
    w.WriteString("SIN(x)");
    w.WriteUnsignedInteger(kHuge);
    RecordFile file(w);
    KvgLawHandle law;
    EXPECT_FALSE(ReadLaw(file.reader(), law, nullptr));
    EXPECT_EQ(file.reader().GetStatus(), 1u);
}

// A blend boundary curve (12) on a blend record, side and stored polyline as given, the stored-only fields after.
void WriteBlendBoundary(PrcTestWriter& w, std::uint32_t version, const std::function<void(PrcTestWriter&)>& blend,
                        std::int32_t side) {
    w.WriteUnsignedInteger(12);
    WriteCurveHead(w);
    WriteCurveMapping(w);
    // The blend is written in place as a new surface record and not named by position, so the
    // boundary record contains the whole blend.
    WriteNewRecord(w);
    blend(w);
    // The side is written as a signed integer, which lets the test try -1. Only 0 and 1 name a
    // side of the blend.
    w.WriteInteger(side);
    w.WriteUnsignedInteger(2);
    WriteVector(w, 0.0, 0.0, 0.0);
    WriteVector(w, 1.0, 0.0, 0.0);
    w.WriteDouble(0.5);
    w.WriteDouble(7.0);
    WriteNoGeometry(w);
    // As in the blend, the three flags exist only from version 7054 on. The first is stored
    // negated, so true here is read back as false.
    if (version >= 7054)
        for (bool flag : {true, true, false})
            w.WriteBoolean(flag);
    w.WriteDouble(-2.0);
    w.WriteDouble(3.0);
    WriteCurveLimit(w, 1);
    WriteCurveLimit(w, 3);
}

TEST(GeometryRecords, BlendBoundaryCurvesNameTheirBlendAndSide) {
    bool flags[3] = {true, true, true};
    // Captures the flags by reference, so they must live as long as the writer is used; both are
    // local to this test. Kind 0 keeps the plain blend class.
    const auto blend = [&flags](PrcTestWriter& w) { WriteBlend(w, 8137, flags, 1.0, 2.0, 0); };
    {
        PrcTestWriter w;
        WriteNewRecord(w);
        WriteBlendBoundary(w, 8137, blend, 1);
        RecordFile file(w);
        KvHandleT<KvgGeometry> read;
        ASSERT_TRUE(ReadCurveOrReference(file.reader(), read));
        ASSERT_TRUE(read->IsKindOf(KvgBBoundary::kClassId));
        const auto& curve = static_cast<const KvgBBoundary&>(*read);
        ASSERT_TRUE(curve.blend.object && curve.blend.object->IsKindOf(KvgBlendXt::kClassId));
        // The curve notes the serial of the blend it was read with, and it must agree with the one
        // the blend itself carries.
        EXPECT_EQ(curve.blendSerial, static_cast<const KvgBlendXt&>(*curve.blend.object).serial);
        EXPECT_EQ(curve.side, 1u);
        ASSERT_EQ(curve.points.GetCount(), 2u);
        EXPECT_EQ(curve.points[1], (KvgVector3d{1, 0, 0}));
        EXPECT_EQ(curve.pointsTolerance, 0.5);
        EXPECT_EQ(curve.recordValue, 7.0);
        EXPECT_FALSE(curve.recordFlag[0]); // stored negated
        EXPECT_TRUE(curve.recordFlag[1]);
        EXPECT_FALSE(curve.recordFlag[2]);
        EXPECT_EQ(curve.recordRange[0], -2.0);
        EXPECT_EQ(curve.recordRange[1], 3.0);
        EXPECT_EQ(curve.endLimit.kind, 3u);
        EXPECT_FALSE(curve.GetParam1d()->IsPeriodic());
        // The copy shares the blend and keeps the record.
        KvgCurve* copy = nullptr;
        ASSERT_EQ(curve.Clone(&copy), 0u);
        // Clone hands out a raw pointer. The handle takes it over before anything else is checked,
        // so the copy lives until the end of the block, along with the reference taken from it
        // below.
        KvHandleT<KvgCurve> held(copy);
        const auto& twin = static_cast<const KvgBBoundary&>(*copy);
        EXPECT_EQ(twin.blend.object.Get(), curve.blend.object.Get());
        EXPECT_EQ(twin.points.GetCount(), 2u);
        EXPECT_EQ(twin.recordRange[1], 3.0);
        EXPECT_EQ(twin.blendSerial, curve.blendSerial);
    }
    // A side above 1, and a surface that is no blend, are refused.
    const std::function<void(PrcTestWriter&)> plane = WritePlaneRecord;
    const std::pair<std::function<void(PrcTestWriter&)>, std::int32_t> refused[] = {
        {blend, 2}, {blend, -1}, {plane, 0}};
    // Each row has a single thing wrong: a good blend with side 2 or -1, or a plane with the valid
    // side 0.
    for (const auto& row : refused) {
        PrcTestWriter w;
        WriteNewRecord(w);
        WriteBlendBoundary(w, 8137, row.first, row.second);
        RecordFile file(w);
        KvHandleT<KvgGeometry> read;
        EXPECT_FALSE(ReadCurveOrReference(file.reader(), read));
        EXPECT_FALSE(read);
    }
}

} // namespace
