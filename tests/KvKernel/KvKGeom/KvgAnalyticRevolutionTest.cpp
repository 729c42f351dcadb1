// The cylinder, cone, sphere and torus: the faces of independent writers' files rebuilt from their records' values,
// and the seam, pole, apex, negative-radius and degenerate cases of each class.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The seam tests compare returned angles with these constants by EXPECT_EQ, so the digits must
// give the very doubles the kernel returns; a shorter value would fail.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

KvgAxis2Placement Frame(const KvgVector3d& origin, const KvgVector3d& x = {1, 0, 0}, const KvgVector3d& y = {0, 1, 0}) {
    KvgAxis2Placement frame;
    // EXPECT and not ASSERT: gtest's fatal checks return without a value, so they do not compile
    // in a helper that returns something.
    EXPECT_EQ(frame.SetFromAxes(origin, x, y, false), 0u);
    return frame;
}

// Compares each coordinate as it stands, without wrapping angles: 0 and 2 pi count as different,
// which lets the seam tests demand both.
bool HasPair(const KvgArrayOfVector2d& list, double u, double v, double tol = 1e-9) {
    for (const KvgVector2d& c : list)
        if (std::fabs(c.x - u) < tol && std::fabs(c.y - v) < tol)
            return true;
    return false;
}

// Inverts a point of the surface's local frame over the whole of its local domain. nearestOnly
// drops feet that are farther away, such as the opposite pole of a sphere; the callers count on
// that difference.
KvgArrayOfVector2d LocalParameters(const KvgSurface& s, const KvgVector3d& local, bool nearestOnly,
                                   double tolerance = 1e-9) {
    KvgArrayOfVector2d list;
    KvgBox2d own;
    EXPECT_EQ(s.GetLocalDomain(own), 0u);
    EXPECT_EQ(s.GetLocalParameters(own, nearestOnly, local, tolerance / 2.0, tolerance, false, list), 0u);
    return list;
}

// ---- Faces of the corpus files, from the values their records hold ------------------------------------------------

// One face: the surface with its domain, the residual of a point from the face's closed shape (model
// coordinates), the outward direction at a point, and the box the face must have.
struct FileFace {
    std::string name;
    std::unique_ptr<KvgSurface> surface;
    // Zero on the exact shape. It is written in plain coordinates, apart from the kernel, so that
    // an error of the surface cannot cancel out.
    std::function<double(const KvgVector3d&)> residual;
    std::function<KvgVector3d(const KvgVector3d&)> outward; // null: no orientation check
    KvgVector3d boxMin;
    KvgVector3d boxMax;
};

// The pointer is owned before SetDomain runs, so the surface is freed whatever that call returns.
template <class T> std::unique_ptr<KvgSurface> WithDomain(T* made, const KvgBox2d& domain) {
    std::unique_ptr<KvgSurface> s(made);
    EXPECT_EQ(s->SetDomain(domain), 0u);
    return s;
}

std::vector<FileFace> FileFaces() {
    std::vector<FileFace> faces;
    // The inner lambda captures by value because each face keeps it after FileFaces has returned,
    // when references to c and r would dangle.
    const auto sphereAt = [](const KvgVector3d& c, double r) {
        return [c, r](const KvgVector3d& p) { return (p - c).Length() - r; };
    };
    const auto radialFrom = [](const KvgVector3d& c) { return [c](const KvgVector3d& p) { return p - c; }; };
    // asy_sphere_analytic.prc: three unit spheres without placement.
    const KvgBox2d whole(0.0, -kHalfPi, kTwoPi, kHalfPi);
    for (int i = 0; i < 2; ++i)
        faces.push_back({"asy sphere " + std::to_string(i),
                         WithDomain(new KvgSphere({}, {1, 0, 0}, {0, 1, 0}, 1.0), whole),
                         sphereAt({}, 1.0),
                         radialFrom({}),
                         {-1, -1, -1},
                         {1, 1, 1}});
    faces.push_back({"asy hemisphere",
                     WithDomain(new KvgSphere({}, {1, 0, 0}, {0, 1, 0}, 1.0), KvgBox2d(0.0, 0.0, kTwoPi, kHalfPi)),
                     sphereAt({}, 1.0),
                     radialFrom({}),
                     {-1, -1, 0},
                     {1, 1, 1}});
    // asy_cylinder_disk.prc (two), asy_groups_nested.prc (three), asy_materials_transparency.prc (one).
    for (int i = 0; i < 6; ++i)
        faces.push_back({"asy cylinder " + std::to_string(i),
                         WithDomain(new KvgCylinder(Frame({}), 1.0), KvgBox2d(0.0, 0.0, kTwoPi, 1.0)),
                         [](const KvgVector3d& p) { return std::hypot(p.x, p.y) - 1.0; },
                         [](const KvgVector3d& p) {
                             return KvgVector3d{p.x, p.y, 0.0};
                         },
                         {-1, -1, 0},
                         {1, 1, 1}});
    // prclib_analytic_surfaces.prc.
    const auto torusResidual = [](const KvgVector3d& c, double R, double r) {
        return [=](const KvgVector3d& p) {
            const KvgVector3d q = p - c;
            // Distance from the circle of tube centres, less the tube radius: for R = 1 and r =
            // 0.3 the point (1.3, 0, 0) gives hypot(0.3, 0) - 0.3 = 0.
            return std::hypot(std::hypot(q.x, q.y) - R, q.z) - r;
        };
    };
    faces.push_back({"prclib torus",
                     WithDomain(new KvgTorus({}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3), KvgBox2d(0, 0, kTwoPi, kTwoPi)),
                     torusResidual({}, 1.0, 0.3),
                     nullptr,
                     {-1.3, -1.3, -0.3},
                     {1.3, 1.3, 0.3}});
    // Half a turn in u keeps y at or above zero, hence the box from 0 to 1.2 in y; x keeps its
    // full range because u = 0 and u = pi both belong to the face.
    faces.push_back({"prclib half torus",
                     WithDomain(new KvgTorus({0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.2), KvgBox2d(0, 0, kPi, kTwoPi)),
                     torusResidual({0, 0, 3}, 1.0, 0.2),
                     nullptr,
                     {-1.2, 0, 2.8},
                     {1.2, 1.2, 3.2}});
    // The tangent of this half angle is -0.8 / 1.5, so the radius falls from 0.8 at v = 0 to
    // nothing at v = 1.5; the residual below uses the same line, 0.4 at half height.
    const double a = -0.4899573262537283;
    faces.push_back(
        {"prclib cone",
         WithDomain(new KvgCone({3, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.8, a, false), KvgBox2d(0, 0, kTwoPi, 1.5)),
         [](const KvgVector3d& p) {
             const KvgVector3d q = p - KvgVector3d{3, 0, 0};
             return std::hypot(q.x, q.y) - (0.8 - q.z * 0.8 / 1.5);
         },
         nullptr,
         {2.2, -0.8, 0},
         {3.8, 0.8, 1.5}});
    // With x = (1, 0, 0) and y = (0, 0, 1) the axis is x cross y = (0, -1, 0), so heights 0 to 2
    // run down to y = -2, as the box says.
    faces.push_back(
        {"prclib cylinder",
         WithDomain(new KvgCylinder(Frame({-3, 0, 0}, {1, 0, 0}, {0, 0, 1}), 0.5), KvgBox2d(0, 0, kTwoPi, 2.0)),
         [](const KvgVector3d& p) { return std::hypot(p.x + 3.0, p.z) - 0.5; },
         [](const KvgVector3d& p) {
             return KvgVector3d{p.x + 3.0, 0.0, p.z};
         },
         {-3.5, -2, -0.5},
         {-2.5, 0, 0.5}});
    {
        // The model radius is 0.7 * 1.5 = 1.05 about (0, 3, 0), which gives the box from 1.95 to
        // 4.05 in y. The raw pointer is kept to set the transform before WithDomain takes it over.
        auto* scaled = new KvgSphere({}, {1, 0, 0}, {0, 1, 0}, 0.7);
        const KvgVector3d scale{1.5, 1.5, 1.5};
        EXPECT_EQ(scaled->SetTransform(KvgTransform({0, 3, 0}, {1, 0, 0}, {0, 1, 0}, &scale)), 0u);
        faces.push_back({"prclib scaled sphere",
                         WithDomain(scaled, whole),
                         sphereAt({0, 3, 0}, 1.05),
                         radialFrom({0, 3, 0}),
                         {-1.05, 1.95, -1.05},
                         {1.05, 4.05, 1.05}});
    }
    faces.push_back({"prclib hemisphere",
                     WithDomain(new KvgSphere({0, -3, 0}, {1, 0, 0}, {0, 1, 0}, 0.7), KvgBox2d(0, 0, kTwoPi, kHalfPi)),
                     sphereAt({0, -3, 0}, 0.7),
                     radialFrom({0, -3, 0}),
                     {-0.7, -3.7, 0},
                     {0.7, -2.3, 0.7}});
    return faces;
}

// Each face is walked on a grid of 21 by 21 points that includes its borders. Every point must lie
// on the closed shape, have its normal outwards where a direction is given, and come back from a
// projection; then the box is compared.
TEST(AnalyticRevolutionFiles, GridPointsLieOnTheirShapesAndProjectBackFromANeighbouringSeed) {
    for (const FileFace& face : FileFaces()) {
        const KvgSurface& s = *face.surface;
        KvgBox2d domain;
        ASSERT_EQ(s.GetDomain(domain), 0u) << face.name;
        const auto at = [&](int i, int j) {
            return KvgVector2d{domain.uMin + (domain.uMax - domain.uMin) * i / 20.0,
                               domain.vMin + (domain.vMax - domain.vMin) * j / 20.0};
        };
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const KvgVector2d uv = at(i, j);
                KvgVector3d p;
                ASSERT_EQ(s.Evaluate(uv, p), 0u) << face.name;
                EXPECT_NEAR(face.residual(p), 0.0, 1e-12) << face.name << " at " << uv.x << ", " << uv.y;
                if (face.outward) {
                    KvgVector3d n;
                    ASSERT_EQ(s.EvaluateNormal(uv, 0.0, false, n), 0u) << face.name;
                    KvgVector3d out;
                    // outward gives a direction of any length, so it is made a unit vector first;
                    // the dot product is 1 only if the normal has both the right line and the
                    // right sense.
                    ASSERT_TRUE(NormalizeVector3d(face.outward(p), out, nullptr, 1e-24));
                    EXPECT_NEAR(n.Dot(out), 1.0, 1e-12) << face.name << " normal at " << uv.x << ", " << uv.y;
                }
                // One grid step away in both parameters, backwards on the last row and column to
                // stay in the domain (i = 20 takes 19). The seed is not the answer, so the
                // projection has to move.
                const KvgVector2d seed = at(i < 20 ? i + 1 : i - 1, j < 20 ? j + 1 : j - 1);
                bool found = false;
                KvgSurfaceProjection projection;
                ASSERT_EQ(s.ProjectPoint(domain, p, seed, 1e-9, false, false, found, projection, false), 0u)
                    << face.name;
                ASSERT_TRUE(found) << face.name << " at " << uv.x << ", " << uv.y;
                // Feet on a seam sit 1e-12 radians inside the period, so that far from the axis.
                KvgVector3d local;
                s.GetTransform().InverseTransformPoint(p, local);
                // An angle error of 1e-12 moves a point by that times its model distance from the
                // axis, so the tolerance grows with it: on the rim of the first torus 1.05 * 1.3 =
                // 1.365. One scale factor is enough because the scaled face has the same factor in
                // x, y and z.
                const double slack = std::max(1.0, 1.05 * s.GetTransform().GetScale().x * std::hypot(local.x, local.y));
                EXPECT_LT((projection.point - p).Length(), 1e-12 * slack)
                    << face.name << " at " << uv.x << ", " << uv.y;
            }
        }
        KvBoundingBox box;
        ASSERT_EQ(s.GetBoundingBox(domain, box), 0u) << face.name;
        for (int k = 0; k < 3; ++k) {
            const double* lo = &box.min.x;
            const double* hi = &box.max.x;
            // Checked for equality, so a box that contains the face but is too large fails as
            // well.
            EXPECT_NEAR(lo[k], (&face.boxMin.x)[k], 1e-12) << face.name << " box min " << k;
            EXPECT_NEAR(hi[k], (&face.boxMax.x)[k], 1e-12) << face.name << " box max " << k;
        }
    }
}

TEST(AnalyticRevolutionFiles, SeamAndPolePointsOfTheGridGetEveryPair) {
    const KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, 1.0);
    for (int j = 1; j < 20; ++j) {
        const double v = -kHalfPi + kPi * j / 20.0;
        for (const double u : {0.0, kTwoPi}) {
            KvgVector3d p;
            ASSERT_EQ(sphere.EvaluateLocal({u, v}, 0.0, false, p), 0u);
            const KvgArrayOfVector2d list = LocalParameters(sphere, p, false);
            EXPECT_TRUE(HasPair(list, 0.0, v) && HasPair(list, kTwoPi, v)) << "sphere seam at v " << v;
        }
    }
    for (const double pole : {kHalfPi, -kHalfPi}) {
        const KvgArrayOfVector2d list = LocalParameters(sphere, {0.0, 0.0, pole > 0 ? 1.0 : -1.0}, false);
        // The list is checked in order and with its repeated 0: four pairs at the pole with u = 0,
        // 0, 2 pi and pi, then the opposite pole at u = pi.
        ASSERT_EQ(list.GetCount(), 5u);
        EXPECT_EQ(list[0].x, 0.0);
        EXPECT_EQ(list[1].x, 0.0);
        EXPECT_EQ(list[2].x, kTwoPi);
        EXPECT_EQ(list[3].x, kPi);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list[i].y, pole);
        EXPECT_EQ(list[4].x, kPi);
        EXPECT_EQ(list[4].y, -pole);
        EXPECT_EQ(LocalParameters(sphere, {0.0, 0.0, pole > 0 ? 1.0 : -1.0}, true).GetCount(), 4u);
    }

    const KvgCylinder cylinder(Frame({}), 1.0);
    const KvgTorus torus({}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
    for (int j = 0; j <= 20; ++j) {
        const double t = kTwoPi * j / 20.0;
        for (const double seam : {0.0, kTwoPi}) {
            KvgVector3d p;
            ASSERT_EQ(cylinder.EvaluateLocal({seam, t / kTwoPi}, 0.0, false, p), 0u);
            KvgArrayOfVector2d list = LocalParameters(cylinder, p, true);
            EXPECT_TRUE(HasPair(list, 0.0, t / kTwoPi) && HasPair(list, kTwoPi, t / kTwoPi)) << "cylinder " << t;
            // The torus's u seam at every v, and its v seam at every u.
            ASSERT_EQ(torus.EvaluateLocal({seam, t}, 0.0, false, p), 0u);
            list = LocalParameters(torus, p, true);
            // At j = 0 and j = 20 the point is a corner where both seams meet, and this demand is
            // not made.
            EXPECT_TRUE((HasPair(list, 0.0, t, 1e-9) && HasPair(list, kTwoPi, t, 1e-9)) || j == 0 || j == 20)
                << "torus u seam at v " << t;
            ASSERT_EQ(torus.EvaluateLocal({t, seam}, 0.0, false, p), 0u);
            list = LocalParameters(torus, p, true);
            // HasPair does not wrap, so fmod brings the last column, t = 2 pi, to u = 0; the other
            // two terms accept either end of the period.
            EXPECT_TRUE(HasPair(list, std::fmod(t, kTwoPi), 0.0) || HasPair(list, kTwoPi, 0.0) ||
                        HasPair(list, 0.0, 0.0));
            EXPECT_TRUE(HasPair(list, std::fmod(t, kTwoPi), kTwoPi) || HasPair(list, kTwoPi, kTwoPi) ||
                        HasPair(list, 0.0, kTwoPi))
                << "torus v seam at u " << t;
        }
    }
}

TEST(AnalyticRevolutionFiles, TheConeOfTheFileReachesItsApexAtTheEndOfItsDomain) {
    const KvgCone cone({3, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.8, -0.4899573262537283, false);
    // Computed from 0.8 over the tangent, it is the double just above 1.5. The evaluation below is
    // at 1.5, one step short of it, and the radius there must still come out as exactly zero.
    EXPECT_EQ(cone.GetApexOwnParameter(), 1.5000000000000002);
    KvgVector3d p;
    ASSERT_EQ(cone.EvaluateLocal({0.7, 1.5}, 0.0, false, p), 0u);
    EXPECT_EQ(std::hypot(p.x, p.y), 0.0);
    bool uDirection = false;
    bool found = false;
    ASSERT_EQ(cone.IsLocalSingular({0.0, 1.5}, 1e-9, uDirection, found), 0u);
    EXPECT_TRUE(found);
    // All u give the same point at the apex, so it is the u direction that collapses.
    EXPECT_TRUE(uDirection);
    KvgVector3d n;
    EXPECT_EQ(cone.EvaluateLocalNormal({0.0, 1.5}, KvgLocalEvaluation(), 0.0, n), 0xFFFFFFFFu);
    // Both outputs start from values the call must change, otherwise an untouched argument could
    // pass.
    bool swapped = true;
    double apex = 0.0;
    ASSERT_EQ(cone.GetApexParameter(swapped, apex), 0u);
    EXPECT_FALSE(swapped);
    EXPECT_EQ(apex, 1.5000000000000002);
}

// ---- Cases of each class ----------------------------------------------------------------------------------------

TEST(Cylinder, ANegativeRadiusIsTheSameCylinderHalfATurnOnWithTheNormalToTheAxis) {
    const KvgCylinder negative(Frame({}), -2.0);
    const KvgCylinder positive(Frame({}), 2.0);
    for (const double u : {0.0, 0.4, 2.0, 4.5}) {
        KvgVector3d a;
        KvgVector3d b;
        ASSERT_EQ(negative.EvaluateLocal({u, 0.3}, 0.0, false, a), 0u);
        // A negative radius puts the point at the far side: -2 cos u = 2 cos(u + pi), and the same
        // for the sine.
        ASSERT_EQ(positive.EvaluateLocal({u + kPi, 0.3}, 0.0, false, b), 0u);
        EXPECT_LT((a - b).Length(), 1e-15);
        KvgVector3d n;
        ASSERT_EQ(negative.EvaluateLocalNormal({u, 0.3}, KvgLocalEvaluation(), 0.0, n), 0u);
        // n has length 1 and the radius vector length 2, so -2 is reached only when they point in
        // opposite ways.
        EXPECT_NEAR(n.Dot(KvgVector3d{a.x, a.y, 0.0}), -2.0, 1e-15); // towards the axis
        // Inversion finds the point again.
        const KvgArrayOfVector2d list = LocalParameters(negative, a, true);
        KvgVector3d back;
        ASSERT_EQ(negative.EvaluateLocal(list[0], 0.0, false, back), 0u);
        EXPECT_LT((back - a).Length(), 1e-14);
    }
}

// At 1e-14 radians the point is far within the 1e-9 tolerance of the seam. Its angle is returned
// as exactly 0, the far end 1e-12 short of the period, and the opposite side comes third because
// all feet are asked for.
TEST(Cylinder, APointAHairFromTheSeamGetsBothEndsAndTheOppositeAngle) {
    const KvgCylinder cylinder(Frame({}), 1.0);
    const KvgArrayOfVector2d list = LocalParameters(cylinder, {std::cos(1e-14), std::sin(1e-14), 0.25}, false, 1e-9);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0].x, 0.0);
    EXPECT_EQ(list[1].x, kTwoPi - 1e-12);
    EXPECT_NEAR(list[2].x, kPi, 1e-13);
    for (const KvgVector2d& c : list)
        EXPECT_EQ(c.y, 0.25);
}

TEST(Cylinder, AnOffsetPastTheAxisTurnsTheFrameAndMeasuresInModelUnits) {
    KvgSurface* made = nullptr;
    const KvgCylinder cylinder(Frame({1, 2, 3}), 1.0);
    ASSERT_EQ(cylinder.MakeOffset(-3.0, &made), 0u);
    std::unique_ptr<KvgSurface> offset(made);
    const auto& c = static_cast<const KvgCylinder&>(*offset);
    // 1 - 3 = -2, but the offset stores radius 2 and turns x and y by half a turn, so the axis
    // keeps its direction.
    EXPECT_NEAR(c.GetRadius(), 2.0, 1e-15);
    const KvgTransform& t = c.GetTransform();
    EXPECT_EQ(t.GetOrigin(), (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(t.GetXDirection(), (KvgVector3d{-1, 0, 0}));
    EXPECT_EQ(t.GetYDirection(), (KvgVector3d{0, -1, 0}));
    // The same angle names the same side as before the offset.
    KvgVector3d before;
    KvgVector3d after;
    ASSERT_EQ(cylinder.Evaluate({0.5, 0.0}, before), 0u);
    ASSERT_EQ(offset->Evaluate({0.5, 0.0}, after), 0u);
    // The radius vectors have lengths 1 and 2 and opposite directions, hence -2: the offset has
    // crossed the axis.
    EXPECT_NEAR((after - KvgVector3d{1, 2, 3}).Dot(before - KvgVector3d{1, 2, 3}), -2.0, 1e-14);
}

TEST(Cylinder, AZeroRadiusNeverDividesByZero) {
    const KvgCylinder cylinder(Frame({}), 0.0);
    // The first point is on the axis and the others are off it. Without a radius the angle is
    // free, so only finite values and the right height are asked for.
    for (const KvgVector3d p : {KvgVector3d{0, 0, 1}, KvgVector3d{1, 1, 2}, KvgVector3d{-1, 0, 0}}) {
        const KvgArrayOfVector2d list = LocalParameters(cylinder, p, false);
        ASSERT_FALSE(list.IsEmpty());
        for (const KvgVector2d& c : list) {
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
            EXPECT_EQ(c.y, p.z);
        }
    }
    KvgVector2d steps;
    EXPECT_EQ(cylinder.GetParameterSteps(0.1, steps, {0, 0}), nullptr);
}

TEST(Cylinder, UserAnglesOfTheFactoryAreDegrees) {
    KvgCylinder* made = nullptr;
    // The factory's surface takes u in degrees through Evaluate, unlike one from the constructor,
    // which takes radians; heights are the same in both. 90 degrees at radius 3 gives (0, 3).
    ASSERT_EQ(KvgCylinder::Create(Frame({}), 3.0, &made), 0u);
    std::unique_ptr<KvgCylinder> cylinder(made);
    KvgVector3d p;
    ASSERT_EQ(cylinder->Evaluate({90.0, 2.0}, p), 0u);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(p.y, 3.0, 1e-15);
    EXPECT_EQ(p.z, 2.0);
}

// The flag mirrors z alone: the apex parameter and the radius 1 + tan 45 = 2 at v = 1 are the same
// either way.
TEST(Cone, TheFactoryTakesDegreesAndTheReversedFlagFlipsTheHeight) {
    for (const bool reversed : {false, true}) {
        KvgCone* made = nullptr;
        ASSERT_EQ(KvgCone::Create(Frame({}), 1.0, 45.0, reversed, &made), 0u);
        std::unique_ptr<KvgCone> cone(made);
        EXPECT_EQ(cone->GetApexOwnParameter(), -1.0000000000000002);
        KvgVector3d p;
        ASSERT_EQ(cone->EvaluateLocal({0.0, 1.0}, 0.0, false, p), 0u);
        EXPECT_NEAR(p.x, 2.0, 1e-15);
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.z, reversed ? -1.0 : 1.0);
        // Points on either nappe and on the axis invert onto the surface.
        for (const KvgVector3d q :
             {KvgVector3d{2, 0.5, 3}, KvgVector3d{0.3, -0.2, reversed ? 4.0 : -4.0}, KvgVector3d{0, 0, 0.7}}) {
            // The apex lies at z = -1, or 1 when reversed, so the second point, at -4 or 4, is
            // beyond it on the other nappe; the third is on the axis, where the angle is
            // undetermined.
            const KvgArrayOfVector2d list = LocalParameters(*cone, q, true);
            ASSERT_FALSE(list.IsEmpty());
            KvgVector3d foot;
            ASSERT_EQ(cone->EvaluateLocal(list[0], 0.0, false, foot), 0u);
            KvgVector3d su[4];
            // Order 1 in both directions gives a two by two table with v running fastest, so su[1]
            // is the derivative along v.
            ASSERT_EQ(cone->EvaluateLocalDerivatives(list[0], 1, 1, KvgLocalEvaluation(), 0.0, su), 0u);
            EXPECT_NEAR((q - foot).Dot(su[1]), 0.0, 1e-12); // the foot is perpendicular along the generator
        }
    }
}

TEST(Cone, HalfAnglesWithoutAnApexAreRefused) {
    // The apex sits at -radius / tan(angle), which needs a tangent clear of zero; at 0, half and
    // full turns it vanishes, and 1e-14 degrees is close enough to be refused too.
    for (const double degrees : {0.0, 180.0, 1e-14, -360.0}) {
        // An address that is never followed: it only makes the null written by the failed call
        // visible.
        KvgCone* made = reinterpret_cast<KvgCone*>(1);
        EXPECT_EQ(KvgCone::Create(Frame({}), 1.0, degrees, false, &made), 0xFFFFFFFFu) << degrees;
        EXPECT_EQ(made, nullptr);
    }
    KvgCone cone;
    EXPECT_EQ(cone.SetDefinition(1.0, 0.0), 0xFFFFFFFFu);
    EXPECT_EQ(cone.SetDefinition(2.0, 0.5), 0u);
    EXPECT_NEAR(cone.GetApexOwnParameter(), -2.0 / std::tan(0.5), 1e-15);
}

TEST(Cone, TheBoxOfAnIntervalReachingBelowZeroHoldsItsInteriorQuarterTurns) {
    const KvgCone cone({}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3, false);
    KvgOrientedBox box;
    ASSERT_EQ(cone.GetLocalOrientedBox(KvgBox2d(-1.0, 0.0, 1.0, 1.0), box), 0u);
    // The widest x lies inside the interval, not at its ends: u = 0 gives 1 + tan 0.3 = 1.309,
    // while u = -1 and u = 1 give 0.707. The second box likewise needs -pi/2, between -2 and -1.
    EXPECT_NEAR(box.intervals[0].max, 1.0 + std::tan(0.3), 1e-15); // u = 0 at v = 1
    ASSERT_EQ(cone.GetLocalOrientedBox(KvgBox2d(-2.0, 0.0, -1.0, 1.0), box), 0u);
    EXPECT_NEAR(box.intervals[1].min, -(1.0 + std::tan(0.3)), 1e-15); // u = -pi/2
}

TEST(Sphere, PolesCollapseToThePeriodStartAndTheLatitudeIsExactThere) {
    const KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, 2.0);
    // The first point is on the axis, the second so near it that 1e-300 squared underflows to
    // zero. All three must get the pole's four pairs, with the latitude pi/2 itself and not a
    // rounded neighbour.
    for (const KvgVector3d p : {KvgVector3d{0, 0, 5}, KvgVector3d{1e-300, 0, 1}, KvgVector3d{1e-17, -1e-17, 1}}) {
        const KvgArrayOfVector2d list = LocalParameters(sphere, p, true);
        ASSERT_EQ(list.GetCount(), 4u);
        EXPECT_EQ(list[0].y, kHalfPi);
    }
}

TEST(Sphere, SingularityIsTheDistanceFromThePoleInDegreesTimesTheRadius) {
    struct Row {
        double radius, v, tolerance;
        bool found;
    };
    // 1.57 is 0.000796 radians or 0.0456 degrees short of the pole: within 0.1, beyond 0.01. The
    // rows with radius -1 show that its sign is dropped; 90 degrees times -1 would otherwise fall
    // below the tolerance.
    for (const Row row : {Row{1.0, 1.57, 0.1, true}, Row{1.0, 1.57, 0.01, false}, Row{-1.0, 1.57, 0.1, true},
                          Row{-1.0, 0.0, 0.1, false}, Row{2.0, -kHalfPi, 1e-9, true}}) {
        const KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, row.radius);
        bool uDirection = false;
        // Starts as the opposite of the expected answer, so a call that leaves it alone fails.
        bool found = !row.found;
        ASSERT_EQ(sphere.IsLocalSingular({0.3, row.v}, row.tolerance, uDirection, found), 0u);
        EXPECT_EQ(found, row.found) << row.radius << " " << row.v << " " << row.tolerance;
        EXPECT_TRUE(uDirection);
    }
    // A negative radius is not on the seam everywhere.
    const KvgSphere negative({}, {1, 0, 0}, {0, 1, 0}, -1.0);
    // This point lies a quarter turn off the seam and is reached at u = 3 pi / 2, the one pair
    // expected.
    EXPECT_EQ(LocalParameters(negative, {0.0, 1.0, 0.0}, true).GetCount(), 1u);
}

TEST(Torus, ANegativeMajorRadiusIsTheTorusTurnedAndFlipped) {
    const KvgTorus negative({}, {1, 0, 0}, {0, 1, 0}, -2.0, 1.0);
    const KvgTorus positive({}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0);
    for (const KvgVector2d uv : {KvgVector2d{0.3, 0.2}, KvgVector2d{2.0, 4.0}, KvgVector2d{5.0, 1.0}}) {
        KvgVector3d a;
        KvgVector3d b;
        ASSERT_EQ(negative.EvaluateLocal(uv, 0.0, false, a), 0u);
        // With the major radius negated, (-2 + cos v) cos u = (2 + cos(pi - v)) cos(u + pi), while
        // sin(pi - v) = sin v keeps the height.
        ASSERT_EQ(positive.EvaluateLocal({uv.x + kPi, kPi - uv.y}, 0.0, false, b), 0u);
        EXPECT_LT((a - b).Length(), 1e-14);
        const KvgArrayOfVector2d list = LocalParameters(negative, a * 1.1, true);
        ASSERT_FALSE(list.IsEmpty());
        KvgVector3d foot;
        ASSERT_EQ(negative.EvaluateLocal(list[0], 0.0, false, foot), 0u);
        KvgVector3d n;
        ASSERT_EQ(negative.EvaluateLocalNormal(list[0], KvgLocalEvaluation(), 0.0, n), 0u);
        EXPECT_LT((a * 1.1 - foot).Cross(n).Length(), 1e-12); // the offset lies along the normal
    }
}

TEST(Torus, SpindleAndHornToriKnowTheirInnerParts) {
    // At v = pi the distance from the axis is 1 - 2 = -1, past the axis and so inside the tube
    // across; at v = 0 it is 3.
    const KvgTorus spindle({}, {1, 0, 0}, {0, 1, 0}, 1.0, 2.0);
    EXPECT_TRUE(spindle.IsSelfIntersecting());
    EXPECT_TRUE(spindle.IsInsideOppositeTube({0.0, kPi}));
    EXPECT_FALSE(spindle.IsInsideOppositeTube({0.0, 0.0}));

    // With equal radii the tube just touches the axis at v = pi: the distance is 0, which makes
    // the point singular but not inside the other tube.
    const KvgTorus horn({}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0);
    EXPECT_TRUE(horn.IsSelfIntersecting());
    EXPECT_FALSE(horn.IsInsideOppositeTube({0.0, kPi}));
    bool uDirection = false;
    bool found = false;
    EXPECT_EQ(horn.IsLocalSingular({0.0, kPi}, 1e-9, uDirection, found), 0u);
    EXPECT_TRUE(found);
    // The torus answers 22 here, not 0, when the point is not singular, while the sphere returns 0
    // and clears found; callers have to allow for both.
    EXPECT_EQ(horn.IsLocalSingular({0.0, 0.1}, 1e-9, uDirection, found), 22u);
    EXPECT_FALSE(found);

    const KvgTorus ring({}, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0);
    EXPECT_FALSE(ring.IsSelfIntersecting());
    EXPECT_FALSE(ring.IsInsideOppositeTube({0.0, kPi}));
}

TEST(Torus, TheLocalDomainIsAlwaysTheWholeTorus) {
    KvgTorus torus({}, {1, 0, 0}, {0, 1, 0}, 2.0, 0.5);
    // SetDomain leaves the local domain as it is, so LocalParameters would search the whole torus
    // whatever domain was set.
    ASSERT_EQ(torus.SetDomain(KvgBox2d(0.0, 0.0, kHalfPi, kHalfPi)), 0u);
    KvgBox2d own;
    ASSERT_EQ(torus.GetLocalDomain(own), 0u);
    EXPECT_EQ(own.uMin, 0.0);
    EXPECT_EQ(own.vMin, 0.0);
    EXPECT_EQ(own.uMax, kTwoPi);
    EXPECT_EQ(own.vMax, kTwoPi);
}

TEST(Torus, AZeroMajorRadiusConvertsThroughASphere) {
    const KvgTorus torus({}, {1, 0, 0}, {0, 1, 0}, 0.0, 1.0);
    KvgBSplineOptions options;
    // With this set, the box of two full turns is refused and out stays null;
    // APartOfAZeroMajorRadiusTorusConvertsOnItsSphere, without it and with a small box, succeeds.
    options.failInsteadOfApproximating = 1;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-6;
    KvgBSplineSurface* out = nullptr;
    double deviation = 0.0;
    EXPECT_EQ(torus.ConvertLocalToBSpline(KvgBox2d(0, 0, kTwoPi, kTwoPi), options, &out, deviation), 0xFFFFFFFFu);
    EXPECT_EQ(out, nullptr);
}

TEST(Torus, OffsetsAndSphereOffsetsMeasureTheDistanceInModelUnits) {
    const KvgVector3d scale{2.0, 2.0, 2.0};
    const KvgTransform placed({1, 1, 1}, {1, 0, 0}, {0, 1, 0}, &scale);
    KvgTorus torus({}, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0);
    KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, 1.0);
    ASSERT_EQ(torus.SetTransform(placed), 0u);
    ASSERT_EQ(sphere.SetTransform(placed), 0u);
    for (const KvgSurface* s : {static_cast<const KvgSurface*>(&torus), static_cast<const KvgSurface*>(&sphere)}) {
        KvgSurface* made = nullptr;
        // At scale 2 a model distance of 0.5 is 0.25 in the local radius. Added there unscaled, it
        // would move the surface by 1.0 and miss a + 0.5 n.
        ASSERT_EQ(s->MakeOffset(0.5, &made), 0u);
        std::unique_ptr<KvgSurface> offset(made);
        KvgVector3d a;
        KvgVector3d b;
        KvgVector3d n;
        ASSERT_EQ(s->Evaluate({0.4, 0.3}, a), 0u);
        ASSERT_EQ(s->EvaluateNormal({0.4, 0.3}, 0.0, false, n), 0u);
        ASSERT_EQ(offset->Evaluate({0.4, 0.3}, b), 0u);
        EXPECT_LT((b - (a + 0.5 * n)).Length(), 1e-12);
    }
}

} // namespace

namespace {

// Every iso curve runs with the surface's own parameter: the curve at t is the surface at (value, t) or (t, value).
TEST(AnalyticRevolutionIsoCurves, RunWithTheSurfaceParameterAlsoForNegativeRadii) {
    std::vector<std::unique_ptr<KvgSurfOfRevolution>> surfaces;
    surfaces.push_back(std::make_unique<KvgCylinder>(Frame({}), 1.5));
    surfaces.push_back(std::make_unique<KvgCylinder>(Frame({}), -1.5));
    surfaces.push_back(
        std::make_unique<KvgCone>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0, 0.4, false));
    surfaces.push_back(
        std::make_unique<KvgCone>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0, -0.4, true));
    surfaces.push_back(std::make_unique<KvgSphere>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 2.0));
    surfaces.push_back(std::make_unique<KvgSphere>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, -2.0));
    surfaces.push_back(std::make_unique<KvgTorus>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 2.0, 0.5));
    surfaces.push_back(
        std::make_unique<KvgTorus>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, -2.0, 1.0));
    surfaces.push_back(
        std::make_unique<KvgTorus>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0, -2.0));
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        const KvgSurfOfRevolution& s = *surfaces[k];
        // A sphere's latitude must stay within a quarter turn of the equator, so the values used
        // for it are divided by 4: -4.0 becomes -1.0 and 2.5 becomes 0.625.
        const bool sphere = s.GetClassId() == KvgSphere::kClassId;
        // Values of the fixed parameter; the cone's -4 lies past its apex (negative radius there).
        for (const double value : {0.3, 1.2, -4.0}) {
            for (const bool uFixed : {true, false}) {
                const double fixed = sphere && !uFixed ? value / 4.0 : value;
                KvgCurve* made = nullptr;
                ASSERT_EQ(s.GetLocalIsoCurve(uFixed, fixed, 1e-9, &made), 0u) << k << " " << uFixed << " " << value;
                std::unique_ptr<KvgCurve> curve(made);
                for (const double t : {0.1, 0.9, 2.5}) {
                    const double running = sphere && uFixed ? t / 4.0 : t;
                    KvgVector3d on;
                    KvgVector3d want;
                    ASSERT_EQ(curve->Evaluate(running, 0.0, true, on), 0u);
                    const KvgVector2d uv = uFixed ? KvgVector2d{fixed, running} : KvgVector2d{running, fixed};
                    ASSERT_EQ(s.EvaluateLocal(uv, 0.0, true, want), 0u);
                    // Compared at the same parameter, so a curve of the right shape that runs
                    // backwards or starts elsewhere fails.
                    EXPECT_LT((on - want).Length(), 1e-12)
                        << "surface " << k << (uFixed ? " u = " : " v = ") << fixed << " at " << running;
                }
            }
        }
    }
}

TEST(AnalyticRevolutionIsoCurves, PolesAndTheApexGiveCirclesOfNoRadius) {
    const KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, 2.0);
    KvgCurve* made = nullptr;
    // The radius is 2 cos(pi/2), practically zero, yet a curve is made and not refused; its point
    // at parameter 1 must be the pole.
    ASSERT_EQ(sphere.GetLocalIsoCurve(false, kHalfPi, 1e-9, &made), 0u);
    std::unique_ptr<KvgCurve> pole(made);
    KvgVector3d p;
    ASSERT_EQ(pole->Evaluate(1.0, 0.0, true, p), 0u);
    EXPECT_LT((p - KvgVector3d{0, 0, 2}).Length(), 1e-15);

    const KvgCone cone({}, {1, 0, 0}, {0, 1, 0}, 1.0, kPi / 4.0, false);
    ASSERT_EQ(cone.GetLocalIsoCurve(false, cone.GetApexOwnParameter(), 1e-9, &made), 0u);
    std::unique_ptr<KvgCurve> apex(made);
    ASSERT_EQ(apex->Evaluate(0.5, 0.0, true, p), 0u);
    EXPECT_LT((p - KvgVector3d{0, 0, cone.GetApexOwnParameter()}).Length(), 1e-15);
}

TEST(AnalyticRevolutionIsoCurves, TheSpineCircleOfAPlacedTorusRunsWithItsU) {
    KvgTorus* made = nullptr;
    // The frame turns x to (0, 1, 0), so the spine at u = 0 is (1, 2, 3) + 2 (0, 1, 0) = (1, 4,
    // 3). As the torus comes from the factory, both it and its circle take degrees.
    ASSERT_EQ(KvgTorus::Create(Frame({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}), 2.0, 0.5, &made), 0u);
    std::unique_ptr<KvgTorus> torus(made);
    KvgCurve* spine = nullptr;
    ASSERT_EQ(torus->GetSpineCircle(&spine), 0u);
    std::unique_ptr<KvgCurve> circle(spine);
    for (const double u : {0.0, 90.0, 200.0}) {
        KvgVector3d a;
        KvgVector3d b;
        KvgVector3d c;
        ASSERT_EQ(circle->Evaluate(u, 0.0, true, a), 0u);
        ASSERT_EQ(torus->Evaluate({u, 90.0}, b), 0u);  // the top of the tube
        ASSERT_EQ(torus->Evaluate({u, 270.0}, c), 0u); // its bottom
        // Top and bottom of the tube differ only in height, so their midpoint is the tube's centre
        // at that u.
        EXPECT_LT((a - 0.5 * (b + c)).Length(), 1e-12) << u;
    }
}

} // namespace

namespace {

// The conversion options of a torus part taken on its sphere.
KvgBSplineOptions SphereOptions() {
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-6;
    return options;
}

TEST(Torus, APartOfAZeroMajorRadiusTorusConvertsOnItsSphere) {
    const KvgTorus torus({}, {1, 0, 0}, {0, 1, 0}, 0.0, 1.0);
    const KvgBSplineOptions options = SphereOptions();
    KvgBSplineSurface* out = nullptr;
    double deviation = -1.0;
    // With no major radius, u is the longitude and v the latitude of a unit sphere as long as v
    // stays within a quarter turn of 0, as -0.5 to 0.5 does.
    const KvgBox2d box(0.5, -0.5, 1.5, 0.5);
    ASSERT_EQ(torus.ConvertLocalToBSpline(box, options, &out, deviation), 0u);
    std::unique_ptr<KvgSurface> surface(out);
    EXPECT_GE(deviation, 0.0);
    for (const KvgVector2d uv : {KvgVector2d{0.5, -0.5}, KvgVector2d{1.0, 0.0}, KvgVector2d{1.5, 0.4}}) {
        KvgVector3d a;
        KvgVector3d b;
        ASSERT_EQ(surface->Evaluate(uv, a), 0u);
        ASSERT_EQ(torus.EvaluateLocal(uv, 0.0, false, b), 0u);
        // Ten times the tolerance asked for, and at the same (u, v), so the patch has to keep the
        // torus's own parameters.
        EXPECT_LT((a - b).Length(), 1e-5) << uv.x << ", " << uv.y;
    }
}

TEST(Torus, ASphericalPartFarOutInAngleIsRefused) {
    // The start angle is brought back by whole turns: a few turns out converts, a start no count of turns brings
    // back (or no number) is refused.
    const KvgTorus torus({}, {1, 0, 0}, {0, 1, 0}, 0.0, 1.0);
    // The first start is 24.63, four turns beyond -0.5, and converts; the others must be refused.
    for (const double start : {4 * kTwoPi - 0.5, 1e300, -1e300, 1e6, std::nan("")}) {
        KvgBSplineSurface* out = nullptr;
        double deviation = -1.0;
        const KvStatus status =
            torus.ConvertLocalToBSpline(KvgBox2d(0.5, start, 1.5, start + 0.5), SphereOptions(), &out, deviation);
        std::unique_ptr<KvgSurface> surface(out);
        // A comparison with a NaN is false, so that start falls among those expected to fail.
        EXPECT_EQ(status == kKvOk, std::fabs(start) < 100.0) << start;
        EXPECT_EQ(out != nullptr, status == kKvOk) << start;
    }
}

} // namespace

namespace {

TEST(Cylinder, UnboundedHeightsAreDetectedAndRecentredOnTheAxisFoot) {
    KvgCylinder cylinder(Frame({1, 0, 0}), 2.0);
    struct Row {
        KvgVector3d point;
        double radius;
        bool reached;
    };
    // Height 12344 is below the limit by itself, but the radius of 2 counts on top and brings it
    // to 12346; the last row reaches the limit downwards without one.
    for (const Row row : {Row{{1, 2, 0}, 0.0, false}, Row{{1, 2, 12344.0}, 0.0, false}, Row{{1, 2, 12344.0}, 2.0, true},
                          Row{{1, 2, -12346.0}, 0.0, true}}) {
        bool reached = !row.reached;
        ASSERT_EQ(cylinder.ReachesUnboundedLimit(row.point, reached, &row.radius), 0u);
        EXPECT_EQ(reached, row.reached) << row.point.z << " " << row.radius;
    }
    KvgVector2d factors;
    // With factors asked for, the call answers 22 and the surface does not move, as the origin
    // check below confirms.
    EXPECT_EQ(cylinder.RecentreOnPoint({1, 2, 20000.0}, &factors), 22u);
    ASSERT_EQ(cylinder.RecentreOnPoint({1, 2, 100.0}), 0u);
    EXPECT_EQ(cylinder.GetTransform().GetOrigin(), (KvgVector3d{1, 0, 0})); // inside: unchanged
    ASSERT_EQ(cylinder.RecentreOnPoint({3, 2, 20000.0}), 0u);
    // The new origin is the point's foot on the axis, not the point: x and y stay at 1 and 0, z
    // becomes 20000.
    EXPECT_EQ(cylinder.GetTransform().GetOrigin(), (KvgVector3d{1, 0, 20000.0}));
}

TEST(AnalyticRevolution, ParametersOfAPointComeFromItsAngleAndHeight) {
    KvgCylinder* cylinder = nullptr;
    ASSERT_EQ(KvgCylinder::Create(Frame({0, 0, 1}), 3.0, &cylinder), 0u);
    std::unique_ptr<KvgSurface> held(cylinder);
    KvgVector2d user;
    // The origin is at height 1, so z = 3 gives v = 2; the user angle is in degrees.
    ASSERT_EQ(cylinder->GetParametersOfPoint({0, 3, 3}, user), 0u);
    EXPECT_NEAR(user.x, 90.0, 1e-12);
    EXPECT_EQ(user.y, 2.0);
    KvgCone* cone = nullptr;
    ASSERT_EQ(KvgCone::Create(Frame({}), 1.0, 30.0, true, &cone), 0u);
    std::unique_ptr<KvgSurface> heldCone(cone);
    // The point need not lie on the cone: at v = -2 the radius is 1 - 2 tan 30 = -0.155, not 1.
    // Angle and height alone decide, and the reversed flag turns z = 2 into v = -2.
    ASSERT_EQ(cone->GetParametersOfPoint({-1, 0, 2}, user), 0u);
    EXPECT_NEAR(user.x, 180.0, 1e-12);
    EXPECT_EQ(user.y, -2.0);
    const KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, 1.0);
    EXPECT_EQ(sphere.GetParametersOfPoint({1, 0, 0}, user), 0xFFFFFFFFu);
    // A cone without a definition makes no iso curve and leaves the output null.
    KvgCone empty;
    KvgCurve* line = nullptr;
    EXPECT_EQ(empty.GetLocalIsoCurve(true, 0.0, 1e-9, &line), 0xFFFFFFFFu);
    EXPECT_EQ(line, nullptr);
}

} // namespace

namespace {

TEST(AnalyticRevolution, TheProfileMadeOnDemandFollowsChangesOfSize) {
    KvgCylinder cylinder(Frame({}), 1.0);
    const KvgCurve* before = cylinder.GetProfile();
    ASSERT_NE(before, nullptr);
    KvgVector3d p;
    ASSERT_EQ(before->Evaluate(0.0, 0.0, true, p), 0u);
    EXPECT_NEAR(p.x, 1.0, 1e-15);
    ASSERT_EQ(cylinder.ScaleSize(2.0), 0u);
    // GetProfile is called again rather than using before, since the profile has to follow the new
    // radius.
    ASSERT_EQ(cylinder.GetProfile()->Evaluate(0.0, 0.0, true, p), 0u);
    EXPECT_NEAR(p.x, 2.0, 1e-15);
    KvgSurface* made = nullptr;
    ASSERT_EQ(cylinder.MakeOffset(1.0, &made), 0u);
    std::unique_ptr<KvgSurface> offset(made);
    ASSERT_EQ(static_cast<KvgCylinder&>(*offset).GetProfile()->Evaluate(0.0, 0.0, true, p), 0u);
    EXPECT_NEAR(p.x, 3.0, 1e-15);

    KvgSphere sphere({}, {1, 0, 0}, {0, 1, 0}, 1.0);
    ASSERT_NE(sphere.GetProfile(), nullptr);
    // The profile has been asked for at radius 1 already, so a stale one would give length 1 here.
    sphere.SetRadius(4.0);
    ASSERT_EQ(sphere.GetProfile()->Evaluate(0.0, 0.0, true, p), 0u);
    EXPECT_NEAR(p.Length(), 4.0, 1e-14);
}

} // namespace

namespace {

TEST(Cone, NearlyFlatConesTakeTheHeightFromTheRadialDistance) {
    // The tangent is about 200 in size for the first two angles and 20000 for the third, so tiny
    // heights move the radius a lot: at 3e-4 the last cone has radius 1 + 6 = 7. Going back, an
    // error in the radius shrinks by the same factor when it is turned into a height.
    for (const double a : {kHalfPi - 0.005, -(kHalfPi - 0.005), kHalfPi - 5e-5}) {
        const KvgCone cone({}, {1, 0, 0}, {0, 1, 0}, 1.0, a, false);
        for (const KvgVector2d uv : {KvgVector2d{0.5, 1e-4}, KvgVector2d{2.0, 3e-4}, KvgVector2d{4.0, -2e-4}}) {
            KvgVector3d p;
            ASSERT_EQ(cone.EvaluateLocal(uv, 0.0, false, p), 0u);
            KvgArrayOfVector2d list;
            ASSERT_EQ(cone.GetLocalParameters(KvgBox2d(0.0, -1e-3, kTwoPi, 1e-3), false, p, 5e-10, 1e-9, false, list),
                      0u);
            ASSERT_FALSE(list.IsEmpty());
            KvgVector3d foot;
            ASSERT_EQ(cone.EvaluateLocal(list[0], 0.0, false, foot), 0u);
            EXPECT_LT((foot - p).Length(), 1e-9) << a << " at " << uv.x << ", " << uv.y;
            EXPECT_NEAR(list[0].y, uv.y, 1e-9) << a;
            // True for the third angle only, which is 5e-5 from a right angle; the first is 0.005
            // away.
            if (std::fabs(a - kHalfPi) < 1e-4) {
                for (const KvgVector2d& c : list)
                    EXPECT_TRUE(c.y >= -1e-3 && c.y <= 1e-3) << "kept outside the box: " << c.y;
            }
        }
    }
}

} // namespace
