// Compressed curve records written by the test encoder, read with ReadQZCurve and their kernel curves checked
// against Open CASCADE curves of the same definition, and hostile records.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/serialization/qz/KvQZBSplineHermiteCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZCompositeCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReading.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"

#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Form = QZTestCurveRecord::Form;

// Odd, so that the samples at i / 16 take in both ends and the exact middle; every fraction i / 16
// is exact in binary, so the fraction itself adds no rounding to the comparison.
constexpr int kSamples = 17;

gp_Pnt ToPnt(const KvgVector3d& v) {
    return gp_Pnt(v.x, v.y, v.z);
}

// A failed evaluation is recorded but does not stop the test, as gtest's ASSERT macros cannot be
// used in a function that returns a value. The caller then goes on with whatever p holds, so the
// first reported failure is the one to look at.
KvgVector3d At(const KvgCurve& curve, double t) {
    KvgVector3d p;
    EXPECT_EQ(curve.Evaluate(t, 1e-12, false, p), kKvOk);
    return p;
}

KvgInterval Range(const KvgCurve& curve) {
    KvgInterval range;
    EXPECT_EQ(curve.GetRange(range), kKvOk);
    return range;
}

double Distance(const KvgVector3d& a, const gp_Pnt& b) {
    return ToPnt(a).Distance(b);
}

// One record read back: the curve, the answer, the status and the bits taken.
struct ReadBack {
    // Kept apart from status because the two can disagree: end points of width 0 make the read
    // fail while the status stays 0.
    bool ok = false;
    KvHandleT<KvgCurve> curve;
    std::uint32_t status = 0;
    // Equal to written when the reader took the record to its last bit and no further, which is
    // how the tests detect a field that was skipped or read twice.
    std::uint64_t consumed = 0;
    std::uint64_t written = 0;
};

// Encodes the record and decodes it again with one tolerance on both sides. The reader's
// tolerances are set through a separate call and not carried by the stream, so they must be in
// place before ReadQZCurve runs. The finer tolerance is a hundredth of the given one: 0.0001 for
// the default of 0.01.
ReadBack Read(const QZTestCurveRecord& record, double tolerance = 0.01) {
    SetQZTolerances(tolerance);
    PrcTestWriter writer;
    PutQZCurveRecord(writer, record, tolerance / 100.0, tolerance);
    ReadBack back;
    // Taken before Finish, so it counts the bits of the record alone.
    back.written = writer.GetBitCount();
    QZTestStream in(writer.Finish());
    back.ok = ReadQZCurve(in.qz, back.curve);
    back.status = in.reader.GetStatus();
    back.consumed = in.Consumed();
    return back;
}

// The kernel curve at 17 even parameters of its range against the oracle at 17 even parameters of its own, within
// 1e-12 of the scale.
void ExpectSameCurve(const KvgCurve& curve, const Handle(Geom_Curve) & oracle, double scale, const std::string& name) {
    // The curves are compared at equal fractions of their ranges because their parameters differ
    // in unit and origin: for a quarter arc, f = 0.5 means 180 in the kernel's 135 to 225 and the
    // middle of a range in radians for the oracle. This works only for curves run in the same
    // direction whose parameters are proportional. It does not check the range itself, so callers
    // test that separately.
    const KvgInterval range = Range(curve);
    const double o0 = oracle->FirstParameter();
    const double o1 = oracle->LastParameter();
    for (int i = 0; i < kSamples; ++i) {
        const double f = double(i) / (kSamples - 1);
        EXPECT_LE(Distance(At(curve, range.min + f * (range.max - range.min)), oracle->Value(o0 + f * (o1 - o0))),
                  1e-12 * scale)
            << name << " at sample " << i;
    }
}

class QZCurveRecords : public ::testing::Test {
protected:
    // The record list outlives a single read, and tests look at its count and at entry 0.
    // Releasing here keeps one test's records out of the next, even when an ASSERT ended the test
    // early.
    void TearDown() override { ReleaseQZRecords(); }
};

TEST_F(QZCurveRecords, Lines) {
    struct Case {
        const char* name;
        KvgVector3d start, end;
        KvgInterval range;
        KvgVector3d direction;
    };
    const Case cases[] = {
        {"coincident ends", {1, 2, 3}, {1, 2, 3}, {0, 0}, {1, 0, 0}},
        {"10000 long keeps its length", {-5000, 1, 1}, {5000, 1, 1}, {0, 10000}, {1, 0, 0}},
        {"20000 long is rescaled", {0, -10000, 7}, {0, 10000, 7}, {0, 3086.25}, {0, 1, 0}},
        {"a slanted unit line", {1, 1, 1}, {1 + 0.6, 1 + 0.8, 1}, {0, 1}, {0.6, 0.8, 0}},
    };
    for (const Case& c : cases) {
        const ReadBack back = Read(QZTestLine(c.start, c.end));
        ASSERT_TRUE(back.ok) << c.name;
        EXPECT_EQ(back.consumed, back.written) << c.name;
        ASSERT_TRUE(back.curve) << c.name;
        EXPECT_EQ(back.curve->GetClassId(), KvgLine::kClassId) << c.name;
        const KvgInterval range = Range(*back.curve);
        EXPECT_NEAR(range.min, c.range.min, 1e-9) << c.name;
        EXPECT_NEAR(range.max, c.range.max, 1e-9) << c.name;
        KvgVector3d origin, direction;
        ASSERT_EQ(static_cast<KvgLine*>(back.curve.Get())->GetOriginAndDirection(origin, direction), kKvOk);
        // Only the heading is compared here, since a rescaled line need not have a unit direction:
        // 20000 units over a range of 3086.25 make about 6.48 units per parameter step.
        KvgVector3d unit = direction;
        ASSERT_TRUE(unit.Normalize());
        EXPECT_NEAR((unit - c.direction).Length(), 0.0, 1e-12) << c.name;
        // The bound grows with the line but never drops below 1e-12, so the line with coincident
        // ends is not held to a bound of zero.
        const double scale = std::max(1.0, (c.end - c.start).Length());
        for (int i = 0; i < kSamples; ++i) {
            const double f = double(i) / (kSamples - 1);
            // Interpolating between the given ends checks the rescaling too. On the 20000 long
            // line f = 0.25 is parameter 771.5625, and the point must be at y = -5000.
            const KvgVector3d expected = c.start + f * (c.end - c.start);
            EXPECT_LE((At(*back.curve, range.min + f * (range.max - range.min)) - expected).Length(), 1e-12 * scale)
                << c.name << " at sample " << i;
        }
    }
}

TEST_F(QZCurveRecords, ClassicalCircles) {
    const KvgVector3d centre{1, -2, 3};
    const double r = 5.0;
    // S and E lie 90 degrees apart as seen from the centre, at (6, -2, 3) and (1, 3, 3), so the
    // two arcs between them sweep 90 and 270 degrees.
    const KvgVector3d s = centre + KvgVector3d{r, 0, 0};
    const KvgVector3d e = centre + KvgVector3d{0, r, 0};
    for (bool major : {false, true}) {
        QZTestCurveRecord record = QZTestLine(s, e);
        record.form = Form::ClassicalCircle;
        record.centre = centre;
        record.majorArc = major;
        const ReadBack back = Read(record);
        ASSERT_TRUE(back.ok);
        ASSERT_TRUE(back.curve);
        EXPECT_EQ(back.consumed, back.written);
        const KvgInterval range = Range(*back.curve);
        // The range is in degrees and centred on 180, half the sweep to either side: 180 - 45 =
        // 135 to 225 for the short arc, 180 - 135 = 45 to 315 for the long one.
        EXPECT_NEAR(range.min, major ? 45.0 : 135.0, 1e-9);
        EXPECT_NEAR(range.max, major ? 315.0 : 225.0, 1e-9);
        // The short arc runs counter-clockwise about +Z from S to E; the long one clockwise.
        const gp_Circ circle(gp_Ax2(ToPnt(centre), major ? gp_Dir(0, 0, -1) : gp_Dir(0, 0, 1)), r);
        const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(circle, ToPnt(s), ToPnt(e), true).Value();
        ExpectSameCurve(*back.curve, arc, r, major ? "long arc" : "short arc");
    }
}

// Ends in line with the centre, or three points in line, do not fix the plane of a circle. The
// reader must then still succeed with status 0 and return the straight line from start to end, so
// a caller cannot take a circle record to mean a circle curve.
TEST_F(QZCurveRecords, CirclesThatCannotBeBuiltBecomeStraightLines) {
    struct Case {
        const char* name;
        QZTestCurveRecord record;
    };
    QZTestCurveRecord opposite = QZTestLine({2, 0, 0}, {-2, 0, 0});
    opposite.form = Form::ClassicalCircle;
    QZTestCurveRecord collinear = QZTestLine({1, 0, 0}, {3, 0, 0});
    collinear.form = Form::ClassicalCircle;
    // Also long enough for the line's range to be rescaled, which shows that the fallback follows
    // the same length rule as an ordinary line record; the long-arc bit makes no difference to it.
    QZTestCurveRecord farOpposite = QZTestLine({10000, 0, 0}, {-10000, 0, 0});
    farOpposite.form = Form::ClassicalCircle;
    farOpposite.majorArc = true;
    QZTestCurveRecord threeInLine = QZTestLine({0, 0, 0}, {2, 2, 2});
    threeInLine.form = Form::LineUpPointsCircle;
    threeInLine.through = {1, 1, 1};
    const Case cases[] = {{"diametrically opposite ends", opposite},
                          {"ends in line with the centre", collinear},
                          {"opposite ends 20000 apart", farOpposite},
                          {"three points in line", threeInLine}};
    for (const Case& k : cases) {
        const ReadBack back = Read(k.record);
        ASSERT_TRUE(back.ok) << k.name;
        ASSERT_TRUE(back.curve) << k.name;
        EXPECT_EQ(back.status, 0u) << k.name;
        EXPECT_EQ(back.curve->GetClassId(), KvgLine::kClassId) << k.name;
        const KvgInterval range = Range(*back.curve);
        const double length = (k.record.end - k.record.start).Length();
        // Of these cases only the one 20000 long passes the threshold and expects 3086.25. The
        // others keep their length, such as 4 for the ends at x = 2 and x = -2.
        EXPECT_NEAR(range.max, length > 12345 ? 3086.25 : length, 1e-9) << k.name;
        EXPECT_LE((At(*back.curve, range.min) - k.record.start).Length(), 1e-9) << k.name;
        EXPECT_LE((At(*back.curve, range.max) - k.record.end).Length(), 1e-9) << k.name;
    }
}

TEST_F(QZCurveRecords, SameVerticesCircle) {
    // Equal ends leave a full turn, so the plane has to come from the stored axis. The radius is
    // the distance from the centre (1, 1, 0) to the vertex (4, 1, 0), which is 3.
    QZTestCurveRecord record = QZTestLine({4, 1, 0}, {4, 1, 0});
    record.form = Form::SameVerticesCircle;
    record.centre = {1, 1, 0};
    record.axis = {0, 0, 2.5};
    const ReadBack back = Read(record);
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.curve);
    const KvgInterval range = Range(*back.curve);
    EXPECT_NEAR(range.min, 0.0, 1e-12);
    EXPECT_NEAR(range.max, 360.0, 1e-12);
    // The parameter origin must be at the shared vertex; a circle of the right shape but started
    // elsewhere would fail here.
    EXPECT_LE((At(*back.curve, 0.0) - record.start).Length(), 1e-12 * 3);
    // The explicit X direction puts the oracle's parameter 0 at (4, 1, 0) as well. Without it Open
    // CASCADE would choose a direction itself, and the sample by sample comparison would lose its
    // common start.
    const gp_Circ circle(gp_Ax2(gp_Pnt(1, 1, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 3.0);
    ExpectSameCurve(*back.curve, new Geom_Circle(circle), 3.0, "full circle");
    ASSERT_EQ(QZCurveRecordList().GetCount(), 1u);
    // The record is inspected as well as the curve: an axis written with length 2.5 must be held
    // with length 1.
    const auto* stored = static_cast<KvQZSameVerticesCircle*>(QZCurveRecordList()[0]);
    EXPECT_EQ(stored->GetAxis(), (KvgVector3d{0, 0, 1})) << "the axis is stored normalised";
}

TEST_F(QZCurveRecords, LineUpPointsCircles) {
    struct Case {
        const char* name;
        KvgVector3d s, p, e;
    };
    const Case cases[] = {
        {"a quarter arc", {1, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 1, 0}},
        {"an arc of three quarters, tilted", {3, 0, 1}, {0, 3, 2}, {-3, 0, 3}},
        {"a long arc about a far centre", {10, 20, 30}, {12, 25, 29}, {11, 19, 33}},
    };
    for (const Case& c : cases) {
        QZTestCurveRecord record = QZTestLine(c.s, c.e);
        record.form = Form::LineUpPointsCircle;
        record.through = c.p;
        const ReadBack back = Read(record);
        ASSERT_TRUE(back.ok) << c.name;
        ASSERT_TRUE(back.curve) << c.name;
        EXPECT_NE(back.curve->GetClassId(), KvgLine::kClassId) << c.name;
        const KvgInterval range = Range(*back.curve);
        // The range must lie within 0 to 360 and contain 180. The exact limits are left open, as
        // the sweep follows from the three points; the comparison with the oracle then settles the
        // arc.
        EXPECT_GE(range.min, 0.0) << c.name;
        EXPECT_LE(range.min, 180.0) << c.name;
        EXPECT_GE(range.max, 180.0) << c.name;
        EXPECT_LE(range.max, 360.0) << c.name;
        const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(ToPnt(c.s), ToPnt(c.p), ToPnt(c.e)).Value();
        // The chord between the ends, not the arc's radius; it serves only as the scale of the
        // error bound. For the quarter arc it is about 1.41 where the radius is 1.
        const double radius = (c.s - c.e).Length();
        ExpectSameCurve(*back.curve, arc, radius, c.name);
    }
}

// The Hermite record's definition as an Open CASCADE curve: Bezier spans a third of the chord along the unit
// tangents, knots at accumulated chord lengths of at least the step.
Handle(Geom_BSplineCurve) HermiteOracle(const std::vector<gp_Pnt>& p, const std::vector<gp_Vec>& t, double step) {
    // Needs at least two points and one unit tangent for each. Each of the n - 1 spans adds three
    // poles and the last point closes the curve, giving 3n - 2. The multiplicities must add up to
    // poles + degree + 1: for n = 4 that is 4 + 3 + 3 + 4 = 14 = 10 + 3 + 1.
    const int n = static_cast<int>(p.size());
    TColgp_Array1OfPnt poles(1, 3 * n - 2);
    TColStd_Array1OfReal knots(1, n);
    TColStd_Array1OfInteger mults(1, n);
    int k = 1;
    knots(1) = 0.0;
    for (int i = 0; i < n; ++i) {
        // Multiplicity 3 at an inner knot of a cubic makes the curve pass through the pole there
        // and leaves the neighbouring spans independent Bezier pieces.
        mults(i + 1) = (i == 0 || i == n - 1) ? 4 : 3;
        if (i == 0)
            continue;
        const double chord = p[i - 1].Distance(p[i]);
        // Coincident points have a chord of 0, and Open CASCADE rejects knots that do not
        // increase, so the step stands in for it. With a step of 0.00001 the points at x = 0, 1,
        // 1, 2 get the knots 0, 1, 1.00001 and 2.00001.
        knots(i + 1) = knots(i) + std::max(step, chord);
        // Writes a span's first three poles; its fourth is the first of the next span, or the pole
        // set after the loop. For (0, 0, 0) to (3, 4, 0) with tangents +X and +Y the chord is 5
        // and the poles are (0, 0, 0), (5/3, 0, 0), (3, 7/3, 0) and (3, 4, 0).
        poles(k++) = p[i - 1];
        poles(k++) = p[i - 1].Translated(t[i - 1] * (chord / 3.0));
        poles(k++) = p[i].Translated(-t[i] * (chord / 3.0));
    }
    poles(k) = p[n - 1];
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}

TEST_F(QZCurveRecords, HermiteCurves) {
    struct Case {
        const char* name;
        std::vector<KvgVector3d> points; // absolute
        std::vector<KvgVector3d> tangents;
        std::uint32_t pointWidth;
    };
    // The two four-point cases differ only in the point width, 31 against 30, and must meet the
    // same bounds. Some tangents are not of unit length, such as (0, 2, 0), so the reader has to
    // normalise them to match the oracle.
    const Case cases[] = {
        {"two points: one span", {{0, 0, 0}, {3, 4, 0}}, {{1, 0, 0}, {0, 2, 0}}, 40},
        {"four points, doubles",
         {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {4, 0, 1}},
         {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, -1, 0}},
         31},
        {"four points, quantised",
         {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {4, 0, 1}},
         {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, -1, 0}},
         30},
        {"coincident interior points",
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
         40},
    };
    const double tolerance = 0.001;
    for (const Case& c : cases) {
        QZTestCurveRecord record = QZTestLine(c.points.front(), c.points.back());
        record.form = Form::Hermite;
        record.count = static_cast<std::uint32_t>(c.points.size());
        record.pointWidth = c.pointWidth;
        record.tangentWidth = 40;
        // The record holds inner points as steps from the point before, while the ends are already
        // its start and end. For the four-point cases the list is (1, 1, 0), (1, 0, 1); for two
        // points it stays empty.
        for (std::size_t i = 1; i + 1 < c.points.size(); ++i)
            record.interior.push_back(c.points[i] - c.points[i - 1]);
        record.tangents = c.tangents;
        const ReadBack back = Read(record, tolerance);
        ASSERT_TRUE(back.ok) << c.name;
        ASSERT_TRUE(back.curve) << c.name;
        EXPECT_EQ(back.consumed, back.written) << c.name;

        std::vector<gp_Pnt> p;
        std::vector<gp_Vec> t;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            p.push_back(ToPnt(c.points[i]));
            t.push_back(gp_Vec(c.tangents[i].x, c.tangents[i].y, c.tangents[i].z).Normalized());
        }
        // The step is the finer of the two tolerances that Read passes to the encoder, here
        // 0.00001. With another value the knots after the coincident points would no longer agree.
        const Handle(Geom_BSplineCurve) oracle = HermiteOracle(p, t, tolerance / 100.0);
        // Needed besides the sampling, which compares fractions of the ranges and would accept a
        // curve whose knots were all scaled by one factor.
        EXPECT_NEAR(Range(*back.curve).max, oracle->LastParameter(), 1e-12) << c.name;
        ExpectSameCurve(*back.curve, oracle, 4.0, c.name);
        // The points are met at the knots, the tangents there parallel to the given ones.
        for (int i = 1; i <= oracle->NbKnots(); ++i) {
            // Knots count from 1 and points from 0, so knot i belongs to point i - 1. The oracle's
            // knots are used on the kernel curve, which ties the two parametrisations together
            // directly.
            const double knot = oracle->Knot(i);
            EXPECT_LE(Distance(At(*back.curve, knot), p[i - 1]), 1e-12 * 4) << c.name << " knot " << i;
            if (i > 1) {
                EXPECT_GT(knot, oracle->Knot(i - 1)) << c.name << ": knots increase strictly";
            }
            KvgVector3d d[2];
            ASSERT_EQ(back.curve->EvaluateDerivatives(knot, 1, 1e-12, false, d, false, 0), kKvOk);
            const gp_Vec derivative(d[1].x, d[1].y, d[1].z);
            // The span between coincident points has four equal poles and so a zero derivative,
            // which has no direction and which Normalized would reject with an exception.
            if (derivative.Magnitude() > 1e-9) {
                // The cross product of unit vectors is the sine of their angle, so this shows the
                // directions to be parallel but not which way they point; the sampled comparison
                // covers the sense.
                EXPECT_LE(derivative.Normalized().Crossed(t[i - 1]).Magnitude(), 1e-9) << c.name << " knot " << i;
            }
        }
        // The kernel curve's own definition: 3n - 2 poles, multiplicities 4, 3, ..., 3, 4.
        ASSERT_EQ(back.curve->GetClassId(), KvgBSplineCurve::kClassId) << c.name;
        const Geom_BSplineCurve* library = static_cast<const KvgBSplineCurve&>(*back.curve).GetLibraryCurve();
        ASSERT_NE(library, nullptr) << c.name;
        EXPECT_EQ(library->NbPoles(), 3 * static_cast<int>(c.points.size()) - 2) << c.name;
        EXPECT_EQ(library->Degree(), 3) << c.name;
        for (int i = 1; i <= library->NbKnots(); ++i) {
            EXPECT_EQ(library->Multiplicity(i), (i == 1 || i == library->NbKnots()) ? 4 : 3) << c.name << " " << i;
        }
    }
}

TEST_F(QZCurveRecords, RecordsThatBuildNothingGiveTheStraightLine) {
    // A count of 0 stored in 0 bits: the reader must take neither points nor tangents and still
    // finish exactly at the record's end.
    QZTestCurveRecord hermite = QZTestLine({0, 0, 0}, {2, 0, 0});
    hermite.form = Form::Hermite;
    hermite.countWidth = 0;
    hermite.count = 0;
    QZTestCurveRecord empty = QZTestComposite({});
    empty.start = {1, 1, 1};
    empty.end = {1, 4, 5};
    const struct {
        const char* name;
        QZTestCurveRecord record;
    } cases[] = {{"a Hermite record of no points: only its widths and count", hermite},
                 {"a composite of no records", empty}};
    for (const auto& c : cases) {
        const ReadBack back = Read(c.record);
        ASSERT_TRUE(back.ok) << c.name;
        EXPECT_EQ(back.consumed, back.written) << c.name;
        ASSERT_TRUE(back.curve) << c.name;
        EXPECT_EQ(back.curve->GetClassId(), KvgLine::kClassId) << c.name;
        // 2 for the Hermite record and 5 for the composite, whose ends differ by (0, 3, 4). Both
        // are short enough for the line to be parametrised by length, so the length is also the
        // parameter of the end point.
        const double length = (c.record.end - c.record.start).Length();
        EXPECT_NEAR(Range(*back.curve).max, length, 1e-12) << c.name;
        EXPECT_LE((At(*back.curve, length) - c.record.end).Length(), 1e-12) << c.name;
        ReleaseQZRecords();
    }
}

TEST_F(QZCurveRecords, CompositeOfALineAndAnArc) {
    QZTestCurveRecord arc = QZTestLine({1, 0, 0}, {0, 1, 0});
    arc.form = Form::ClassicalCircle;
    const ReadBack back = Read(QZTestComposite({QZTestLine({2, 0, 0}, {1, 0, 0}), arc}));
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.curve);
    EXPECT_EQ(back.consumed, back.written);
    ASSERT_EQ(back.curve->GetClassId(), KvgCompositeCurve::kClassId);
    const KvgInterval range = Range(*back.curve);
    // Each segment takes one unit of the composite's parameter whatever its own range is; here the
    // arc's 135 to 225 degrees are mapped onto 1 to 2.
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 2.0);
    // The composite holds clones, each run in its own sense; the record keeps its own sub-curves.
    const auto& composite = static_cast<const KvgCompositeCurve&>(*back.curve);
    ASSERT_EQ(composite.segments.GetCount(), 2u);
    // The composite and its two sub-records. The composite is entry 0 because it is listed before
    // the records inside it.
    ASSERT_EQ(QZCurveRecordList().GetCount(), 3u);
    auto* record = static_cast<KvQZCompositeCurve*>(QZCurveRecordList()[0]);
    ASSERT_EQ(record->GetSubCurves().GetCount(), 2u);
    const KvgVector3d ends[2][2] = {{{2, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}};
    for (int i = 0; i < 2; ++i) {
        const auto* segment = static_cast<const KvgCurve*>(composite.segments[i].object.Get());
        const auto* own = static_cast<const KvgCurve*>(record->GetSubCurves()[i].Get());
        EXPECT_NE(segment, own) << i;
        // A count of 1 means the record is the sole owner of its sub-curve. Had the composite
        // taken the curve itself instead of a clone, its reference would show here.
        EXPECT_EQ(own->GetReferenceCount(), 1u) << i;
        EXPECT_EQ(segment->GetClassId(), own->GetClassId()) << i;
        EXPECT_EQ(composite.senses[i], 1u) << i;
        KvgVector3d first, last;
        ASSERT_EQ(segment->GetEndPoints(first, last), kKvOk);
        EXPECT_LE((first - ends[i][0]).Length(), 1e-12) << i;
        EXPECT_LE((last - ends[i][1]).Length(), 1e-12) << i;
    }
    // Composite parameter i starts segment i: the line's middle at 0.5, the joint at 1, the arc's end at 2.
    const std::pair<double, KvgVector3d> samples[] = {
        {0.0, {2, 0, 0}}, {0.5, {1.5, 0, 0}}, {1.0, {1, 0, 0}}, {2.0, {0, 1, 0}}};
    for (const auto& [t, expected] : samples) {
        KvgVector3d p;
        ASSERT_EQ(back.curve->Evaluate(t, 1e-12, false, p), kKvOk) << t;
        EXPECT_LE((p - expected).Length(), 1e-12) << t;
    }
}

TEST_F(QZCurveRecords, FailingRecords) {
    struct Case {
        const char* name;
        QZTestCurveRecord record;
        std::uint32_t status;
        std::uint64_t consumed; // 0: not checked
        std::uint32_t listed;   // records listed afterwards
        int subCurves;          // sub-curves of the first record, a composite; -1: not one
    };
    QZTestCurveRecord absent = QZTestLine({0, 0, 0}, {1, 0, 0});
    absent.present = false;
    // The composite has already been listed when its dimension is refused, so one record remains,
    // with no sub-curves.
    QZTestCurveRecord fourD = QZTestComposite({QZTestLine({0, 0, 0}, {1, 0, 0})}, 4);
    QZTestCurveRecord badSub = QZTestLine({0, 0, 0}, {1, 0, 0});
    badSub.present = false;
    // The line before the bad sub-record is kept and the one after it is never read. That leaves
    // two listed records, the composite and its first line, and a single sub-curve.
    QZTestCurveRecord stops =
        QZTestComposite({QZTestLine({0, 0, 0}, {1, 0, 0}), badSub, QZTestLine({1, 0, 0}, {2, 0, 0})});
    // Fails with status 0, so a caller must test the answer of ReadQZCurve and not rely on the
    // reader's status alone.
    QZTestCurveRecord zeroWidth = QZTestLine({0, 0, 0}, {1, 0, 0});
    zeroWidth.vectorWidth = 0;
    QZTestCurveRecord hugeCount = QZTestComposite({});
    hugeCount.subCount = 0xFFFFFFFFu;
    const Case cases[] = {
        {"a presence bit of 0 fails before anything else is read", absent, 1, 1, 0, -1},
        {"dimension 4 fails after reading it", fourD, 1, 0, 1, 0},
        {"a failing sub-record stops the composite", stops, 1, 0, 2, 1},
        {"end points of width 0", zeroWidth, 0, 0, 1, -1},
        {"a count of 2^32 - 1 fails at once", hugeCount, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Set before the read and lifted at the end of each pass. Within 1 MiB there is no room to
        // reserve 2^32 - 1 sub-curves ahead of reading them, so a count has to be refused without
        // storage being sized from it.
        KvgScopedAllocationLimit limit(1u << 20);
        const ReadBack back = Read(c.record);
        EXPECT_FALSE(back.ok) << c.name;
        EXPECT_EQ(back.status, c.status) << c.name;
        if (c.consumed) {
            EXPECT_EQ(back.consumed, c.consumed) << c.name;
        }
        EXPECT_EQ(QZCurveRecordList().GetCount(), c.listed) << c.name;
        // The cast is valid only in cases that expect a composite as the first record. The count
        // is tested too because the check above does not stop the test, and entry 0 of an empty
        // list must not be read.
        if (c.subCurves >= 0 && QZCurveRecordList().GetCount() > 0) {
            auto* composite = static_cast<KvQZCompositeCurve*>(QZCurveRecordList()[0]);
            EXPECT_EQ(composite->GetSubCurves().GetCount(), std::uint32_t(c.subCurves)) << c.name;
        }
        // The expected counts start from an empty list in each case, while TearDown runs only once
        // after the whole loop.
        ReleaseQZRecords();
    }
}

TEST_F(QZCurveRecords, DeepNestingStopsAtTheCap) {
    // 10,000 composites, each holding the next, around one line.
    SetQZTolerances(0.01);
    PrcTestWriter writer;
    // A composite's only sub-record follows its header directly, so the nest is 10,000 headers in
    // a row with the line last. The final 1 in each header is the sub-record count.
    for (int i = 0; i < 10000; ++i) {
        writer.WriteBoolean(true);
        PutQZRecordKind(writer, 1001105);
        PutQZVector(writer, {}, 1, 1.0);
        PutQZVector(writer, {}, 1, 1.0);
        writer.WriteUnsignedInteger(3);
        writer.WriteBoolean(false);
        writer.WriteUnsignedInteger(1);
    }
    PutQZCurveRecord(writer, QZTestLine({0, 0, 0}, {1, 0, 0}), 0.0001, 0.01);
    QZTestStream in(writer.Finish());
    KvHandleT<KvgCurve> curve;
    EXPECT_FALSE(ReadQZCurve(in.qz, curve));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    // Each level up to the cap lists its composite; the next one is refused before it is listed.
    // Recursion, and with it stack use, is therefore bounded by the cap and not by the input.
    EXPECT_EQ(QZCurveRecordList().GetCount(), kKvQZMaxCurveNesting);

    // At the cap itself a nest still reads.
    ReleaseQZRecords();
    QZTestCurveRecord nest = QZTestLine({0, 0, 0}, {1, 0, 0});
    // Starts at 1 because the line counts as a level of its own: a cap of 3 would mean two
    // composites around one line. Together with the case above this fixes the limit from both
    // sides.
    for (unsigned int i = 1; i < kKvQZMaxCurveNesting; ++i)
        nest = QZTestComposite({nest});
    const ReadBack back = Read(nest);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.status, 0u);
}

} // namespace
