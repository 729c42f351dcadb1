// Line, plane and segment operations: their listed edge cases, and closed forms on seeded random input.
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <gtest/gtest.h>

#include <GeomConvert.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

// The tolerance applies to each component by itself, not to the distance between the points. A
// tolerance of 0 demands equal components, which the tests use where the result needs no rounding.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The braces fix the order of the three draws as x, y, z, so a seeded generator gives the same
// vector on repeated runs with the same standard library.
KvgVector3d Random(std::mt19937& rng, double size = 10.0) {
    std::uniform_real_distribution<double> c(-size, size);
    return KvgVector3d{c(rng), c(rng), c(rng)};
}

TEST(VectorGeometry, ListedEdgeCases) {
    // The second direction is -2 times the first, so the lines are parallel and have no single
    // closest pair. The odd starting values show that a failed call leaves both parameters
    // untouched.
    double t0 = 7.0, t1 = 8.0;
    EXPECT_EQ(ComputeClosestLineParameters(KvgVector3d{}, KvgVector3d{1, 2, 3}, KvgVector3d{0, 1, 0},
                                           KvgVector3d{-2, -4, -6}, t0, t1),
              kKvNoSolution);
    EXPECT_EQ(t0, 7.0);
    EXPECT_EQ(t1, 8.0);

    double distance = 0.0, t = 0.0;
    KvgVector3d foot;
    ASSERT_EQ(ProjectPointOnSegment(KvgVector3d{}, KvgVector3d{2, 0, 0}, KvgVector3d{5, 4, 0}, distance, t, &foot),
              kKvOk);
    // The unclamped parameter is 5 / 2 = 2.5, which is cut back to 1, the end (2, 0, 0). The
    // distance is then measured from that end: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(distance, 5.0);
    ExpectNear(foot, KvgVector3d{2, 0, 0}, 0.0);

    // The line lies in the plane z = 2, so any t would do; that gets a status of its own, apart
    // from a single solution.
    EXPECT_EQ(
        IntersectLinePlane(KvgVector3d{1, 1, 2}, KvgVector3d{1, -1, 0}, KvgVector3d{0, 0, 2}, KvgVector3d{0, 0, 5}, t),
        kKvFullSolution);

    KvgVector3d centre, normal;
    // The result is not where the two given lines cross, which would be (1, 1, 0). The directions
    // act as tangents: the perpendiculars to them in the common plane, through the two points,
    // meet at the origin, the centre of the circle touching both lines there. The normal is the
    // cross product of the directions, so swapping the lines would flip it.
    ASSERT_EQ(IntersectCoplanarLines(KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgVector3d{0, 1, 0},
                                     KvgVector3d{-1, 0, 0}, centre, normal),
              kKvOk);
    ExpectNear(centre, KvgVector3d{}, 1e-15);
    ExpectNear(normal, KvgVector3d{0, 0, 1}, 0.0);
    // Parallel tangents have a zero cross product, so there is neither a normal nor a single
    // centre.
    EXPECT_EQ(IntersectCoplanarLines(KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgVector3d{0, 1, 0},
                                     KvgVector3d{0, 2, 0}, centre, normal),
              kKvSevere);

    KvgVector3d axis{0, 0, 2}, direction{0, 0, 1};
    // Both arguments are replaced in place. The given direction is parallel to the axis and cannot
    // be made perpendicular to it, so another one, (0, 1, 0), takes its place and the call still
    // succeeds.
    ASSERT_EQ(MakeOrthonormalFrame(axis, direction), kKvOk);
    ExpectNear(axis, KvgVector3d{0, 0, 1}, 0.0);
    ExpectNear(direction, KvgVector3d{0, 1, 0}, 0.0);
    KvgVector3d nullAxis{}, any{1, 0, 0};
    EXPECT_EQ(MakeOrthonormalFrame(nullAxis, any), kKvSevere);

    KvgArrayOfVector3d array;
    for (int i = 0; i < 50; ++i)
        array.Append(KvgVector3d{double(i), 0, 0});
    // The capacity reaches exactly 50 and then grows by 5 for the next element, not by doubling.
    // Code that counts on this growth or on its memory use would notice a change.
    EXPECT_EQ(array.GetCapacity(), 50u);
    array.Append(KvgVector3d{});
    EXPECT_EQ(array.GetCapacity(), 55u);

    KvgVector3d v{3, 4, 0};
    ASSERT_EQ(NormalizeVector3dInPlace(v), kKvOk);
    ExpectNear(v, KvgVector3d{0.6, 0.8, 0}, 1e-15);
    KvgVector3d tiny{1e-13, 0, 0};
    // Too short to normalise: the vector keeps its old value, so the caller must look at the
    // status before treating it as a unit vector.
    EXPECT_EQ(NormalizeVector3dInPlace(tiny), kKvSevere);
    EXPECT_EQ(tiny.x, 1e-13);
    // Here a direction of length 1e-7 already counts as degenerate and is refused as input. The
    // next check does the same for a segment whose ends coincide.
    EXPECT_EQ(ComputeLineParameter(KvgVector3d{}, KvgVector3d{1e-7, 0, 0}, KvgVector3d{1, 0, 0}, t), kKvInvalidInput);
    EXPECT_EQ(ProjectPointOnSegment(KvgVector3d{1, 1, 1}, KvgVector3d{1, 1, 1}, KvgVector3d{}, distance, t, nullptr),
              kKvInvalidInput);
}

TEST(VectorGeometry, SegmentIntersectionTable) {
    struct Case {
        const char* name;
        KvgVector3d a0, a1, b0, b1;
        std::vector<KvgVector3d> expected;
    };
    // When segments overlap on one line, the ends of the first that lie on the second come first,
    // then those of the second that lie on the first. For 0 to 3 and 2 to 5 that gives 3, then 2.
    // Skew segments closer than the tolerance give the middle of their gap: 1e-4 apart in z
    // becomes 5e-5.
    const Case cases[] = {
        {"crossing in a plane", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, {{1, 1, 0}}},
        {"collinear overlap, feet in end order", {0, 0, 0}, {3, 0, 0}, {2, 0, 0}, {5, 0, 0}, {{3, 0, 0}, {2, 0, 0}}},
        {"one inside the other", {0, 0, 0}, {5, 0, 0}, {1, 0, 0}, {2, 0, 0}, {{1, 0, 0}, {2, 0, 0}}},
        {"skew, apart", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, {}},
        {"skew within the tolerance", {0, 0, 0}, {2, 0, 0}, {1, -1, 1e-4}, {1, 1, 1e-4}, {{1, 0, 5e-5}}},
        {"crossing of the lines beyond an end", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, {}},
        {"end on the other segment", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {{1, 0, 0}}},
        {"parallel apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {}},
    };
    for (const Case& k : cases) {
        KvgArrayOfVector3d result;
        // A leftover entry that must be gone afterwards: the call replaces the content of the
        // array and does not add to it, or the counts below would be one too high.
        result.Append(KvgVector3d{9, 9, 9});
        ASSERT_EQ(IntersectSegments(k.a0, k.a1, k.b0, k.b1, 1e-3, result), kKvOk) << k.name;
        ASSERT_EQ(result.GetCount(), k.expected.size()) << k.name;
        for (std::uint32_t i = 0; i < result.GetCount(); ++i)
            ExpectNear(result[static_cast<int>(i)], k.expected[i], 1e-12, k.name);
    }
    KvgArrayOfVector3d result;
    EXPECT_EQ(IntersectSegments(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{2, 0, 0}, KvgVector3d{2, 0, 0}, 1e-3,
                                result),
              kKvInvalidInput);
}

TEST(VectorGeometry, ClosedFormsOnRandomInput) {
    // One generator feeds all the rounds, so an added or removed draw changes the input of
    // everything after it.
    std::mt19937 rng(8675309);
    for (int i = 0; i < 200; ++i) {
        const KvgVector3d p0 = Random(rng), d0 = Random(rng, 3.0), p1 = Random(rng), d1 = Random(rng, 3.0);

        // Closest approach: the connecting segment is perpendicular to both lines.
        double t0 = 0.0, t1 = 0.0;
        ASSERT_EQ(ComputeClosestLineParameters(p0, d0, p1, d1, t0, t1), kKvOk);
        const KvgVector3d gap = (p0 + t0 * d0) - (p1 + t1 * d1);
        // A dot product grows with both lengths, so the bound is scaled by them; a fixed one would
        // be too strict for long vectors and too loose for short ones.
        EXPECT_NEAR(gap.Dot(d0), 0.0, 1e-9 * (1.0 + gap.Length()) * d0.Length());
        EXPECT_NEAR(gap.Dot(d1), 0.0, 1e-9 * (1.0 + gap.Length()) * d1.Length());
        KvgVector3d mid;
        ASSERT_EQ(ComputeLinesMidpoint(p0, d0, p1, d1, mid), kKvOk);
        // The gap points from the second line to the first, so half of it added to the second
        // line's closest point gives the middle.
        ExpectNear(mid, (p1 + t1 * d1) + 0.5 * gap, 1e-12 * (1.0 + mid.Length()));

        // Line and plane.
        const KvgVector3d q = Random(rng), n = Random(rng, 2.0);
        double t = 0.0;
        // A random line can run almost parallel to the plane, so the result is checked where the
        // call reports a single solution. The bound grows with |t|, since a far intersection
        // carries more rounding error.
        if (IntersectLinePlane(p0, d0, q, n, t) == kKvOk) {
            EXPECT_NEAR((p0 + t * d0 - q).Dot(n), 0.0, 1e-9 * (1.0 + std::fabs(t)) * n.Length() * 10.0);
        }
        KvgVector3d foot;
        ASSERT_EQ(ProjectPointOnPlane(q, n, p1, foot), kKvOk);
        // Two conditions fix the foot: it lies in the plane, and the step from it to the point is
        // parallel to the normal, so their cross product vanishes. The normal is not of unit
        // length here.
        EXPECT_NEAR((foot - q).Dot(n), 0.0, 1e-12 * 100.0 * n.Length());
        EXPECT_NEAR((p1 - foot).Cross(n).Length(), 0.0, 1e-12 * 100.0 * n.Length());

        // Segment: the clamped parameter of the projection.
        double distance = 0.0, s = 0.0;
        ASSERT_EQ(ProjectPointOnSegment(p0, p1, q, distance, s, &foot), kKvOk);
        const double raw = (q - p0).Dot(p1 - p0) / (p1 - p0).SquaredLength();
        EXPECT_NEAR(s, std::min(1.0, std::max(0.0, raw)), 1e-12);
        EXPECT_NEAR(distance, (q - (p0 + s * (p1 - p0))).Length(), 1e-12 * 100.0);

        // Three planes through a random point meet at it.
        const KvgVector3d x = Random(rng), n1 = Random(rng, 1.0), n2 = Random(rng, 1.0), n3 = Random(rng, 1.0);
        KvgVector3d meet;
        // The triple product is the determinant of the 3 by 3 system. Near zero the planes barely
        // meet in one point and the 1e-8 comparison would fail through rounding alone.
        if (std::fabs(n1.Dot(n2.Cross(n3))) > 1e-3) {
            // A cross product with n1 is perpendicular to n1, so adding it to x moves the base
            // point within the first plane. The other two planes are built the same way, which
            // makes x their common point.
            ASSERT_EQ(IntersectThreePlanes(x + Random(rng).Cross(n1), n1, x + Random(rng).Cross(n2), n2,
                                           x + Random(rng).Cross(n3), n3, meet),
                      kKvOk);
            ExpectNear(meet, x, 1e-8, "three planes");
        }

        // Plane coordinates: P = x2 d1 + x1 d2 for a point of the plane through the origin.
        const KvgVector3d e1 = Random(rng, 2.0), e2 = Random(rng, 2.0);
        std::uniform_real_distribution<double> c(-5.0, 5.0);
        const double a = c(rng), b = c(rng);
        double x1 = 0.0, x2 = 0.0;
        // The sine of the angle between the two directions must exceed 0.1, because nearly
        // parallel directions make the two coordinates ill determined.
        if (e1.Cross(e2).Length() > 0.1 * e1.Length() * e2.Length()) {
            KvgVector3d unitNormal = e2.Cross(e1);
            unitNormal.Normalize();
            ASSERT_EQ(ComputePlaneCoordinates(Random(rng), e1, e2, a * e1 + b * e2 + 0.0 * unitNormal, x1, x2), kKvOk);
            // The outputs are crossed: the factor of the first direction comes back in x2 and that
            // of the second in x1. The random point given as first argument has no influence on
            // them.
            EXPECT_NEAR(x2, a, 1e-9);
            EXPECT_NEAR(x1, b, 1e-9);
        }

        // The distance of a point from a line and the component removal.
        double lineDistance = 0.0;
        ASSERT_EQ(ComputePointLineDistance(p0, d0, q, lineDistance), kKvOk);
        EXPECT_NEAR(lineDistance, (q - p0).Cross(d0).Length() / d0.Length(), 1e-9);
        KvgVector3d unit = d0;
        unit.Normalize();
        KvgVector3d v = q;
        ASSERT_EQ(RemoveComponentAlong(v, unit), kKvOk);
        EXPECT_NEAR(v.Dot(unit), 0.0, 1e-12);
    }
    // Three planes with two parallel normals do not meet in a point.
    KvgVector3d meet;
    // The normals (0, 0, 1) and (0, 0, 2) are parallel, so the triple product is zero and the
    // system has no single solution.
    EXPECT_EQ(IntersectThreePlanes(KvgVector3d{}, KvgVector3d{0, 0, 1}, KvgVector3d{0, 0, 1}, KvgVector3d{0, 0, 2},
                                   KvgVector3d{}, KvgVector3d{1, 0, 0}, meet),
              kKvSevere);
}

// The curvatures of a torus patch held as a rational B-spline surface, against Open CASCADE's local properties of
// the same library surface.
TEST(VectorGeometry, SurfaceCurvaturesOfATorus) {
    // The tilted, shifted frame keeps the torus off the coordinate axes, so an exchanged or
    // dropped component shows up in the result.
    const gp_Ax3 frame(gp_Pnt(1, -2, 0.5), gp_Dir(0.2, 0.3, 1.0), gp_Dir(1.0, 0.0, -0.2));
    Handle(Geom_Surface) torus = new Geom_ToroidalSurface(frame, 5.0, 1.5);
    // In v the patch goes from the outer side of the tube, where the Gaussian curvature is
    // positive, over to the inner side, where it is negative, so both signs are tested.
    Handle(Geom_Surface) patch = new Geom_RectangularTrimmedSurface(torus, 0.3, 2.5, 0.2, 4.0);
    Handle(Geom_BSplineSurface) library = GeomConvert::SurfaceToBSplineSurface(patch);
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    // Open CASCADE counts poles and knots from 1. With u in the outer loop the poles are stored
    // with v running fastest, and the weights must follow the same order to stay with their poles.
    for (int i = 1; i <= library->NbUPoles(); ++i) {
        for (int j = 1; j <= library->NbVPoles(); ++j) {
            const gp_Pnt p = library->Pole(i, j);
            poles.Append(KvgVector3d{p.X(), p.Y(), p.Z()});
            weights.Append(library->Weight(i, j));
        }
    }
    for (int i = 1; i <= library->NbUKnots(); ++i) {
        uKnots.Append(library->UKnot(i));
        uMults.Append(static_cast<std::uint32_t>(library->UMultiplicity(i)));
    }
    for (int i = 1; i <= library->NbVKnots(); ++i) {
        vKnots.Append(library->VKnot(i));
        vMults.Append(static_cast<std::uint32_t>(library->VMultiplicity(i)));
    }
    const bool notPeriodic = false;
    KvgBSplineSurface* made = nullptr;
    const KvStatus status =
        KvgBSplineSurface::Create(poles, &weights, uKnots, vKnots, uMults, vMults, library->UDegree(),
                                  library->VDegree(), &notPeriodic, &notPeriodic, &made);
    ASSERT_EQ(status, kKvOk);
    // The creator hands back a raw pointer that the test has to free, so it is wrapped as soon as
    // the status is known to be good.
    std::unique_ptr<KvgBSplineSurface> surface(made);
    double u0, u1, v0, v1;
    library->Bounds(u0, u1, v0, v1);
    std::mt19937 rng(1729);
    std::uniform_real_distribution<double> u(u0, u1), v(v0, v1);
    for (int k = 0; k < 30; ++k) {
        const double uu = u(rng), vv = v(rng);
        double gaussian = 0.0, mean = 0.0;
        const KvStatus evaluated = ComputeSurfaceCurvatures(*surface, uu, vv, 1e-12, false, gaussian, mean);
        ASSERT_EQ(evaluated, kKvOk);
        GeomLProp_SLProps props(library, uu, vv, 2, 1e-12);
        ASSERT_TRUE(props.IsCurvatureDefined());
        EXPECT_NEAR(gaussian, props.GaussianCurvature(), 1e-9) << uu << " " << vv;
        // The sign of the mean curvature depends on which way the normal points, so agreement here
        // also shows that both sides use the same orientation.
        EXPECT_NEAR(mean, props.MeanCurvature(), 1e-9) << uu << " " << vv;
    }
}

} // namespace
