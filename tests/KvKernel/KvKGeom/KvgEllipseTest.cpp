// Circles and ellipses against Open CASCADE (evaluation, inversion), their boxes, range checks, B-spline forms and
// factories, and the polynomial roots behind the inversion.
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgPolynomialRoots.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}
gp_Pnt P(const KvgVector3d& p) {
    return gp_Pnt(p.x, p.y, p.z);
}

// The tolerance holds for each coordinate by itself, so the distance between the points may reach
// about 1.7 times tol.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(PolynomialRoots, CubicAndQuarticTable) {
    struct Row {
        std::vector<double> coefficients; // highest degree first
        KvStatus status;
        std::vector<double> roots; // in the solver's order
    };
    // The first cubic is (x - 1)(x - 2)(x - 3), with its roots expected in descending order. x^3 +
    // x and x^4 - 1 each have a complex pair as well, which must not be counted: one root and two
    // roots remain.
    const std::vector<Row> rows = {
        {{1.0, -6.0, 11.0, -6.0}, kKvOk, {3.0, 2.0, 1.0}},
        {{1.0, 0.0, 1.0, 0.0}, kKvOk, {0.0}},
        {{1.0, 0.0, 0.0, 0.0, -1.0}, kKvOk, {1.0, -1.0}},
        // Vanishing everywhere: the solver raises; the answer is a failure, not an exception.
        {{0.0, 0.0, 0.0, 0.0}, kKvSevere, {}},
        {{0.0, 0.0, 0.0, 0.0, 0.0}, kKvSevere, {}},
    };
    for (const Row& row : rows) {
        // No row expects a root of 9 or a count of -1, so a value the solver leaves unset shows up
        // as a failure.
        double roots[4] = {9.0, 9.0, 9.0, 9.0};
        int count = -1;
        const std::vector<double>& c = row.coefficients;
        KvStatus status = 0;
        // The number of coefficients chooses the solver: four for the cubic, five for the quartic.
        // The assignment stands inside the macro so that the status is still there to compare
        // afterwards.
        EXPECT_NO_THROW(status = c.size() == 4 ? SolveCubicEquation(c[0], c[1], c[2], c[3], count, roots)
                                               : SolveQuarticEquation(c[0], c[1], c[2], c[3], c[4], count, roots));
        EXPECT_EQ(status, row.status) << c.size();
        // After an expected failure neither the count nor the roots are looked at.
        if (row.status != kKvOk)
            continue;
        ASSERT_EQ(count, static_cast<int>(row.roots.size())) << c.size();
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(roots[i], row.roots[static_cast<std::size_t>(i)], 1e-12);
    }
}

// One curve of the table and its Open CASCADE twin; the twin's parameter is t + shift.
struct ConicRow {
    // A circle is held through the same handle type, so the tests below treat both shapes through
    // the ellipse's interface.
    KvHandleT<KvgEllipse> curve;
    Handle(Geom_Conic) oracle;
    double shift = 0.0;
    double a = 1.0;
    double b = 1.0;
    std::string name;
};

ConicRow MakeRow(double a, double b, bool circle, bool placed, std::mt19937& rng) {
    std::uniform_real_distribution<double> coord(-5.0, 5.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    gp_Ax2 frame;
    // Unplaced rows draw nothing from the generator. C++ leaves the order in which these arguments
    // are evaluated open, so the frames can differ between compilers, and no expected value may
    // rest on one particular placement.
    if (placed)
        frame = gp_Ax2(gp_Pnt(coord(rng), coord(rng), coord(rng)), gp_Dir(unit(rng), unit(rng), unit(rng) + 0.2),
                       gp_Dir(unit(rng) + 0.3, unit(rng), unit(rng)));
    ConicRow row;
    row.a = a;
    row.b = b;
    // The axes are read back from the frame instead of reusing the random draws, because gp_Ax2
    // makes its X direction perpendicular to the main direction. Both curves then share the same
    // orthonormal axes.
    const KvgVector3d o = V(frame.Location().XYZ());
    const KvgVector3d x = V(frame.XDirection().XYZ());
    const KvgVector3d y = V(frame.YDirection().XYZ());
    const KvgInterval range(0.0, 2.0 * M_PI);
    if (circle) {
        row.curve = KvHandleT<KvgEllipse>(new KvgCircle(o, x, y, range, a, 3));
        row.oracle = new Geom_Circle(frame, a);
    } else {
        row.curve = KvHandleT<KvgEllipse>(new KvgEllipse(o, x, y, range, &a, &b, 3));
        if (a >= b) {
            row.oracle = new Geom_Ellipse(frame, a, b);
        } else {
            // Open CASCADE puts the major radius on X: turn the frame a quarter and shift the parameter.
            row.oracle = new Geom_Ellipse(gp_Ax2(frame.Location(), frame.Direction(), frame.YDirection()), b, a);
            // The turned frame has the old Y as its X and the old -X as its Y. At t = 0 the twin
            // is evaluated at -pi/2, where its sine term gives -a times the old -X, which is the
            // point a X of our curve.
            row.shift = -M_PI / 2.0;
        }
    }
    row.name = std::string(circle ? "circle" : "ellipse") + " a=" + std::to_string(a) + " b=" + std::to_string(b) +
               (placed ? " placed" : "");
    return row;
}

std::vector<ConicRow> MakeTable() {
    std::mt19937 rng(2718);
    std::vector<ConicRow> rows;
    for (bool placed : {false, true}) {
        rows.push_back(MakeRow(2.5, 2.5, true, placed, rng));
        rows.push_back(MakeRow(3.0, 1.0, false, placed, rng));
        rows.push_back(MakeRow(1.0, 4.0, false, placed, rng));
        rows.push_back(MakeRow(60.0, 1.0, false, placed, rng));
        rows.push_back(MakeRow(0.5, 30.0, false, placed, rng));
    }
    return rows;
}

TEST(Conics, DerivativesMatchOpenCascadeToOrderThree) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    for (const ConicRow& row : MakeTable()) {
        for (int k = 0; k < 8; ++k) {
            const double t = angle(rng);
            KvgVector3d d[4];
            ASSERT_EQ(row.curve->EvaluateDerivatives(t, 3, 1e-12, false, d, false, 0), kKvOk) << row.name;
            gp_Pnt p;
            gp_Vec d1, d2, d3;
            row.oracle->D3(t + row.shift, p, d1, d2, d3);
            // The rounding error grows with the size of the curve, so the tolerance does too: for
            // a = 60 it is 6.1e-11.
            const double scale = 1.0 + std::max(row.a, row.b);
            ExpectNear(d[0], V(p.XYZ()), 1e-12 * scale, row.name + " D0");
            ExpectNear(d[1], V(d1.XYZ()), 1e-12 * scale, row.name + " D1");
            ExpectNear(d[2], V(d2.XYZ()), 1e-12 * scale, row.name + " D2");
            ExpectNear(d[3], V(d3.XYZ()), 1e-12 * scale, row.name + " D3");
        }
        KvgVector3d d[5];
        // Order 3 is the highest one answered. The array has five slots, enough for order 4, so
        // the call is refused for its order and not for lack of room.
        EXPECT_EQ(row.curve->EvaluateLocalDerivatives(0.3, 4, false, 1e-12, false, d), kKvInvalidInput);
    }
}

// The local point of a model point.
KvgVector3d Local(const KvgCurve& curve, const KvgVector3d& model) {
    // Undoes the curve's own placement. The inversion takes its point in local coordinates while
    // Open CASCADE's projection takes it in the model, so the tests need both forms of the same
    // point.
    KvgVector3d local;
    curve.GetTransform().InverseTransformPoint(model, local);
    return local;
}

TEST(Conics, InversionHoldsTheNearestFootOfOpenCascade) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const ConicRow& row : MakeTable()) {
        const double r = std::max(row.a, row.b);
        // Local points: random ones inside and outside, the centre, and points next to the axes.
        std::vector<KvgVector3d> locals = {{0.0, 0.0, 0.0},      {0.4 * r, 3e-9, 0.1},   {-1.7 * r, -2e-9, 0.0},
                                           {5e-9, 0.3 * r, 0.0}, {-4e-9, -2.0 * r, 0.2}, {0.0, 0.5 * row.b, 0.0}};
        // The random points reach twice each radius, so they fall on both sides of the curve, and
        // up to 0.5 out of its plane.
        for (int k = 0; k < 20; ++k)
            locals.push_back(KvgVector3d{unit(rng) * 2.0 * row.a, unit(rng) * 2.0 * row.b, unit(rng) * 0.5});
        for (const KvgVector3d& local : locals) {
            KvgVector3d model;
            row.curve->GetTransform().TransformPoint(local, model);
            // One full turn covers the closed curve whatever the shift between the two parameters,
            // so the limits need no adjustment. Only points and distances are compared, not
            // parameters.
            GeomAPI_ProjectPointOnCurve oracle(P(model), row.oracle, 0.0, 2.0 * M_PI);
            KvgArrayOfDouble own;
            // With false as its first argument the call returns the feet it finds; further down
            // the same call with true must return a single one.
            ASSERT_EQ(
                row.curve->GetLocalParameter(false, Local(*row.curve, model), 1e-11, false, own, nullptr, nullptr),
                kKvOk)
                << row.name;
            // The centre of a circle: every point is a foot, the oracle names none.
            if (oracle.NbPoints() == 0) {
                EXPECT_GT(own.GetCount(), 0u) << row.name;
                continue;
            }
            const KvgVector3d nearest = V(oracle.NearestPoint().XYZ());
            // The answer holds the oracle's foot: the same point, or (where the oracle's foot slides along the
            // curve within its own tolerance) a foot as near whose chord is normal to the curve.
            double best = 1e300;
            double nearestDistance = 1e300;
            double residual = 0.0;
            for (double s : own) {
                KvgVector3d d[2];
                EXPECT_EQ(row.curve->EvaluateDerivatives(s, 1, 1e-12, true, d, false, 0), kKvOk);
                best = std::min(best, (d[0] - nearest).Length());
                // The nearest answer is tracked apart from the one closest to the oracle's foot,
                // since these may be two different answers.
                if ((d[0] - model).Length() < nearestDistance) {
                    nearestDistance = (d[0] - model).Length();
                    // The part of the chord that runs along the tangent. It is zero where the
                    // chord is normal to the curve, which is what makes a point a foot, and
                    // dividing by the length of the derivative turns it into a length that can be
                    // compared with tol.
                    residual = std::fabs((d[0] - model).Dot(d[1])) / d[1].Length();
                }
            }
            const double tol = 1e-9 * (1.0 + r);
            // The bound is one-sided: an answer nearer than the oracle's is accepted, a farther
            // one is not.
            EXPECT_LT(nearestDistance, oracle.LowerDistance() + tol) << row.name;
            EXPECT_TRUE(best < tol || residual < tol) << row.name << " at " << local.x << " " << local.y;
            // Every foot the oracle lists, nearest or farthest, is among the answers (an elongated ellipse
            // answers its two acos or asin feet only).
            const bool elongated = row.a / row.b > 50.0 || row.b / row.a > 50.0;
            // Open CASCADE numbers its points from 1. For an elongated ellipse the loop does not
            // run at all, since fewer feet are answered there.
            for (int i = 1; !elongated && i <= oracle.NbPoints(); ++i) {
                const KvgVector3d foot = V(oracle.Point(i).XYZ());
                double gap = 1e300;
                for (double s : own) {
                    KvgVector3d p;
                    EXPECT_EQ(row.curve->Evaluate(s, 1e-12, true, p), kKvOk);
                    gap = std::min(gap, (p - foot).Length());
                }
                // This tolerance is a hundred times wider than the one for the nearest foot, as
                // the oracle's own feet are found by iteration.
                EXPECT_LT(gap, 1e-7 * (1.0 + r)) << row.name << " foot " << i << " at " << local.x << " " << local.y;
            }

            KvgArrayOfDouble one;
            ASSERT_EQ(row.curve->GetLocalParameter(true, Local(*row.curve, model), 1e-11, false, one, nullptr, nullptr),
                      kKvOk)
                << row.name;
            // Exactly one answer is required even where several feet are equally near, as for the
            // centre of a circle.
            EXPECT_EQ(one.GetCount(), 1u) << row.name;
            // On a flat ellipse along X the parameter comes from an arc cosine, which yields
            // values from 0 to pi. For a point with positive y that is the right half, since b sin
            // t is positive there.
            if (row.a / row.b > 50.0 && local.y > 0.0 && one.GetCount() == 1) {
                EXPECT_GE(one[0], 0.0) << row.name;
                EXPECT_LE(one[0], M_PI) << row.name;
            }
        }
    }
}

TEST(Conics, InversionAtAKnownDistance) {
    // Each foot the oracle lists, asked for by its distance: the answer holds it, and every answer lies at that
    // distance.
    std::mt19937 rng(5150);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const ConicRow& row : MakeTable()) {
        // Circles and elongated ellipses are left out, which leaves the 3 by 1 and the 1 by 4
        // ellipse, each in the standard frame and in a random one.
        if (row.a == row.b || row.a / row.b > 50.0 || row.b / row.a > 50.0)
            continue;
        for (int k = 0; k < 10; ++k) {
            const KvgVector3d local{unit(rng) * 1.5 * row.a, unit(rng) * 1.5 * row.b, unit(rng) * 0.3};
            KvgVector3d model;
            row.curve->GetTransform().TransformPoint(local, model);
            GeomAPI_ProjectPointOnCurve oracle(P(model), row.oracle, 0.0, 2.0 * M_PI);
            for (int i = 1; i <= oracle.NbPoints(); ++i) {
                // The distance includes the height of the point above the plane, because the
                // oracle measures in space.
                const double d = oracle.Distance(i);
                KvgArrayOfDouble own;
                // The pointer to the distance changes the question from the feet of the point to
                // the curve points at that distance. The local point is passed as drawn, without a
                // trip through the model and back.
                ASSERT_EQ(row.curve->GetLocalParameter(false, local, 1e-11, false, own, &d, nullptr), kKvOk);
                const KvgVector3d foot = V(oracle.Point(i).XYZ());
                double gap = 1e300;
                for (double s : own) {
                    KvgVector3d p;
                    EXPECT_EQ(row.curve->Evaluate(s, 1e-12, true, p), kKvOk);
                    gap = std::min(gap, (p - foot).Length());
                    // A sphere around the point can cut the ellipse at places besides the foot, so
                    // the answers need not all be feet. They must still lie at the distance asked
                    // for.
                    EXPECT_NEAR((p - model).Length(), d, 1e-7 * (1.0 + row.a)) << row.name;
                }
                EXPECT_LT(gap, 1e-7 * (1.0 + row.a)) << row.name << " foot " << i;
            }
        }
    }
}

TEST(Conics, ZeroRadiusCircleAndCircleLikeEllipseCentre) {
    // A zero-radius circle answers 0 for every point.
    KvgCircle point(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(0.0, 2.0 * M_PI), 0.0, 3);
    // The points are the centre itself, one well away from it and one a nanounit beside it on the
    // negative X side, where an angle taken from the coordinates would be pi instead of 0.
    for (const KvgVector3d& p : {KvgVector3d{0, 0, 0}, KvgVector3d{3, -1, 2}, KvgVector3d{-1e-9, 0, 0}}) {
        KvgArrayOfDouble own;
        ASSERT_EQ(point.GetLocalParameter(false, p, 1e-10, false, own, nullptr, nullptr), kKvOk);
        ASSERT_EQ(own.GetCount(), 1u);
        EXPECT_EQ(own[0], 0.0);
    }
    // An ellipse with equal radii asked about its centre: the foot polynomial vanishes; the answer comes from the
    // fallback instead of an exception.
    const double two = 2.0;
    KvgEllipse round(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(0.0, 2.0 * M_PI), &two,
                     &two, 3);
    KvgArrayOfDouble own;
    KvStatus status = 0;
    // The centre of a circle is equally far from the whole curve, so the equation for the feet
    // holds for any parameter and singles out none.
    EXPECT_NO_THROW(status = round.GetLocalParameter(false, KvgVector3d{}, 1e-10, false, own, nullptr, nullptr));
    EXPECT_EQ(status, kKvOk);
    // Which parameter the fallback chooses is left open; the test asks for at least one.
    EXPECT_GE(own.GetCount(), 1u);
    // Without a mapping there is nothing to answer in.
    KvgCircle empty;
    EXPECT_EQ(empty.GetLocalParameter(false, KvgVector3d{1, 0, 0}, 1e-10, false, own, nullptr, nullptr),
              kKvNullPointer);
}

TEST(Conics, QuadrantBoxAndRangeLimit) {
    const double a = 3.0;
    const double b = 1.0;
    KvgEllipse e(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(0.0, 2.0 * M_PI), &a, &b, 3);
    KvgOrientedBox box;
    ASSERT_EQ(e.GetLocalOrientedBox(KvgInterval(0.2, 3.5), box), kKvOk);
    // The arc passes pi/2 (top) and pi (left) but not 3 pi/2.
    EXPECT_NEAR(box.intervals[0].min, -3.0, 1e-15);
    // The arc does not pass 0 or 3 pi/2, so its ends set these two bounds: 3 cos 0.2 is about 2.94
    // on the right and sin 3.5 about -0.35 at the bottom.
    EXPECT_NEAR(box.intervals[0].max, 3.0 * std::cos(0.2), 1e-15);
    EXPECT_NEAR(box.intervals[1].min, std::sin(3.5), 1e-15);
    EXPECT_NEAR(box.intervals[1].max, 1.0, 1e-15);
    EXPECT_EQ(box.intervals[2].min, 0.0);
    EXPECT_EQ(box.intervals[2].max, 0.0);
    // Arcs so long or so far out that stepping by quarter turns would not end hold the whole ellipse.
    for (const KvgInterval far : {KvgInterval(-1e300, 0.0), KvgInterval(1e17, 1e17 + 40.0), KvgInterval(0.0, 1e9)}) {
        // Near 1e17 neighbouring doubles are 16 apart, so adding pi/2 changes nothing and a loop
        // would stand still. Up to 1e9 the steps do advance, but there would be more than 600
        // million of them.
        KvgOrientedBox whole;
        ASSERT_EQ(e.GetLocalOrientedBox(far, whole), kKvOk);
        // For such arcs the box only has to contain the ellipse, so the comparisons allow it to be
        // larger.
        EXPECT_LE(whole.intervals[0].min, -3.0 + 1e-12);
        EXPECT_GE(whole.intervals[0].max, 3.0 - 1e-12);
        EXPECT_LE(whole.intervals[1].min, -1.0 + 1e-12);
        EXPECT_GE(whole.intervals[1].max, 1.0 - 1e-12);
    }

    KvgAxis2Placement frame;
    const double r = 2.0;
    KvgCircle* made = nullptr;
    ASSERT_EQ(KvgCircle::CreateInRadians(frame, &r, &made), kKvOk);
    KvHandleT<KvgCircle> circle(made);
    EXPECT_EQ(circle->CheckRange(KvgInterval(0.0, 2.0 * M_PI)), kKvOk);
    // The limit is one full turn, and even an excess of 1e-9 is refused.
    EXPECT_EQ(circle->CheckRange(KvgInterval(0.0, 2.0 * M_PI + 1e-9)), kKvSevere);
    // The range is cut to 0 to 1 first, so that the extension has something to do. Going back to
    // the full turn is allowed, going past it is not, just as in the range check.
    ASSERT_EQ(circle->RestrictRange(KvgInterval(0.0, 1.0)), kKvOk);
    EXPECT_EQ(circle->ExtendRange(KvgInterval(0.0, 2.0 * M_PI), nullptr), kKvOk);
    EXPECT_NE(circle->ExtendRange(KvgInterval(0.0, 2.0 * M_PI + 1e-9), nullptr), kKvOk);
}

// The largest distance of 1,000 points of the B-spline from the conic, by the implicit form.
double ConicDeviation(const KvgCurve& spline, double a, double b) {
    KvgInterval range;
    EXPECT_EQ(spline.GetRange(range), kKvOk);
    double worst = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        KvgVector3d p;
        EXPECT_EQ(spline.Evaluate(range.min + (range.max - range.min) * i / 1000.0, 1e-12, false, p), kKvOk);
        // The distance to an ellipse is about |F| / |grad F| for F = (x/a)^2 + (y/b)^2 - 1.
        const double f = (p.x / a) * (p.x / a) + (p.y / b) * (p.y / b) - 1.0;
        // For a = 3, b = 1 and the point (3.003, 0), f is 0.002001 and g about 0.6673, which gives
        // 0.0029985 for a true distance of 0.003. The estimate is good close to the curve and
        // loses accuracy far from it.
        const double g = 2.0 * std::hypot(p.x / (a * a), p.y / (b * b));
        // The implicit form knows nothing of z, so a point that leaves the plane is caught by its
        // height alone.
        worst = std::max({worst, g > 0.0 ? std::fabs(f) / g : std::hypot(p.x, p.y), std::fabs(p.z)});
    }
    return worst;
}

TEST(Conics, ExactRationalArcs) {
    struct Row {
        double a;
        double b;
        bool circle;
        KvgInterval own;
    };
    // The rows mix short arcs, a full turn and spans beyond it: 7.5 for the circle of radius 4,
    // about 8.28 and 9 for two ellipses. The negative radius traces the same circle starting from
    // the opposite side, hence the absolute values in the deviation check.
    const std::vector<Row> rows = {{2.0, 2.0, true, {0.3, 2.0}},          {-1.5, -1.5, true, {0.0, 2.0 * M_PI}},
                                   {4.0, 4.0, true, {-7.0, 0.5}},         {3.0, 1.0, false, {1.0, 4.0}},
                                   {1.0, 5.0, false, {-2.0, 2.0 * M_PI}}, {2.0, 0.5, false, {0.0, 9.0}}};
    for (const Row& row : rows) {
        KvHandleT<KvgEllipse> conic(
            row.circle ? new KvgCircle(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, row.own, row.a, 3)
                       : new KvgEllipse(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, row.own, &row.a,
                                        &row.b, 3));
        KvgBSplineOptions options;
        double deviation = 0.0;
        KvgCurve* made = nullptr;
        ASSERT_EQ(conic->ConvertLocalToBSpline(row.own, options, deviation, &made), kKvOk) << row.a;
        KvHandleT<KvgCurve> spline(made);
        // The default options permit the rational form, which represents a conic exactly, so the
        // reported deviation must be zero itself and not merely small.
        EXPECT_EQ(deviation, 0.0);
        EXPECT_LT(ConicDeviation(*spline, std::fabs(row.a), std::fabs(row.b)), 1e-12 * std::fabs(row.a) + 1e-14)
            << row.a << " " << row.b;
        KvgInterval range;
        EXPECT_EQ(spline->GetRange(range), kKvOk);
        EXPECT_NEAR(range.min, row.own.min, 1e-12);
        EXPECT_NEAR(range.max, row.own.max, 1e-12);
        KvgVector3d start, end, expectedStart, expectedEnd;
        EXPECT_EQ(spline->Evaluate(range.min, 1e-12, false, start), kKvOk);
        EXPECT_EQ(spline->Evaluate(range.max, 1e-12, false, end), kKvOk);
        EXPECT_EQ(conic->EvaluateLocal(row.own.min, 1e-12, false, expectedStart), kKvOk);
        // A circle arc over more than a turn is the whole circle; an ellipse arc keeps its span.
        const bool whole = row.circle && row.own.max - row.own.min > 2.0 * M_PI;
        // The circle over -7 to 0.5 spans 7.5, more than 2 pi, so its spline closes where it
        // started. Its parameter range still ends at 0.5 as checked above, which means one turn is
        // spread over the whole 7.5.
        EXPECT_EQ(conic->EvaluateLocal(whole ? row.own.min : row.own.max, 1e-12, false, expectedEnd), kKvOk);
        ExpectNear(start, expectedStart, 1e-12 * std::fabs(row.a) * 4, "start");
        ExpectNear(end, expectedEnd, 1e-12 * std::fabs(row.a) * 4, "end");
    }
    // Options the exact arc cannot meet: a circle asked to fail rather than approximate below degree 9.
    KvgCircle circle(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(0.0, 1.0), 1.0, 3);
    KvgBSplineOptions strict;
    strict.failInsteadOfApproximating = 1;
    strict.maxDegree = 3;
    double deviation = 0.0;
    KvgCurve* made = nullptr;
    EXPECT_EQ(circle.ConvertLocalToBSpline(KvgInterval(0.0, 1.0), strict, deviation, &made), kKvSevere);
    // A refused conversion must leave the output pointer null, so there is nothing for the caller
    // to release.
    EXPECT_EQ(made, nullptr);
}

TEST(Conics, PolynomialArcsStayWithinTheirReportedError) {
    // Options that refuse the rational form: the degree-9 arc of the radius (circle) or of the unit circle
    // stretched to (a, b) (ellipse), turned to the start angle and laid on the own interval. A negative radius
    // deviates by its length too.
    struct Row {
        double a;
        double b;
        bool circle;
        KvgInterval own;
    };
    const std::vector<Row> rows = {{2.0, 2.0, true, {0.3, 2.0}},
                                   {-1.5, -1.5, true, {0.0, 2.0 * M_PI}},
                                   {3.0, 1.0, false, {1.0, 4.0}},
                                   {1.0, 5.0, false, {-2.0, 3.5}}};
    // Failing is preferred to approximating, yet degree 9 is allowed, and with that the conversion
    // succeeds. The same flag with a maximum degree of 3 is refused in the previous test.
    KvgBSplineOptions options;
    options.failInsteadOfApproximating = 1;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-3;
    for (const Row& row : rows) {
        const std::string name = std::to_string(row.a) + " " + std::to_string(row.b);
        KvHandleT<KvgEllipse> conic(
            row.circle ? new KvgCircle(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, row.own, row.a, 3)
                       : new KvgEllipse(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, row.own, &row.a,
                                        &row.b, 3));
        double deviation = 0.0;
        KvgCurve* made = nullptr;
        ASSERT_EQ(conic->ConvertLocalToBSpline(row.own, options, deviation, &made), kKvOk) << name;
        KvHandleT<KvgCurve> spline(made);
        ASSERT_TRUE(spline->IsKindOf(KvgBSplineCurve::kClassId));
        EXPECT_EQ(static_cast<KvgBSplineCurve&>(*spline).GetDegree(), 9u) << name;
        // A polynomial cannot follow a circle or an ellipse exactly, so a deviation of zero would
        // mean that the error was not reported.
        EXPECT_GT(deviation, 0.0) << name;
        EXPECT_LE(deviation, options.tolerance) << name;
        // The reported deviation has to be an upper bound: the distance measured at the samples
        // must not exceed it.
        EXPECT_LE(ConicDeviation(*spline, std::fabs(row.a), std::fabs(row.b)), deviation) << name;
        KvgInterval range;
        EXPECT_EQ(spline->GetRange(range), kKvOk);
        EXPECT_NEAR(range.min, row.own.min, 1e-12) << name;
        EXPECT_NEAR(range.max, row.own.max, 1e-12) << name;
        KvgVector3d start, end, expectedStart, expectedEnd;
        EXPECT_EQ(spline->Evaluate(range.min, 1e-12, false, start), kKvOk);
        EXPECT_EQ(spline->Evaluate(range.max, 1e-12, false, end), kKvOk);
        EXPECT_EQ(conic->EvaluateLocal(row.own.min, 1e-12, false, expectedStart), kKvOk);
        EXPECT_EQ(conic->EvaluateLocal(row.own.max, 1e-12, false, expectedEnd), kKvOk);
        // The ends are compared within the deviation and not to rounding accuracy, because the
        // approximating arc need not meet the conic's end points exactly.
        ExpectNear(start, expectedStart, deviation, name + " start");
        ExpectNear(end, expectedEnd, deviation, name + " end");
    }
}

// A polynomial ellipse arc follows the ellipse's own parameter within its reported error, over more than a turn
// too, where it goes on round the ellipse.
TEST(Conics, PolynomialEllipseArcsPastAFullTurnFollowTheirParameter) {
    KvgBSplineOptions options;
    options.failInsteadOfApproximating = 1;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-3;
    struct Row {
        double a, b, span;
    };
    // The last, a large ellipse, deviates by more than the options' tolerance.
    for (const Row& row :
         {Row{3.0, 1.0, 1.5 * M_PI}, Row{3.0, 1.0, 3.0 * M_PI}, Row{3.0, 1.0, 4.5 * M_PI}, Row{1e6, 2e5, 3.0 * M_PI}}) {
        const double a = row.a, b = row.b, span = row.span;
        SCOPED_TRACE(::testing::Message() << a << " " << span);
        // The ranges start at 0.5, away from the axes, so the arc has to be turned to its start
        // angle as well as stretched to the radii.
        const KvgInterval own(0.5, 0.5 + span);
        KvgEllipse ellipse(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, own, &a, &b, 3);
        double deviation = 0.0;
        KvgCurve* made = nullptr;
        ASSERT_EQ(ellipse.ConvertLocalToBSpline(own, options, deviation, &made), kKvOk);
        KvHandleT<KvgCurve> spline(made);
        KvgInterval range;
        EXPECT_EQ(spline->GetRange(range), kKvOk);
        EXPECT_NEAR(range.min, own.min, 1e-12);
        EXPECT_NEAR(range.max, own.max, 1e-12);
        EXPECT_GT(deviation, 0.0);
        double worst = 0.0;
        for (int i = 0; i <= 900; ++i) {
            // Both curves are evaluated at the same t, which is stricter than a distance to the
            // ellipse. A spline that lies on the ellipse but runs ahead of its parameter, or stops
            // after one turn, fails here.
            const double t = own.min + (own.max - own.min) * i / 900.0;
            KvgVector3d on, expected;
            ASSERT_EQ(spline->Evaluate(t, 1e-12, false, on), kKvOk);
            EXPECT_EQ(ellipse.EvaluateLocal(t, 1e-12, false, expected), kKvOk);
            worst = std::max(worst, (on - expected).Length());
        }
        // The bound is the reported deviation and not the tolerance of the options, which the
        // largest ellipse exceeds.
        EXPECT_LE(worst, deviation);
    }
}

TEST(Conics, CorpusDiskCirclesOfRadiusZero) {
    // The ruled disks of the corpus hold circles over [0, 2 pi] with a = 1, b = 0 and radii 1.0, 0.6 and 0.0.
    for (double radius : {1.0, 0.6, 0.0}) {
        // The circle is assembled in steps from the default constructor. It gets its radii and
        // then its mapping, since a circle without a mapping answers no inversion.
        KvgCircle circle;
        circle.SetRadii(radius, radius);
        ASSERT_EQ(circle.SetParam1d(KvgAngleRadParam1d(KvgInterval(0.0, 2.0 * M_PI))), kKvOk);
        EXPECT_EQ(circle.GetParam1d()->GetClassId(), 14414u);
        KvgBSplineOptions options;
        double deviation = 0.0;
        KvgCurve* made = nullptr;
        ASSERT_EQ(circle.ConvertToBSpline(nullptr, options, nullptr, &made, &deviation), kKvOk) << radius;
        KvHandleT<KvgCurve> spline(made);
        ASSERT_TRUE(spline->IsKindOf(KvgBSplineCurve::kClassId));
        KvgArrayOfVector3d poles;
        ASSERT_EQ(static_cast<KvgBSplineCurve&>(*spline).GetPoles(poles), kKvOk);
        // With radius 0 the spline shrinks to a point, so its poles lie exactly at the origin. For
        // the other radii a pole nearer to the centre than 0.9 of the radius would mean that the
        // shape was lost.
        for (const KvgVector3d& pole : poles)
            if (radius == 0.0)
                EXPECT_EQ(pole.Length(), 0.0);
            else
                EXPECT_GT(pole.Length(), 0.9 * radius);
        // The inversion below is asked of the zero circle alone, where any point gets the one
        // answer 0.
        if (radius != 0.0)
            continue;
        for (const KvgVector3d& p : {KvgVector3d{1, 2, 3}, KvgVector3d{}, KvgVector3d{-4, 0, 0}}) {
            KvgArrayOfDouble own;
            ASSERT_EQ(circle.GetLocalParameter(false, p, 1e-10, false, own, nullptr, nullptr), kKvOk);
            ASSERT_EQ(own.GetCount(), 1u);
            EXPECT_EQ(own[0], 0.0);
        }
    }
}

TEST(Conics, FactoriesTakeDegreesOrRadians) {
    // The Y direction is Z x X = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0), so a quarter turn at radius
    // 1.5 leads from the centre (1, 2, 3) to (-0.5, 2, 3).
    KvgAxis2Placement frame(KvgVector3d{1, 2, 3}, KvgVector3d{0, 0, 1}, KvgVector3d{0, 1, 0});
    const double r = 1.5;
    KvgCircle* made = nullptr;
    ASSERT_EQ(KvgCircle::Create(frame, &r, &made), kKvOk);
    // The handle takes the circle before the next factory call overwrites the same pointer
    // variable.
    KvHandleT<KvgCircle> degrees(made);
    ASSERT_EQ(KvgCircle::CreateInRadians(frame, &r, &made), kKvOk);
    KvHandleT<KvgCircle> radians(made);
    // (0, r, 0) in the frame, whose Y is -X of the model.
    const KvgVector3d expected{1.0 - 1.5, 2.0, 3.0};
    KvgVector3d p;
    ASSERT_EQ(degrees->Evaluate(90.0, 1e-12, false, p), kKvOk);
    ExpectNear(p, expected, 1e-12, "degrees");
    ASSERT_EQ(radians->Evaluate(M_PI / 2.0, 1e-12, false, p), kKvOk);
    ExpectNear(p, expected, 1e-12, "radians");
    KvgInterval range;
    EXPECT_EQ(degrees->GetRange(range), kKvOk);
    // A circle made in degrees has its range in degrees too, so a caller must know which factory
    // made it before passing a parameter.
    EXPECT_NEAR(range.max, 360.0, 1e-9);

    KvgAxis2Placement copy;
    double radius = 0.0;
    double scales[3] = {};
    ASSERT_EQ(degrees->GetDefinition(&copy, &radius, scales), kKvOk);
    EXPECT_EQ(radius, 1.5);
    // The frame comes back with the derived Y direction, although just Z and X were given.
    ExpectNear(copy.GetYDirection(), KvgVector3d{-1, 0, 0}, 1e-15, "frame");
    EXPECT_EQ(scales[0], 1.0);

    const double a = 2.0;
    const double b = 0.5;
    KvgEllipse* ellipse = nullptr;
    ASSERT_EQ(KvgEllipse::CreateInRadians(frame, &a, &b, &ellipse), kKvOk);
    KvHandleT<KvgEllipse> held(ellipse);
    // At parameter 0 the point lies the radius a = 2 along the frame's X, which is the model's Y:
    // (1, 2 + 2, 3).
    ASSERT_EQ(held->Evaluate(0.0, 1e-12, false, p), kKvOk);
    ExpectNear(p, KvgVector3d{1.0, 2.0 + 2.0, 3.0}, 1e-12, "ellipse");
    KvgCurve* clone = nullptr;
    ASSERT_EQ(held->Clone(&clone), kKvOk);
    KvHandleT<KvgCurve> cloned(clone);
    // The clone must keep its class. The relation runs one way: a circle can be held as an
    // ellipse, but an ellipse does not count as a circle.
    EXPECT_TRUE(cloned->IsKindOf(KvgEllipse::kClassId));
    EXPECT_FALSE(cloned->IsKindOf(KvgCircle::kClassId));
}

} // namespace
