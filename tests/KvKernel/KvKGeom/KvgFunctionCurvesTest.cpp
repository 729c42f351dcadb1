// Helices, equation curves and transformed curves: the curves that math functions drive.
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgEquationCurve.h"
#include "KvKernel/KvKGeom/KvgHelix.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTransfoCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// Compares curves evaluated through the kernel with closed-form points, finite differences, dense
// samples and hand-mapped poles. Small builders return a ready curve; tests then swap some of its
// fields and look at the value or status that comes back. A helix carries derived state, so
// SetUpFrame has to run again after its point or vectors change, while its functions are read at
// evaluation. Transformed curves hold a shared base geometry and an optional mapping object, and
// the fixture creates the projection caches before its tests project anything.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Coefficients go in by ascending power, constant first: {0.0, 0.1} evaluates as 0.1 u, and {5.0}
// is the constant 5.
KvgOwnedMathFunction1d Polynomial(std::initializer_list<double> coefficients) {
    auto p = std::make_unique<KvgMathPolynom1d>();
    for (double c : coefficients)
        p->GetCoefficients().Append(c);
    return p;
}

// The axis runs through firstVector along secondVector, and the point, 2 away from it, fixes both
// the start and the radius. Kind is left at its default, which the rows below treat as 0.
KvgHelix ConstantPitchHelix(std::uint8_t orientation) {
    KvgHelix h;
    h.orientation = orientation;
    h.point = KvgVector3d{2.0, 0.0, 0.0};
    h.firstVector = KvgVector3d{0.0, 0.0, 0.0};
    h.secondVector = KvgVector3d{0.0, 0.0, 1.0};
    // Height grows with the angle, not with the arc length: 2 pi radians times 1 / (2 pi) makes a
    // rise of 1 per turn.
    h.heightPerRadian = 1.0 / (2.0 * M_PI);
    // An EXPECT, since the fatal ASSERT macros return void and cannot stand in a function that
    // returns a value.
    EXPECT_EQ(h.SetUpFrame(), kKvOk);
    return h;
}

// In kind 1 the two vectors change roles: firstVector is the axis direction and secondVector the
// reference direction where angle 0 lies.
KvgHelix FunctionHelix(std::uint8_t orientation) {
    KvgHelix h;
    h.kind = 1;
    h.orientation = orientation;
    h.firstVector = KvgVector3d{0.0, 0.0, 1.0};
    h.secondVector = KvgVector3d{1.0, 0.0, 0.0};
    // Radius 2 throughout, angle u = t / 2, height 0.1 u.
    h.radiusFunction = Polynomial({2.0, 2.0});
    // The two coefficients act as the ends of the range, here 0 and 1. Equal coefficients make an
    // empty range, which evaluation refuses.
    h.rangeFunction = Polynomial({0.0, 1.0});
    h.heightFunction = Polynomial({0.0, 0.1});
    EXPECT_EQ(h.SetUpFrame(), kKvOk);
    return h;
}

// The same orientation flag turns the two kinds in opposite senses: clear means counter-clockwise
// for kind 0 and clockwise for kind 1. For kind 1 at t = pi, the mean radius (2 + 2) / 2 = 2 gives
// the angle pi / 2 and the height 0.1 * pi / 2 = 0.05 pi.
TEST(Helix, TurnsRisesAndSensesByKind) {
    struct Row {
        std::string name;
        KvgHelix helix;
        double t;
        KvgVector3d expected;
    };
    Row rows[] = {
        {"one turn rises 1", ConstantPitchHelix(0), 2.0 * M_PI, {2.0, 0.0, 1.0}},
        {"kind 0 counter-clockwise", ConstantPitchHelix(0), 0.5 * M_PI, {0.0, 2.0, 0.25}},
        {"kind 0 flag set clockwise", ConstantPitchHelix(1), 0.5 * M_PI, {0.0, -2.0, 0.25}},
        {"kind 1 flag set counter-clockwise", FunctionHelix(1), M_PI, {0.0, 2.0, 0.05 * M_PI}},
        {"kind 1 flag clear clockwise", FunctionHelix(0), M_PI, {0.0, -2.0, 0.05 * M_PI}},
    };
    for (Row& row : rows) {
        KvgVector3d p;
        ASSERT_EQ(row.helix.EvaluateLocal(row.t, 0.0, false, p), kKvOk) << row.name;
        ExpectNear(p, row.expected, 1e-12, row.name);
        // Forward differences of 1e-6: close to the exact tangent and curvature.
        KvgVector3d d[4];
        const KvgVector3d unwritten{std::nan(""), std::nan(""), std::nan("")};
        // The NaN marks the third derivative as not yet written, so the isfinite check further
        // down fails if the call leaves it alone.
        d[3] = unwritten;
        ASSERT_EQ(row.helix.EvaluateLocalDerivatives(row.t, 3, true, 0.0, false, d), kKvOk) << row.name;
        // Central differences serve as the reference. With |C''| near 2, a forward step of 1e-6 is
        // off by about 1e-6 in C', inside 1e-5. In C'' the rounding of about 4e-16 is divided by
        // 1e-12, giving some 4e-4, hence the looser 1e-2.
        const double h = 1e-4;
        KvgVector3d before, after;
        EXPECT_EQ(row.helix.EvaluateLocal(row.t - h, 0.0, false, before), kKvOk);
        EXPECT_EQ(row.helix.EvaluateLocal(row.t + h, 0.0, false, after), kKvOk);
        ExpectNear(d[1], (0.5 / h) * (after - before), 1e-5, row.name + " C'");
        ExpectNear(d[2], (1.0 / (h * h)) * (after - 2.0 * p + before), 1e-2, row.name + " C''");
        EXPECT_TRUE(std::isfinite(d[3].x) && std::isfinite(d[3].y) && std::isfinite(d[3].z)) << row.name;
        // Order 3 is the highest that is taken. Order 4 would need a fifth vector, and d has room
        // for four.
        EXPECT_EQ(row.helix.EvaluateLocalDerivatives(row.t, 4, true, 0.0, false, d), kKvSevere) << row.name;
    }

    KvgHelix helix = ConstantPitchHelix(0);
    KvgOrientedBox box;
    ASSERT_EQ(helix.GetLocalOrientedBox(KvgInterval(0.0, 2.0 * M_PI), box), kKvOk);
    // Height rises steadily with t, so its bounds come from the two ends of the interval, which
    // the samples therefore include. With even spacing of 2 pi / 19, the top at pi / 2 falls 4.75
    // steps in, and the nearest sample reaches only 2 sin(10 pi / 19), about 1.993.
    EXPECT_NEAR(box.intervals[2].min, 0.0, 1e-15);
    EXPECT_NEAR(box.intervals[2].max, 1.0, 1e-15);
    // Twenty samples, not widened: the samples miss the extreme y = 2.
    EXPECT_LT(box.intervals[1].max, 2.0);
}

TEST(Helix, StartOnTheAxisBadFunctionsAndCopies) {
    // A start point on the axis gives no radial direction. The frame must still come out with a
    // unit X perpendicular to the axis, or later evaluation would have nothing to turn.
    KvgHelix onAxis = ConstantPitchHelix(0);
    onAxis.point = KvgVector3d{0.0, 0.0, 3.0};
    // The builder has already set up a frame for the old point, so it has to be derived again
    // after the move.
    ASSERT_EQ(onAxis.SetUpFrame(), kKvOk);
    EXPECT_EQ(onAxis.startRadius, 0.0);
    EXPECT_NEAR(onAxis.frame.GetXDirection().Dot(KvgVector3d{0.0, 0.0, 1.0}), 0.0, 1e-15);
    EXPECT_NEAR(onAxis.frame.GetXDirection().Length(), 1.0, 1e-15);

    KvgVector3d p;
    // No SetUpFrame follows the swaps below, because the functions are examined when the helix is
    // evaluated. Radii 1 and -1 average to 0, and the angle is t divided by that mean.
    KvgHelix zeroMean = FunctionHelix(1);
    zeroMean.radiusFunction = Polynomial({1.0, -1.0});
    EXPECT_EQ(zeroMean.EvaluateLocal(1.0, 0.0, false, p), kKvSevere);
    // Read as a polynomial, 1 + x is not constant; it is refused because both ends of the range
    // are 1.
    KvgHelix flatRange = FunctionHelix(1);
    flatRange.rangeFunction = Polynomial({1.0, 1.0});
    EXPECT_EQ(flatRange.EvaluateLocal(1.0, 0.0, false, p), kKvSevere);
    // A lone coefficient does not stand for a constant radius: the pair of radii is required, as
    // in {2.0, 2.0}.
    KvgHelix constant = FunctionHelix(1);
    constant.radiusFunction = Polynomial({2.0});
    EXPECT_EQ(constant.EvaluateLocal(1.0, 0.0, false, p), kKvSevere);
    // The radius has to be a polynomial, since the mean is taken from its coefficients; another
    // kind of function is refused even if it could be evaluated.
    KvgHelix trigonometric = FunctionHelix(1);
    trigonometric.radiusFunction = std::make_unique<KvgMathTrigonometric1d>(1.0, 0.0, 1.0, 0.0);
    EXPECT_EQ(trigonometric.EvaluateLocal(1.0, 0.0, false, p), kKvSevere);

    const KvgHelix source = FunctionHelix(1);
    KvgCurve* out = nullptr;
    ASSERT_EQ(source.Clone(&out), kKvOk);
    // Clone hands over a new object through a raw pointer, so it is put under an owner before any
    // later check can leave the test.
    std::unique_ptr<KvgCurve> copy(out);
    const auto& c = static_cast<const KvgHelix&>(*copy);
    // Each function must be a separate object. Both helices own theirs, so a shared pointer would
    // be deleted twice.
    EXPECT_NE(c.radiusFunction.get(), source.radiusFunction.get());
    EXPECT_NE(c.heightFunction.get(), source.heightFunction.get());
    EXPECT_NE(c.rangeFunction.get(), source.rangeFunction.get());
    KvgVector3d q;
    ASSERT_EQ(c.EvaluateLocal(2.5, 0.0, false, q), kKvOk);
    ASSERT_EQ(source.EvaluateLocal(2.5, 0.0, false, p), kKvOk);
    // Exact equality is fair here, because the copy runs the same arithmetic on the same numbers.
    EXPECT_EQ(p, q);
}

// Frames whose X the vectors do not give take the frame's fallback axis: Y, or Z for an axis along Y.
TEST(Helix, FallbackAxisOfTheFrame) {
    KvgHelix spiral; // kind 0 started on a Y axis, the radius growing by 1 per radian
    // The start lies on the axis through (1, 0, 2) along Y, so the radius begins at 0. The axis
    // vector has length 3, yet the expected points show no factor of 3: only its direction counts.
    spiral.point = KvgVector3d{1.0, 4.0, 2.0};
    spiral.firstVector = KvgVector3d{1.0, 0.0, 2.0};
    spiral.secondVector = KvgVector3d{0.0, 3.0, 0.0};
    spiral.orientation = 0;
    spiral.radiusPerRadian = 1.0;
    ASSERT_EQ(spiral.SetUpFrame(), kKvOk);
    EXPECT_EQ(spiral.startRadius, 0.0);

    // Kind 1 whose reference direction runs along its axis: radius 0.5, height 0.1 u.
    KvgHelix parallel = FunctionHelix(1);
    parallel.point = KvgVector3d{5.0, 5.0, 5.0};
    parallel.secondVector = KvgVector3d{0.0, 0.0, 2.0};
    parallel.radiusFunction = Polynomial({0.5, 0.5});
    // Replacing point and secondVector made the builder's frame stale. With the reference along
    // the axis, X falls back to (0, 1, 0), so the start is 0.5 along +y from the point, at (5,
    // 5.5, 5).
    ASSERT_EQ(parallel.SetUpFrame(), kKvOk);

    struct Row {
        const char* name;
        // A reference, so rows of the same helix share one object; spiral and parallel must
        // outlive the table.
        const KvgHelix& helix;
        double t;
        KvgVector3d expected;
    };
    const Row rows[] = {
        {"spiral start", spiral, 0.0, {1.0, 4.0, 2.0}},
        // X = (0, 0, 1), Y = Z x X = (1, 0, 0): a quarter turn lies towards +x.
        {"spiral quarter turn", spiral, 0.5 * M_PI, {1.0 + 0.5 * M_PI, 4.0, 2.0}},
        {"spiral half turn", spiral, M_PI, {1.0, 4.0, 2.0 - M_PI}},
        // X = (0, 1, 0), Y = (-1, 0, 0).
        {"parallel start", parallel, 0.0, {5.0, 5.5, 5.0}},
        // The angle is t over the mean radius 0.5.
        {"parallel quarter turn", parallel, 0.25 * M_PI, {4.5, 5.0, 5.0 + 0.05 * M_PI}},
    };
    for (const Row& row : rows) {
        KvgVector3d p;
        ASSERT_EQ(row.helix.EvaluateLocal(row.t, 0.0, false, p), kKvOk) << row.name;
        ExpectNear(p, row.expected, 1e-12, row.name);
    }
}

// The second argument of the trigonometric function is a phase that is subtracted: cos(t - pi / 2)
// = sin t turns the same cosine into the y coordinate. The bounds are passed on unchecked, so a
// reversed pair can make an empty domain.
KvgEquationCurve UnitCircleEquation(double d0, double d1) {
    KvgEquationCurve c;
    c.domain = KvgInterval(d0, d1);
    c.x = std::make_unique<KvgMathTrigonometric1d>(1.0, 0.0, 1.0, 0.0);
    c.y = std::make_unique<KvgMathTrigonometric1d>(1.0, 0.5 * M_PI, 1.0, 0.0);
    c.z = Polynomial({5.0});
    return c;
}

TEST(EquationCurve, CoordinateFunctionsDimensionAndSteps) {
    KvgEquationCurve c = UnitCircleEquation(0.0, 2.0 * M_PI);
    for (double t : {0.0, 1.0, 4.0}) {
        KvgVector3d p;
        ASSERT_EQ(c.EvaluateLocal(t, 0.0, false, p), kKvOk);
        ExpectNear(p, KvgVector3d{std::cos(t), std::sin(t), 5.0}, 1e-15, "3D");
    }
    // Going to two dimensions makes evaluation answer z = 0 although the z function still says 5.
    ASSERT_EQ(c.SetDimension2d(), kKvOk);
    KvgVector3d p;
    ASSERT_EQ(c.EvaluateLocal(1.0, 0.0, false, p), kKvOk);
    EXPECT_EQ(p.z, 0.0);

    // Near the end of the domain the step goes backwards: t + 2h would leave it.
    const double h = 2.0 * M_PI / 1000.0;
    const double t = 2.0 * M_PI - 0.5 * h;
    KvgVector3d d[3], back, back2;
    ASSERT_EQ(c.EvaluateLocalDerivatives(t, 2, true, 0.0, false, d), kKvOk);
    EXPECT_EQ(c.EvaluateLocal(t - h, 0.0, false, back), kKvOk);
    EXPECT_EQ(c.EvaluateLocal(t - 2.0 * h, 0.0, false, back2), kKvOk);
    ExpectNear(d[1], (1.0 / h) * (d[0] - back), 1e-12, "backwards C'");
    // A one-sided difference is off by about h / 2 times |C''| = 1, which is 0.0031, so the
    // tolerance is 5e-3 here while the comparison with the same quotient above can be strict.
    ExpectNear(d[1], KvgVector3d{-std::sin(t), std::cos(t), 0.0}, 5e-3, "C' near the tangent");
    ExpectNear(d[2], (1.0 / (h * h)) * (back2 - 2.0 * back + d[0]), 1e-6, "backwards C''");

    // An empty domain still gives difference quotients.
    const KvgEquationCurve empty = UnitCircleEquation(1.0, -1.0);
    ASSERT_EQ(empty.EvaluateLocalDerivatives(0.3, 2, true, 0.0, false, d), kKvOk);
    // The tolerance shows that the step is not derived from the reversed bounds: a thousandth of 2
    // would be off by about 1e-3, a hundred times more than allowed.
    ExpectNear(d[1], KvgVector3d{-std::sin(0.3), std::cos(0.3), 0.0}, 1e-5, "empty domain C'");
    EXPECT_TRUE(std::isfinite(d[2].x));

    KvgCurve* out = nullptr;
    ASSERT_EQ(c.Clone(&out), kKvOk);
    std::unique_ptr<KvgCurve> copy(out);
    const auto& e = static_cast<const KvgEquationCurve&>(*copy);
    EXPECT_NE(e.x.get(), c.x.get());
    // Two null pointers would compare equal and fail this, so it also shows that the z function
    // was not dropped with the third dimension.
    EXPECT_NE(e.z.get(), c.z.get());
    EXPECT_EQ(e.GetDimension(), 2u);

    // All three coordinate functions are required; y and z are null here, and evaluation answers a
    // status instead of a point.
    KvgEquationCurve half;
    half.x = Polynomial({1.0});
    EXPECT_EQ(half.EvaluateLocal(0.0, 0.0, false, p), kKvNullPointer);
}

class TransfoCurve : public ::testing::Test {
protected:
    void SetUp() override {
        // Projection looks up the session's caches, so they have to exist before a test calls
        // ProjectPointAll.
        CreateProjectionCaches();
        auto* circle = new KvgCircle(KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0},
                                     KvgInterval(0.0, 0.75 * M_PI), 2.0, 3);
        base.object = KvHandleT<KvgGeometry>(circle);
    }
    // x doubled, y sheared into x, moved by (0, 0, 1): linear, not rigid.
    static KvgLinearTransfo3d* Shear() {
        // The matrix is stored by columns, each triple being the image of an axis: x goes to (2,
        // 0, 0) and y to (0.5, 1, 0). Read by rows, the shear would go into y instead and disagree
        // with Mapped.
        const double m[9] = {2.0, 0.0, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0, 1.0};
        const double t[3] = {0.0, 0.0, 1.0};
        return new KvgLinearTransfo3d(m, t);
    }
    // Maps points, including the translation. Derivatives are directions, so callers take (0, 0,
    // 1) off again.
    KvgVector3d Mapped(const KvgVector3d& p) const { return KvgVector3d{2.0 * p.x + 0.5 * p.y, p.y, p.z + 1.0}; }
    const KvgCurve& Base() const { return static_cast<const KvgCurve&>(*base.object); }
    KvgGeometryHandle base;
};

TEST_F(TransfoCurve, WithoutAFunctionItIsItsBase) {
    KvgTransfoCurve* made = nullptr;
    ASSERT_EQ(KvgTransfoCurve::Create(base, nullptr, &made), kKvOk);
    KvHandleT<KvgCurve> curve(made);
    const KvgVector3d X{0.5, 2.5, 0.3};
    KvgArrayOfCurveProjection mine, theirs;
    ASSERT_EQ(curve->ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, mine), kKvOk);
    ASSERT_EQ(Base().ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, theirs), kKvOk);
    ASSERT_EQ(mine.GetCount(), theirs.GetCount());
    // Compared without a tolerance: lacking a function, the curve must hand back the base's own
    // results, not recompute them.
    EXPECT_EQ(mine[0].parameter, theirs[0].parameter);
    EXPECT_EQ(mine[0].distance, theirs[0].distance);
    for (double t : {0.0, 1.0, 2.2}) {
        KvgVector3d d[3], e[3];
        ASSERT_EQ(curve->EvaluateDerivatives(t, 2, 1e-9, false, d, true, 0), kKvOk);
        ASSERT_EQ(Base().EvaluateDerivatives(t, 2, 1e-9, false, e, true, 0), kKvOk);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(d[k], e[k]) << t;
    }
    KvgCurve* out = nullptr;
    double deviation = 0.0;
    ASSERT_EQ(curve->ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &out, &deviation), kKvOk);
    KvHandleT<KvgCurve> spline(out);
    // The base's exact arc: the same circle and ends, its own rational parameter inside.
    KvgVector3d q, s, e;
    // The rational parameter does not follow the angle inside the arc, so only the distance to the
    // centre is checked at 1.3. At the ends both parametrizations meet, and there the points
    // themselves are compared.
    ASSERT_EQ(spline->Evaluate(1.3, 0.0, false, q), kKvOk);
    EXPECT_NEAR((q - KvgVector3d{1.0, 0.0, 0.0}).Length(), 2.0, 1e-12);
    ASSERT_EQ(Base().GetEndPoints(s, e), kKvOk);
    ASSERT_EQ(spline->Evaluate(0.75 * M_PI, 0.0, false, q), kKvOk);
    ExpectNear(q, e, 1e-12, "converted end");
    KvgTransfoCurve* none = nullptr;
    // The base is mandatory while the function is optional: an empty handle is refused at
    // creation.
    EXPECT_EQ(KvgTransfoCurve::Create(KvgGeometryHandle{}, nullptr, &none), kKvNullPointer);
}

TEST_F(TransfoCurve, ALinearFunctionMapsPointsDerivativesPolesAndFeet) {
    KvgTransfoCurve* made = nullptr;
    ASSERT_EQ(KvgTransfoCurve::Create(base, Shear(), &made), kKvOk);
    KvHandleT<KvgCurve> curve(made);
    KvgVector3d d[3], e[3];
    ASSERT_EQ(curve->EvaluateDerivatives(1.0, 2, 1e-9, false, d, true, 0), kKvOk);
    ASSERT_EQ(Base().EvaluateDerivatives(1.0, 2, 1e-9, false, e, true, 0), kKvOk);
    ExpectNear(d[0], Mapped(e[0]), 1e-12, "point");
    ExpectNear(d[1], Mapped(e[1]) - KvgVector3d{0.0, 0.0, 1.0}, 1e-12, "C'");
    ExpectNear(d[2], Mapped(e[2]) - KvgVector3d{0.0, 0.0, 1.0}, 1e-12, "C''");
    // The base's derivatives pass through a buffer of a point and 19 derivatives: a higher order is refused.
    KvgVector3d many[21];
    // The array has room for a point and 20 derivatives, so the refusal comes from the curve's
    // inner buffer, not from the caller's storage.
    EXPECT_EQ(curve->EvaluateLocalDerivatives(0.5, 20, true, 1e-9, false, many), kKvInvalidInput);

    // The poles of the base's conversion, mapped by hand.
    KvgCurve* converted = nullptr;
    double deviation = 0.0;
    ASSERT_EQ(Base().ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &converted, &deviation), kKvOk);
    // The handle must take the first spline before the next call overwrites converted, or that
    // spline would be lost.
    KvHandleT<KvgCurve> baseSpline(converted);
    ASSERT_EQ(curve->ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &converted, &deviation), kKvOk);
    KvHandleT<KvgCurve> spline(converted);
    KvgArrayOfVector3d basePoles, poles;
    ASSERT_EQ(static_cast<KvgBSplineCurve&>(*baseSpline).GetPoles(basePoles), kKvOk);
    ASSERT_EQ(static_cast<KvgBSplineCurve&>(*spline).GetPoles(poles), kKvOk);
    ASSERT_EQ(poles.GetCount(), basePoles.GetCount());
    // A linear map with a translation carries a B-spline, rational or not, onto the one with
    // mapped poles and unchanged weights, so comparing poles compares the whole curve.
    for (std::uint32_t i = 0; i < poles.GetCount(); ++i)
        ExpectNear(poles[static_cast<int>(i)], Mapped(basePoles[static_cast<int>(i)]), 1e-12, "pole");

    // Feet on the mapped curve, not the base's distances: checked against dense samples of the curve.
    for (const KvgVector3d X : {KvgVector3d{0.0, 3.0, 1.0}, KvgVector3d{6.0, -1.0, 0.0}, KvgVector3d{2.0, 1.0, 2.0}}) {
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(curve->ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, list), kKvOk);
        ASSERT_FALSE(list.IsEmpty());
        double best = 1e300;
        // The samples are about 1.2e-4 apart in parameter and include both ends. Near a minimum
        // the distance changes with the square of the offset, so the best sample is well within
        // 1e-6 of the true foot. The first entry of the list has to be the nearest.
        for (int i = 0; i <= 20000; ++i) {
            KvgVector3d q;
            EXPECT_EQ(curve->Evaluate(0.75 * M_PI * i / 20000.0, 0.0, false, q), kKvOk);
            best = std::min(best, (q - X).Length());
        }
        EXPECT_NEAR(list[0].distance, best, 1e-6) << X.x;
        KvgVector3d q;
        EXPECT_EQ(curve->Evaluate(list[0].parameter, 0.0, false, q), kKvOk);
        EXPECT_NEAR((q - X).Length(), list[0].distance, 1e-12);
    }
}

TEST(TransfoCurveWrap, TheWrapIsUndoneOnTheRightSide) {
    // The line x = 2, y in [-pi, pi] wrapped by (x cos y, x sin y, z): the circle of radius 2.
    KvgGeometryHandle line;
    line.object = KvHandleT<KvgGeometry>(
        new KvgLine(KvgVector3d{2.0, -M_PI, 0.0}, KvgVector3d{0.0, 2.0 * M_PI, 0.0}, KvgInterval(0.0, 1.0), 3));
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double none[3] = {0, 0, 0};
    auto* wrap = new KvgNonLinearTransfo3d;
    // With identity transforms on both sides, the wrap alone shapes the curve, and with factor 1
    // the y coordinate is the angle itself.
    wrap->GetInner() = std::make_unique<KvgLinearTransfo3d>(identity, none);
    wrap->GetOuter() = std::make_unique<KvgLinearTransfo3d>(identity, none);
    wrap->SetWrapFactor(1.0);
    KvgTransfoCurve* made = nullptr;
    ASSERT_EQ(KvgTransfoCurve::Create(line, wrap, &made), kKvOk);
    KvHandleT<KvgCurve> circle(made);
    for (const KvgVector3d X :
         {KvgVector3d{0.0, -3.0, 0.0}, KvgVector3d{0.0, 3.0, 0.0}, KvgVector3d{-1.0, -1.0, 0.5}}) {
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(circle->ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, list), kKvOk);
        ASSERT_FALSE(list.IsEmpty());
        // The distance to a circle of radius 2 in the plane z = 0. For (-1, -1, 0.5), r is 1.4142
        // and the result sqrt(0.3431 + 0.25) = 0.7702. An angle undone with the wrong sign would
        // put the foot for (0, 3, 0) at (0, -2, 0), 5 away instead of 1.
        const double r = std::sqrt(X.x * X.x + X.y * X.y);
        EXPECT_NEAR(list[0].distance, std::sqrt((r - 2.0) * (r - 2.0) + X.z * X.z), 1e-9) << X.y;
    }
    // A wrap factor of 0 has no angle to undo.
    wrap->SetWrapFactor(0.0);
    KvgArrayOfCurveProjection flat;
    EXPECT_EQ(circle->ProjectPointAll(nullptr, KvgVector3d{0.0, 3.0, 0.0}, true, nullptr, 1e-9, false, flat),
              kKvSevere);
    // A wrap without its transforms answers their status.
    auto* broken = new KvgNonLinearTransfo3d;
    broken->SetWrapFactor(1.0);
    // Creation does not examine the mapping; the absent inner and outer transforms come to light
    // when a projection needs them. The earlier curve is already held by its handle, so made can
    // be reused.
    ASSERT_EQ(KvgTransfoCurve::Create(line, broken, &made), kKvOk);
    KvHandleT<KvgCurve> held(made);
    KvgArrayOfCurveProjection list;
    EXPECT_EQ(held->ProjectPointAll(nullptr, KvgVector3d{0.0, 3.0, 0.0}, true, nullptr, 1e-9, false, list),
              kKvNullPointer);
}

} // namespace
