/*
 * Checks the guarded linear algebra wrappers first, then the plane, line and circle fits and the
 * signed angle about an axis. The fits are given points with known answers: exact small sets with
 * limits near rounding, and noisy samples built in a random Open CASCADE frame with limits scaled
 * to the noise. Refusals are checked along with results, and the way they are reported differs:
 * the plane and circle fits return a bool, the line fit and the solvers a status.
 */
#include "KvKernel/KvKGeom/KvgPointFit.h"
#include "KvKernel/KvKGeom/KvgLinearSolve.h"

#include <gtest/gtest.h>

#include <gp_Ax2.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <cmath>
#include <random>
#include <vector>

namespace {

KvgArrayOfVector3d Points(const std::vector<KvgVector3d>& v) {
    return KvgArrayOfVector3d(std::uint32_t(v.size()), v.data());
}

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

TEST(KvgLinearSolve, GuardedWrappers) {
    // Open CASCADE matrices and vectors take explicit index bounds, here 1 to 3. The system is
    // small enough to solve by hand: 3y = 6 gives y = 2, 2x + y = 4 gives x = 1, and x + 4z = 9
    // gives z = 2.
    math_Matrix a(1, 3, 1, 3, 0.0);
    a(1, 1) = 2;
    a(1, 2) = 1;
    a(2, 2) = 3;
    a(3, 1) = 1;
    a(3, 3) = 4;
    math_Vector b(1, 3);
    b(1) = 4;
    b(2) = 6;
    b(3) = 9;
    math_Vector x(1, 3, 0.0);
    // The check below multiplies a by x and compares with b, so it also relies on the solve
    // leaving both inputs unchanged.
    ASSERT_EQ(SolveLinearSystemGauss(a, b, x), kKvOk);
    const math_Vector ax = MultiplyMatrixVector(a, x);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(ax(i), b(i), 1e-14);

    // A matrix of ones has rank 1. The solve reports it as kKvSevere, while InvertMatrix further
    // down reports the same matrix as kKvException.
    math_Matrix singular(1, 3, 1, 3, 1.0);
    EXPECT_EQ(SolveLinearSystemGauss(singular, b, x), kKvSevere);
    math_Vector shortB(1, 2, 1.0);
    EXPECT_EQ(SolveLinearSystemGauss(a, shortB, x), kKvException);
    // A product of mismatched sizes raises inside: the result stays the vector.
    const math_Vector same = MultiplyMatrixVector(a, shortB);
    // A real product with the 3 by 3 matrix would have three entries; length 2 shows that the
    // input vector came back.
    EXPECT_EQ(same.Length(), 2);
    EXPECT_EQ(same(1), 1.0);

    // Inversion overwrites its argument, so a copy is inverted and a stays available for the
    // identity check.
    math_Matrix inv = a;
    ASSERT_EQ(InvertMatrix(inv), kKvOk);
    const math_Matrix id = inv.Multiplied(a);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(id(i, j), i == j ? 1.0 : 0.0, 1e-14);
    EXPECT_EQ(InvertMatrix(singular), kKvException);
    math_Matrix notSquare(1, 2, 1, 3, 1.0);
    EXPECT_EQ(InvertMatrix(notSquare), kKvException);

    // The 16-double form gives the library's inverse to the bit, and leaves a singular matrix as it was.
    double rows[16] = {0.6, -0.8, 0.1, 3.5, 0.7, 0.5, -0.3, -1.25, 0.2, 0.3, 0.9, 7.0, 0, 0, 0, 1};
    // The 16 doubles are row by row: index 7 goes to row 1 + 7 / 4 = 2 and column 1 + 7 % 4 = 4,
    // the value -1.25.
    math_Matrix full(1, 4, 1, 4, 0.0);
    for (int i = 0; i < 16; ++i)
        full(1 + i / 4, 1 + i % 4) = rows[i];
    ASSERT_EQ(InvertMatrix(full), kKvOk);
    ASSERT_EQ(InvertMatrix4(rows), kKvOk);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(rows[i], full(1 + i / 4, 1 + i % 4)) << i;
    // The second row is twice the first, which makes the matrix singular.
    double flat[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<double> before(flat, flat + 16);
    EXPECT_EQ(InvertMatrix4(flat), kKvException);
    EXPECT_EQ(std::vector<double>(flat, flat + 16), before);
}

TEST(KvgPointFit, PlaneCases) {
    KvgVector3d p, n;
    double dev = -1;
    EXPECT_FALSE(FitPlaneLeastSquares(Points({{0, 0, 0}, {1, 0, 0}}), p, n, &dev));
    EXPECT_FALSE(FitPlaneLeastSquares(Points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), p, n)); // collinear

    // Four points of z = 1: the normal is signed by the first three points' winding.
    ASSERT_TRUE(FitPlaneLeastSquares(Points({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}), p, n, &dev));
    EXPECT_EQ(n, (KvgVector3d{0, 0, 1}));
    EXPECT_EQ(dev, 0.0);
    // The returned point is the mean of the four corners.
    EXPECT_EQ(p, (KvgVector3d{0.5, 0.5, 1}));
    // The same square walked the other way: the first edges (0, 1, 0) and (1, 0, 0) have the cross
    // product (0, 0, -1).
    ASSERT_TRUE(FitPlaneLeastSquares(Points({{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}}), p, n, &dev));
    EXPECT_EQ(n, (KvgVector3d{0, 0, -1}));

    // Planes that need the second and third forms.
    ASSERT_TRUE(FitPlaneLeastSquares(Points({{0, 2, 0}, {0, 2, 1}, {1, 2, 0}, {3, 2, 5}}), p, n, &dev));
    EXPECT_NEAR(std::fabs(n.y), 1.0, 1e-15);
    EXPECT_EQ(dev, 0.0);
    ASSERT_TRUE(FitPlaneLeastSquares(Points({{-3, 0, 0}, {-3, 1, 0}, {-3, 0, 1}, {-3, 4, 4}}), p, n, &dev));
    EXPECT_NEAR(std::fabs(n.x), 1.0, 1e-15);
    EXPECT_EQ(p.x, -3.0);
}

TEST(KvgPointFit, NoisySamplesWithKnownAnswers) {
    std::mt19937 rng(31337);
    std::uniform_real_distribution<double> coord(-5.0, 5.0);
    std::uniform_real_distribution<double> noise(-1e-4, 1e-4);
    for (int trial = 0; trial < 20; ++trial) {
        const gp_Ax2 frame(gp_Pnt(coord(rng), coord(rng), coord(rng)), gp_Dir(coord(rng), coord(rng), coord(rng) + 0.1),
                           gp_Dir(coord(rng) + 0.1, coord(rng), 1));
        // gp_Ax2 makes its X direction perpendicular to the main one, so ex, ey and ez are
        // orthonormal.
        const KvgVector3d o = V(frame.Location().XYZ());
        const KvgVector3d ex = V(frame.XDirection().XYZ());
        const KvgVector3d ey = V(frame.YDirection().XYZ());
        const KvgVector3d ez = V(frame.Direction().XYZ());

        // A plane: points spread in x, y with noise along z.
        std::vector<KvgVector3d> plane, line, circle;
        for (int i = 0; i < 40; ++i)
            plane.push_back(o + coord(rng) * ex + coord(rng) * ey + noise(rng) * ez);
        KvgVector3d p, n;
        double dev = 0;
        ASSERT_TRUE(FitPlaneLeastSquares(Points(plane), p, n, &dev));
        // The sign of the normal depends on the sample order, so only its size along ez is
        // compared. A tilt of 1e-4 radians would lower the cosine by just 5e-9.
        EXPECT_NEAR(std::fabs(n.Dot(ez)), 1.0, 1e-8) << trial;
        // The fitted point may lie anywhere in the plane, so only its offset along ez counts.
        EXPECT_NEAR((p - o).Dot(ez), 0.0, 1e-4);
        EXPECT_LT(dev, 2.1e-4);
        // The lower bound shows that a deviation was really measured, since dev starts at 0.
        EXPECT_GT(dev, 1e-5);

        // A line along ex + 0.5 ey with noise across it.
        KvgVector3d d = ex + 0.5 * ey;
        // Unit length is needed below, where the dot product is compared with 1 and the cross
        // product is read as a distance from the line.
        d = (1.0 / d.Length()) * d;
        for (int i = 0; i < 30; ++i)
            line.push_back(o + coord(rng) * d + noise(rng) * ez + noise(rng) * ey);
        ASSERT_EQ(FitLineToPoints(Points(line), p, n, &dev), kKvOk) << trial;
        EXPECT_NEAR(std::fabs(n.Dot(d)), 1.0, 1e-7) << trial;
        EXPECT_LT((p - o).Cross(d).Length(), 1e-3);
        EXPECT_LT(dev, 1e-3);

        // A circle of radius 3 about o in the frame's xy plane.
        for (int i = 0; i < 24; ++i) {
            // The angles stop at 5.75, short of a full turn, so the samples are unbalanced: their
            // mean lies about 0.14 from o, and the 1e-4 limit on the centre needs a true circle
            // fit.
            const double t = 0.25 * i;
            const double r = 3.0 + noise(rng);
            circle.push_back(o + r * std::cos(t) * ex + r * std::sin(t) * ey + noise(rng) * ez);
        }
        double radius = 0;
        dev = 0;
        ASSERT_TRUE(FitPlaneToPoints(Points(circle), p, n, radius, &dev)) << trial;
        EXPECT_NEAR((p - o).Length(), 0.0, 1e-4) << trial;
        EXPECT_NEAR(radius, 3.0, 1e-4);
        EXPECT_NEAR(std::fabs(n.Dot(ez)), 1.0, 1e-7);
        EXPECT_LT(dev, 5e-4);
    }
}

TEST(KvgPointFit, LineCases) {
    // The nines make it visible that a refused fit still overwrites the point.
    KvgVector3d p{9, 9, 9}, d{9, 9, 9};
    double dev = 0;
    EXPECT_EQ(FitLineToPoints(Points({{1, 2, 3}}), p, d, &dev), kKvInvalidInput);
    EXPECT_EQ(p, (KvgVector3d{0, 0, 0}));
    EXPECT_EQ(dev, DBL_MAX);
    ASSERT_EQ(FitLineToPoints(Points({{0, 0, 0}, {2, 0, 0}}), p, d, &dev), kKvOk);
    EXPECT_EQ(p, (KvgVector3d{1, 0, 0}));
    EXPECT_EQ(d, (KvgVector3d{1, 0, 0}));
    EXPECT_EQ(dev, 0.0);
    // Two equal points pass the count check but give no direction, hence a different status from
    // the single point above.
    EXPECT_EQ(FitLineToPoints(Points({{1, 1, 1}, {1, 1, 1}}), p, d), kKvSevere);

    // Collinear points have no plane: the line comes from their spread.
    ASSERT_EQ(FitLineToPoints(Points({{0, 0, 0}, {1, 2, 2}, {3, 6, 6}}), p, d, &dev), kKvOk);
    // The direction (1, 2, 2) has length 3. The line passes through the origin, so the cross
    // product of p and d must vanish.
    EXPECT_NEAR(std::fabs(d.Dot(KvgVector3d{1.0 / 3, 2.0 / 3, 2.0 / 3})), 1.0, 1e-15);
    EXPECT_NEAR(dev, 0.0, 1e-14);
    EXPECT_NEAR(p.Cross(d).Length(), 0.0, 1e-14);

    EXPECT_EQ(FitLineToPoints(Points({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), p, d), kKvSevere);
}

TEST(KvgPointFit, CircleCases) {
    std::vector<KvgVector3d> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({1 + 2 * std::cos(i * M_PI / 4), -2 + 2 * std::sin(i * M_PI / 4), 5});
    KvgVector3d c, n;
    double r = 0, dev = 0;
    ASSERT_TRUE(FitPlaneToPoints(Points(eight), c, n, r, &dev));
    EXPECT_NEAR(c.x, 1.0, 1e-14);
    EXPECT_NEAR(c.y, -2.0, 1e-14);
    EXPECT_NEAR(c.z, 5.0, 1e-14);
    EXPECT_NEAR(r, 2.0, 1e-14);
    EXPECT_NEAR(dev, 0.0, 1e-14);
    EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-15);

    EXPECT_FALSE(FitPlaneToPoints(Points({{0, 0, 0}, {1, 0, 0}}), c, n, r));
    // Three points on a line have no circle through them.
    EXPECT_FALSE(FitPlaneToPoints(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), c, n, r));
}

TEST(KvgPointFit, SignedAngleAroundAxis) {
    // Parts along the axis drop out: in the last case (1, 0, 7) and (-1, 1e-3, -4) count as (1, 0)
    // and (-1, 1e-3), just under half a turn apart.
    const struct {
        KvgVector3d a, u, w;
        double angle;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, M_PI / 2},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, -M_PI / 2},
        {{0, 0, 1}, {0, 0, 3}, {0, 1, 0}, 0.0},        // u along the axis
        {{0, 0, -2}, {1, 0, 0}, {0, 1, 0}, -M_PI / 2}, // the axis' sign decides
        {{0, 0, 1}, {1, 0, 7}, {-1, 1e-3, -4}, M_PI - 1e-3},
    };
    for (const auto& c : cases) {
        // The start value 99 shows that the angle is written even when u lies along the axis and
        // the answer is 0.
        double angle = 99;
        ASSERT_EQ(ComputeSignedAngleAroundAxis(c.a, c.u, c.w, angle), kKvOk);
        EXPECT_NEAR(angle, c.angle, 1e-9);
    }
}

} // namespace
