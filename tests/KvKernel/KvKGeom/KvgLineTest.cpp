// The line: its frame and mapping rules, makers, the bounded default range and its B-spline form.
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each component is checked on its own with a non-fatal check, so one call can report up to three
// failures. A tolerance of 0.0 asks for exactly equal values, which the tests use where the
// arithmetic has no rounding.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A failed evaluation is recorded as a test failure but does not stop the caller, which then goes
// on to compare whatever p holds.
KvgVector3d At(const KvgCurve& c, double t) {
    KvgVector3d p;
    EXPECT_EQ(c.Evaluate(t, 1e-12, false, p), kKvOk);
    return p;
}

TEST(Line, FrameFromOriginAndDirection) {
    struct Case {
        const char* name;
        KvgVector3d direction;
        KvgVector3d x, y;
    };
    // The expected Y is the normalised cross product of global Z with the line's direction: for
    // (3, 0, 4) that is (0, 0.6, 0), scaled to (0, 1, 0). Along Z the product vanishes, so the
    // first case needs a fixed Y.
    const Case cases[] = {
        {"along z: Y by the fallback", {0, 0, 2}, {0, 0, 1}, {0, 1, 0}},
        {"in the XY plane", {0, 3, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"general", {3, 0, 4}, {0.6, 0, 0.8}, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        for (bool bounded : {false, true}) {
            const KvgVector3d origin{1, 2, 3};
            KvgLine line =
                bounded ? KvgLine(origin, k.direction, KvgInterval(-1, 4), 3) : KvgLine(origin, k.direction, 3);
            const KvgTransform& t = line.GetTransform();
            ExpectNear(t.GetXDirection(), k.x, 1e-15, k.name);
            ExpectNear(t.GetYDirection(), k.y, 1e-15, k.name);
            // The frame's X is a unit vector, so the length of the given direction has to live in
            // the parameter mapping. For (3, 0, 4) the factor is 5, and t = 1 lands on origin +
            // direction, here (4, 2, 7).
            EXPECT_EQ(line.GetParam1d()->GetA(), k.direction.Length()) << k.name;
            ExpectNear(At(line, 1.0), origin + k.direction, 1e-14, k.name);
            KvgInterval r;
            EXPECT_EQ(line.GetRange(r), kKvOk);
            // A line built without an interval still reports a finite range, so code that walks
            // the range needs no special case for it.
            EXPECT_EQ(r.min, bounded ? -1.0 : -12345.0);
            EXPECT_EQ(r.max, bounded ? 4.0 : 12345.0);
            KvgVector3d o, d;
            ASSERT_EQ(line.GetOriginAndDirection(o, d), kKvOk);
            ExpectNear(o, origin, 0.0, k.name);
            // The direction comes back as the unit X axis, not as the vector passed in: (0, 0, 2)
            // returns (0, 0, 1).
            ExpectNear(d, k.x, 1e-15, k.name);
        }
    }
    const KvgLine line(KvgVector3d{1, 2, 3}, KvgVector3d{0, 0, 2}, 3);
    ExpectNear(At(line, 1.0), KvgVector3d{1, 2, 5}, 0.0);
    EXPECT_TRUE(line.IsKindOf(14305) && line.IsKindOf(14300) && line.IsKindOf(12061) && line.IsKindOf(0));
    EXPECT_TRUE(line.IsParameterArcLength());
    EXPECT_TRUE(line.ScalesParameterWithSize());
}

TEST(Line, Makers) {
    KvgLine* made = nullptr;
    // A direction this short is refused instead of being normalised, and the output pointer stays
    // null.
    EXPECT_EQ(KvgLine::Create(KvgVector3d{}, KvgVector3d{1e-13, 0, 0}, &made), kKvInvalidInput);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(KvgLine::Create(KvgVector3d{}, KvgVector3d{2, 0, 0}, &made), kKvOk);
    std::unique_ptr<KvgLine> line(made);
    // A new line starts with no references, so the unique_ptr here is its sole owner.
    EXPECT_EQ(line->GetReferenceCount(), 0u);
    EXPECT_EQ(line->GetDimension(), 3u);

    // The direction is end minus start, unnormalised, so the range is [0, 1] and t = 0.5 is the
    // midpoint (1.5, 2, 0).
    ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{}, KvgVector3d{3, 4, 0}, 2, &made), kKvOk);
    line.reset(made);
    ExpectNear(At(*line, 0.5), KvgVector3d{1.5, 2, 0}, 1e-15);
    ExpectNear(At(*line, 1.0), KvgVector3d{3, 4, 0}, 1e-15);
    KvgInterval r;
    EXPECT_EQ(line->GetRange(r), kKvOk);
    EXPECT_EQ(r.min, 0.0);
    EXPECT_EQ(r.max, 1.0);
    EXPECT_EQ(line->GetDimension(), 2u);
    // Coincident points give a different status from a too short direction. Before the call made
    // still points to the object owned by line, so the null check shows that the failing call
    // overwrites it.
    EXPECT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{1, 1, 1}, KvgVector3d{1, 1, 1}, 3, &made), kKvSevere);
    EXPECT_EQ(made, nullptr);

    // This maker returns the line itself and has no status, so a null result is its sole sign of
    // failure.
    std::unique_ptr<KvgLine> bounded(
        KvgLine::CreateWithInterval(KvgVector3d{}, KvgVector3d{0, 1, 0}, KvgInterval(2, 3), 3));
    ASSERT_TRUE(bounded);
    KvgCurve* clone = nullptr;
    ASSERT_EQ(bounded->Clone(&clone), kKvOk);
    std::unique_ptr<KvgCurve> copy(clone);
    EXPECT_EQ(copy->GetClassId(), 14305u);
    ExpectNear(At(*copy, 2.5), KvgVector3d{0, 2.5, 0}, 0.0);
}

// No exception leaves a maker: an allocation failure becomes 301 (or no line).
TEST(Line, MakersCatchAllocationFailures) {
    {
        // The limit lasts until the end of this block, so the line built after it is not subject
        // to it. Below, the second limit starts after that construction, which leaves Clone as the
        // call that fails.
        KvgScopedAllocationLimit small(8);
        KvgLine* made = nullptr;
        EXPECT_EQ(KvgLine::Create(KvgVector3d{}, KvgVector3d{1, 0, 0}, &made), kKvException);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{}, KvgVector3d{1, 0, 0}, 3, &made), kKvException);
        EXPECT_EQ(KvgLine::CreateWithInterval(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3), nullptr);
    }
    const KvgLine line(KvgVector3d{}, KvgVector3d{1, 0, 0}, 3);
    KvgScopedAllocationLimit small(8);
    KvgCurve* clone = nullptr;
    EXPECT_EQ(line.Clone(&clone), kKvException);
    EXPECT_EQ(clone, nullptr);
}

TEST(Line, DefaultRangeAndMovingTheOrigin) {
    KvgLine line(KvgVector3d{1, 1, 1}, KvgVector3d{1, 0, 0}, 3);
    bool outside = false;
    // What counts is the position along the line, not the distance from it: far lies at 20001 - 1
    // = 20000, past 12345, while x = 12000 gives 11999 and is inside.
    const KvgVector3d far{20001, 5, 1};
    ASSERT_EQ(line.IsOutsideParameterRange(far, outside), kKvOk);
    EXPECT_TRUE(outside);
    ASSERT_EQ(line.IsOutsideParameterRange(KvgVector3d{12000, 3, 3}, outside), kKvOk);
    EXPECT_FALSE(outside);

    double factor = 0.0;
    // Asking for the factor is refused even though the point is out of range. The origin check
    // below also shows that this call moved nothing.
    EXPECT_EQ(line.MoveOriginTo(far, &factor, nullptr), kKvUndefinedFct);
    ASSERT_EQ(line.MoveOriginTo(KvgVector3d{100, 0, 0}, nullptr, nullptr), kKvOk);
    ExpectNear(line.GetTransform().GetOrigin(), KvgVector3d{1, 1, 1}, 0.0, "inside the range nothing moves");

    // Moving the origin shifts the parameters with it: the point formerly at 20000 is now at 0.
    // Parameters stored before such a move no longer name the same points.
    ASSERT_EQ(line.MoveOriginTo(far, nullptr, nullptr), kKvOk);
    ExpectNear(line.GetTransform().GetOrigin(), KvgVector3d{20001, 1, 1}, 1e-9, "the foot is the new origin");
    ExpectNear(At(line, 0.0), KvgVector3d{20001, 1, 1}, 1e-9);
    ExpectNear(At(line, -3.0), KvgVector3d{19998, 1, 1}, 1e-9);
    ASSERT_EQ(line.IsOutsideParameterRange(far, outside), kKvOk);
    EXPECT_FALSE(outside);

    // A scaled placement: local x 20000 is past the range; the scale factors are kept.
    const KvgVector3d scale{0.5, 0.5, 0.5};
    KvgLine scaled(KvgVector3d{}, KvgVector3d{0, 1, 0}, 3);
    EXPECT_EQ(scaled.SetTransform(KvgTransform(KvgVector3d{}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0}, &scale)),
              kKvOk);
    // The scale decides this case: 10000 / 0.5 = 20000 is out of range, whereas an unscaled 10000
    // would be inside and the origin would stay.
    ASSERT_EQ(scaled.MoveOriginTo(KvgVector3d{0, 10000, 0}, nullptr, nullptr), kKvOk);
    ExpectNear(scaled.GetTransform().GetOrigin(), KvgVector3d{0, 10000, 0}, 1e-9);
    ExpectNear(scaled.GetTransform().GetScale(), scale, 0.0);
}

TEST(Line, LocalPrimitives) {
    const KvgLine line(KvgVector3d{}, KvgVector3d{1, 0, 0}, 3);
    KvgVector3d d[4];
    // Order 3 fills four entries, the point first. Entries past the first derivative must be
    // written as zero, since a line has no curvature.
    ASSERT_EQ(line.EvaluateLocalDerivatives(2.5, 3, true, 0.0, false, d), kKvOk);
    ExpectNear(d[0], KvgVector3d{2.5, 0, 0}, 0.0);
    ExpectNear(d[1], KvgVector3d{1, 0, 0}, 0.0);
    ExpectNear(d[2], KvgVector3d{}, 0.0);
    ExpectNear(d[3], KvgVector3d{}, 0.0);
    KvgOrientedBox box;
    ASSERT_EQ(line.GetLocalOrientedBox(KvgInterval(-1, 2), box), kKvOk);
    EXPECT_EQ(box.intervals[0].min, -1.0);
    EXPECT_EQ(box.intervals[1].max, 0.0);
    KvgArrayOfDouble own;
    // The point is well off the line, yet its local x is returned: with these arguments the 1e-9
    // tolerance does not reject it.
    ASSERT_EQ(line.GetLocalParameter(true, KvgVector3d{7, 3, 1}, 1e-9, false, own, nullptr, nullptr), kKvOk);
    ASSERT_EQ(own.GetCount(), 1u);
    EXPECT_EQ(own[0], 7.0);
    // An interval with min above max is accepted by the check.
    KvgInterval nothing(5, 1);
    EXPECT_EQ(const_cast<KvgLine&>(line).CheckRange(nothing), kKvOk);

    bool found = false;
    KvgCurveProjection record;
    // The foot of (4, 3, 0) on the X axis is at parameter 4, and the remaining offset in y gives
    // the distance 3.
    ASSERT_EQ(line.ProjectPoint(nullptr, KvgVector3d{4, 3, 0}, 0.0, 0, 1e-9, false, found, record, false), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(record.parameter, 4.0);
    EXPECT_EQ(record.distance, 3.0);
}

// Whether a B-spline curve follows a placement given to it (Transform); until it does, conversions that place
// their local B-spline cannot be checked.
bool BSplineTakesAPlacement() {
    // The probe lifts a segment on the X axis by 1 in z and looks at its start point. It returns
    // false instead of failing, so the caller chooses what that means.
    KvgBSplineCurve* made = nullptr;
    if (CreateBSplineSegment(KvgVector3d{}, KvgVector3d{1, 0, 0}, 3, &made) != kKvOk || !made)
        return false;
    std::unique_ptr<KvgBSplineCurve> segment(made);
    if (segment->Transform(KvgTransform(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}), nullptr) !=
        kKvOk)
        return false;
    KvgVector3d p;
    return segment->Evaluate(0.0, 1e-12, false, p) == kKvOk && p.z == 1.0;
}

// The B-spline form of a line over [-3, 5]: a degree-1 curve through the same points.
TEST(Line, ConvertsToADegreeOneBSpline) {
    ASSERT_TRUE(BSplineTakesAPlacement()) << "a B-spline curve follows a placement given to it";
    KvgLine line(KvgVector3d{1, 2, 3}, KvgVector3d{0.5, -1, 2}, KvgInterval(-3, 5), 3);
    KvgBSplineOptions options;
    options.tolerance = 1e-6;
    KvgCurve* made = nullptr;
    double deviation = -1.0;
    // With no interval passed, the conversion covers the line's own range, as the checks on r
    // confirm.
    const KvStatus status = line.ConvertToBSpline(nullptr, options, nullptr, &made, &deviation);
    ASSERT_EQ(status, kKvOk);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<KvgCurve> curve(made);
    EXPECT_TRUE(curve->IsKindOf(KvgBSplineCurve::kClassId));
    KvgInterval r;
    EXPECT_EQ(curve->GetRange(r), kKvOk);
    EXPECT_NEAR(r.min, -3.0, 1e-12);
    EXPECT_NEAR(r.max, 5.0, 1e-12);
    // The step 0.5 is exact in binary, so the loop reaches both ends in 17 samples. Comparing at
    // equal t checks the parameterisation as well as the shape; at t = 5 both give (3.5, -3, 13).
    for (double t = -3.0; t <= 5.0; t += 0.5)
        ExpectNear(At(*curve, t), At(line, t), 1e-12, "t = " + std::to_string(t));
    EXPECT_LE(deviation, 1e-12);
}

} // namespace
