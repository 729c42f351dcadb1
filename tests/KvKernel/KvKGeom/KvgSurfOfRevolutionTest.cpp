// The surface of revolution of a general profile: against Open CASCADE's torus and surface of revolution, with
// its boxes, its normal on the axis, its profile analysis and its degenerate answers.
#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "support/TestCircleCurve.h"
#include "support/TestLibraryCurve.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

// Used for ranges as well as for exact comparisons of returned parameters with the domain's ends,
// so tests and surfaces must be given these same doubles.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// Converts library coordinates so that they can be subtracted from kernel vectors.
KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// The circle of radius 0.5 about (cx, 0, 0) in the XZ plane, its parameter the angle from +X towards +Z.
TestCircleCurve* MeridianCircle(double cx) {
    // Returned as a raw pointer for Revolve to hand to the surface; the tests do not delete it
    // themselves.
    auto* circle = new TestCircleCurve(0.5);
    EXPECT_EQ(circle->SetParam1d(KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi)), 0u);
    // Local X stays X and local Y becomes Z, which stands the circle up in the XZ plane. With cx =
    // 2 the angle pi/2 gives (2, 0, 0.5).
    EXPECT_EQ(circle->SetTransform(KvgTransform({cx, 0, 0}, {1, 0, 0}, {0, 0, 1})), 0u);
    return circle;
}

// A surface of revolution about Z of the profile, u in radians over a turn, v the profile's range.
std::unique_ptr<KvgSurfOfRevolution> Revolve(KvgCurve* profile) {
    auto s = std::make_unique<KvgSurfOfRevolution>();
    // The profile goes in first: its range becomes the v range, and the analysis at the end
    // answers with an error status when there is none.
    s->SetProfile(profile);
    KvgInterval range;
    EXPECT_EQ(profile->GetRange(range), 0u);
    EXPECT_EQ(s->GetParam2d().SetParams(KvgAngleRadParam1d(KvgInterval(0.0, kTwoPi)), KvgParam1d(range, 1.0, 0.0)), 0u);
    EXPECT_EQ(s->AnalyzeProfile(), 0u);
    return s;
}

// The cubic Bezier profile over [0, 1] of the four poles.
Handle(Geom_BSplineCurve) CubicBezierProfile(const std::array<gp_Pnt, 4>& points) {
    // The library array is indexed from 1 to 4 here and the std::array from 0, hence the shift by
    // one in the loop.
    TColgp_Array1OfPnt poles(1, 4);
    for (int i = 0; i < 4; ++i)
        poles.SetValue(i + 1, points[std::size_t(i)]);
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    // Multiplicity 4, the degree plus one, at both ends makes the curve start at the first pole
    // and end at the last. The sum 8 equals 4 poles + degree 3 + 1, which the library requires.
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}

// The swept approximation keeps its projection tree in the process-wide caches of an import.
struct ProjectionCaches {
    // Pairs creation with destruction so that an early return from a failed ASSERT still clears
    // the caches. The tests declare it ahead of the surface, which is therefore destroyed first.
    ProjectionCaches() { CreateProjectionCaches(); }
    ~ProjectionCaches() { DestroyProjectionCaches(); }
};

// A cubic profile over [0, 1] that leaves the meridian plane on both sides.
Handle(Geom_BSplineCurve) OffMeridianProfile() {
    return CubicBezierProfile(
        {gp_Pnt(1.0, 0.0, 0.0), gp_Pnt(1.5, 0.4, 0.5), gp_Pnt(1.2, -0.3, 1.0), gp_Pnt(2.0, 0.2, 1.5)});
}

// The profile turned about Z, analysed with the tolerance 1e-7.
std::unique_ptr<KvgSurfOfRevolution> RevolveOffMeridian(const Handle(Geom_BSplineCurve) & profile) {
    auto s = Revolve(new TestLibraryCurve(profile, 0.0, 1.0));
    // Revolve has already analysed the profile with the surface's initial tolerance. Setting a
    // tolerance does not repeat the analysis, so it is asked for again here.
    s->SetTolerance(1e-7);
    EXPECT_EQ(s->AnalyzeProfile(), 0u);
    return s;
}

// The distance from q to the oracle's surface of revolution over u in [0, uMax], v in [0, vMax]: the nearest of its
// perpendicular feet inside (all the surface projection finds), of the four bound curves and of the corners.
// atEnd tells the profile end (v 0 or 1) whose circle is nearest, -1 when none is.
double NearestOnBoundedRevolution(const Handle(Geom_SurfaceOfRevolution) & full, double uMax, double vMax,
                                  const gp_Pnt& q, double& atEnd) {
    // Trimming makes the projector work on the patch alone. A point whose perpendicular foot falls
    // outside the patch may then get no answer, which the bound curves below make up for.
    const Handle(Geom_RectangularTrimmedSurface) bounded =
        new Geom_RectangularTrimmedSurface(full, 0.0, uMax, 0.0, vMax);
    GeomAPI_ProjectPointOnSurf inside(q, bounded);
    // The huge value stands for no foot found, so that the first bound curve replaces it.
    double nearest = inside.IsDone() && inside.NbPoints() > 0 ? inside.LowerDistance() : 1e300;
    atEnd = -1.0;
    // The two v iso curves are the circles of the profile's ends and carry their v. The two u iso
    // curves are the profile at the first and last angle and carry -1, as they belong to no end.
    const struct {
        Handle(Geom_Curve) curve;
        double end;
    } bounds[] = {{new Geom_TrimmedCurve(full->VIso(0.0), 0.0, uMax), 0.0},
                  {new Geom_TrimmedCurve(full->VIso(vMax), 0.0, uMax), vMax},
                  {new Geom_TrimmedCurve(full->UIso(0.0), 0.0, vMax), -1.0},
                  {new Geom_TrimmedCurve(full->UIso(uMax), 0.0, vMax), -1.0}};
    for (const auto& bound : bounds) {
        GeomAPI_ProjectPointOnCurve on(q, bound.curve);
        double d = on.NbPoints() > 0 ? on.LowerDistance() : 1e300;
        // A trimmed curve can be nearest at an end without being perpendicular there, so its end
        // points are measured separately. Between them the four curves cover the corners.
        d = std::min({d, q.Distance(bound.curve->Value(bound.curve->FirstParameter())),
                      q.Distance(bound.curve->Value(bound.curve->LastParameter()))});
        // The strict comparison keeps the earlier candidate on an exact tie. A corner lies on a
        // circle and on a profile; the circles come first, so it counts for the profile end.
        if (d < nearest) {
            nearest = d;
            atEnd = bound.end;
        }
    }
    return nearest;
}

TEST(SurfOfRevolution, ACircleProfileIsTheTorusToTheThirdDerivative) {
    const auto s = Revolve(MeridianCircle(2.0));
    EXPECT_TRUE(s->IsProfileInMeridianPlane());
    // The library's u turns about Z and its v runs round the tube from the outer side towards +Z,
    // the same as the circle's angle, so both surfaces can be compared at equal parameters.
    const Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(), 2.0, 0.5);
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> angle(0.0, kTwoPi);
    for (int k = 0; k < 200; ++k) {
        const double u = angle(rng);
        const double v = angle(rng);
        KvgVector3d d[16];
        ASSERT_EQ(s->EvaluateLocalDerivatives({u, v}, 3, 3, KvgLocalEvaluation(), 0.0, d), 0u);
        gp_Pnt p;
        gp_Vec d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv;
        torus->D3(u, v, p, d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv);
        // Entry i * 4 + j; (2, 2) and beyond stay zero.
        const struct {
            int index;
            gp_XYZ want;
        } rows[] = {{0, p.XYZ()},     {4, d1u.XYZ()},   {1, d1v.XYZ()},  {8, d2u.XYZ()},
                    {2, d2v.XYZ()},   {5, d2uv.XYZ()},  {12, d3u.XYZ()}, {3, d3v.XYZ()},
                    {9, d3uuv.XYZ()}, {6, d3uvv.XYZ()}, {10, gp_XYZ()},  {13, gp_XYZ()}};
        for (const auto& row : rows)
            EXPECT_LT((d[row.index] - V(row.want)).Length(), 1e-12)
                << "entry " << row.index << " at " << u << ", " << v;
        // Orders (1, 1) leave the mixed entry out.
        KvgVector3d e[4];
        // The true mixed derivative of a torus is not zero in general, so a zero in entry 3 means
        // it was not computed: i + j = 2 exceeds the requested order 1.
        ASSERT_EQ(s->EvaluateLocalDerivatives({u, v}, 1, 1, KvgLocalEvaluation(), 0.0, e), 0u);
        EXPECT_EQ(e[3], KvgVector3d{});
        KvgVector3d n;
        ASSERT_EQ(s->EvaluateLocalNormal({u, v}, KvgLocalEvaluation(), 0.0, n), 0u);
        // The expected normal is the unit vector of the u derivative crossed with the v
        // derivative, so its sign is checked too. The product cannot vanish here: its length is
        // 0.5 * (2 + 0.5 cos v), at least 0.75.
        EXPECT_LT((n - V(d1u.Crossed(d1v).Normalized().XYZ())).Length(), 1e-12);
    }
}

// Inversion of points around the torus made by the circle, on either side of the axis.
void ExpectFeetOfTheLibraryTorus(const KvgSurfOfRevolution& s, const std::string& what) {
    const Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(), 2.0, 0.5);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int compared = 0;
    for (int k = 0; k < 300; ++k) {
        // The points fill a box of 6 by 6 by 2 around the torus, with some inside the tube, some
        // in the hole and some outside.
        const KvgVector3d p{3.0 * unit(rng), 3.0 * unit(rng), unit(rng)};
        KvgArrayOfSurfaceProjection ours;
        ASSERT_EQ(s.ProjectPointAll(p, true, nullptr, 1e-9, false, ours), 0u) << what;
        ASSERT_FALSE(ours.IsEmpty()) << what;
        GeomAPI_ProjectPointOnSurf oracle(gp_Pnt(p.x, p.y, p.z), torus);
        if (!oracle.IsDone() || oracle.NbPoints() == 0)
            continue;
        ++compared;
        // The torus has no border, so the nearest point is a perpendicular foot and both distances
        // must agree in both directions. For (3, 0, 0) that is 3 - 2.5 = 0.5.
        EXPECT_NEAR(ours[0].distance, oracle.LowerDistance(), 1e-9)
            << what << " at " << p.x << " " << p.y << " " << p.z;
    }
    // Keeps the test from passing on a handful of points should the library leave many without an
    // answer.
    EXPECT_GT(compared, 250) << what;
}

TEST(SurfOfRevolution, InversionFindsTheFeetOfProfilesOnEitherSideOfTheAxis) {
    ExpectFeetOfTheLibraryTorus(*Revolve(MeridianCircle(2.0)), "circle at x = 2");
    // Wholly on the negative-X side: the same torus half a turn on.
    ExpectFeetOfTheLibraryTorus(*Revolve(MeridianCircle(-2.0)), "circle at x = -2");
}

TEST(SurfOfRevolution, PointsOnTheSeamGetBothEnds) {
    const auto s = Revolve(MeridianCircle(2.0));
    // A whole turn, so u = 0 and u = 2 pi name the same points of the surface and a point there
    // has two valid parameter pairs.
    KvgBox2d own(0.0, 0.0, kTwoPi, kTwoPi);
    for (const double v : {0.3, 2.0, 4.0}) {
        KvgVector3d p;
        ASSERT_EQ(s->EvaluateLocal({0.0, v}, 0.0, false, p), 0u);
        KvgArrayOfVector2d list;
        ASSERT_EQ(s->GetLocalParameters(own, true, p, 5e-10, 1e-9, false, list), 0u);
        bool start = false;
        bool end = false;
        for (const KvgVector2d& c : list) {
            // The u values are compared exactly: the seam must come back as the domain's own ends,
            // not as something close to them. For v = 0.3 the list needs (0, 0.3) and (2 pi, 0.3),
            // in either order.
            start = start || (c.x == 0.0 && std::fabs(c.y - v) < 1e-9);
            end = end || (c.x == kTwoPi && std::fabs(c.y - v) < 1e-9);
        }
        EXPECT_TRUE(start && end) << v;
    }
}

TEST(SurfOfRevolution, TheBoxTurnsTheProfileBoxToTheEndsAndTheQuarterTurnsBetween) {
    const auto s = Revolve(MeridianCircle(2.0));
    KvgOrientedBox box;
    ASSERT_EQ(s->GetLocalOrientedBox(KvgBox2d(0.1, 0.0, 3.0, kTwoPi), box), 0u);
    // The profile box is x in [1.5, 2.5], y 0, z in [-0.5, 0.5]; turned by 0.1, pi/2 and 3.0 only.
    EXPECT_NEAR(box.intervals[0].max, 2.5 * std::cos(0.1), 1e-12);
    // The lowest x comes from the outer edge at the last angle: 2.5 * cos(3.0), about -2.475.
    EXPECT_NEAR(box.intervals[0].min, 2.5 * std::cos(3.0), 1e-12);
    // The highest y belongs to neither end but to the quarter turn between them, where the outer
    // edge reaches 2.5. A box made from the two ends alone would stop at 2.5 * sin(3.0), about
    // 0.353.
    EXPECT_NEAR(box.intervals[1].max, 2.5, 1e-12);
    // The lowest y is on the inner edge at the first angle, 1.5 * sin(0.1), about 0.150; the other
    // end gives 1.5 * sin(3.0), about 0.212.
    EXPECT_NEAR(box.intervals[1].min, 1.5 * std::sin(0.1), 1e-12);
    EXPECT_NEAR(box.intervals[2].min, -0.5, 1e-12);
    EXPECT_NEAR(box.intervals[2].max, 0.5, 1e-12);
    // A whole turn also contains pi and three quarters of a turn, which carry the outer edge to
    // -2.5 in x and in y.
    ASSERT_EQ(s->GetLocalOrientedBox(KvgBox2d(0.0, 0.0, kTwoPi, kTwoPi), box), 0u);
    EXPECT_NEAR(box.intervals[0].min, -2.5, 1e-12);
    EXPECT_NEAR(box.intervals[1].min, -2.5, 1e-12);
}

TEST(SurfOfRevolution, OnTheAxisTheNormalComesFromTheGeneratorOrientedLikeItsNeighbour) {
    KvgLine* line = nullptr;
    // A line from the origin at 45 degrees makes a cone with its apex at v = 0. Over [0, 1] the
    // radius and the height both equal v.
    ASSERT_EQ(KvgLine::CreateThroughPoints({0, 0, 0}, {1, 0, 1}, 3, &line), 0u);
    ASSERT_EQ(line->SetParamInterval(KvgInterval(0.0, 1.0)), 0u);
    const auto s = Revolve(line);
    for (const double u : {0.0, 1.0, 4.0}) {
        KvgVector3d n;
        // At the apex the u derivative is zero, because the radius is, and the cross product gives
        // no direction. The normal has to be found another way.
        ASSERT_EQ(s->EvaluateLocalNormal({u, 0.0}, KvgLocalEvaluation(), 0.0, n), 0u);
        KvgVector3d near;
        // At v = 0.01 the radius is not zero and the normal is regular. It settles the sign: a
        // normal on the wrong side would give a product near -1 instead of near 1.
        ASSERT_EQ(s->EvaluateLocalNormal({u, 0.01}, KvgLocalEvaluation(), 0.0, near), 0u);
        EXPECT_GT(n.Dot(near), 0.99) << u;
        // Perpendicular to the generator through the apex.
        EXPECT_NEAR(n.Dot(KvgVector3d{std::cos(u), std::sin(u), 1.0}), 0.0, 1e-12) << u;
    }
    bool uDirection = false;
    bool found = false;
    // The apex is singular for any u, since the whole turn falls on one point there. Halfway up
    // the radius is 0.5 and the same question must be denied.
    ASSERT_EQ(s->IsLocalSingular({0.5, 0.0}, 1e-9, uDirection, found), 0u);
    EXPECT_TRUE(found);
    ASSERT_EQ(s->IsLocalSingular({0.5, 0.5}, 1e-9, uDirection, found), 0u);
    EXPECT_FALSE(found);
    // Both flags start with the opposite of the expected answer, so the call has to write them.
    // Along u run circles, along v the straight generators.
    bool uStraight = true;
    bool vStraight = false;
    ASSERT_EQ(s->GetLocalStraightDirections(uStraight, vStraight), 0u);
    EXPECT_FALSE(uStraight);
    EXPECT_TRUE(vStraight);
}

TEST(SurfOfRevolution, TheProfileAnalysisRunsOnlyWhenTheSizeChanges) {
    // A circle 0.01 off the meridian plane, analysed with a tolerance that takes it as in the plane.
    auto* circle = new TestCircleCurve(0.5);
    ASSERT_EQ(circle->SetParam1d(KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi)), 0u);
    ASSERT_EQ(circle->SetTransform(KvgTransform({2, 0.01, 0}, {1, 0, 0}, {0, 0, 1})), 0u);
    auto s = std::make_unique<KvgSurfOfRevolution>();
    s->SetProfile(circle);
    // The tolerance 0.1 is larger than the offset of 0.01, so the profile counts as lying in the
    // plane.
    s->SetTolerance(0.1);
    ASSERT_EQ(s->AnalyzeProfile(), 0u);
    EXPECT_TRUE(s->IsProfileInMeridianPlane());
    // With tolerance 0 a new analysis would find the profile off the plane. The answer staying
    // true after scaling by 1 thus shows that neither call analysed again.
    s->SetTolerance(0.0);
    EXPECT_EQ(s->ScaleSize(1.0), 0u);
    EXPECT_TRUE(s->IsProfileInMeridianPlane()); // not analysed again
    // Scaling by 2 does run the analysis, now with tolerance 0 against an offset grown to 0.02,
    // and the answer turns.
    EXPECT_EQ(s->ScaleSize(2.0), 0u);
    EXPECT_FALSE(s->IsProfileInMeridianPlane());
    EXPECT_EQ(s->GetAxis().GetOrigin(), KvgVector3d{});
}

TEST(SurfOfRevolution, AnOffMeridianBSplineProfileInvertsThroughItsApproximation) {
    const ProjectionCaches caches;
    const Handle(Geom_BSplineCurve) profile = OffMeridianProfile();
    auto s = RevolveOffMeridian(profile);
    // Confirms that the profile takes the path by way of the approximation; a profile in the
    // meridian plane would leave that path untested.
    EXPECT_FALSE(s->IsProfileInMeridianPlane());
    const Handle(Geom_SurfaceOfRevolution) oracle = new Geom_SurfaceOfRevolution(profile, gp::OZ());
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const KvgBSplineSurface* cache = nullptr;
    int onEnds = 0;
    for (int k = 0; k < 50; ++k) {
        // The points reach z from -0.25 to 1.75 while the profile spans 0 to 1.5, so some lie
        // beyond its ends and should have their feet on the end circles.
        const KvgVector3d p{2.0 * unit(rng), 2.0 * unit(rng), 0.75 + unit(rng)};
        KvgArrayOfSurfaceProjection ours;
        ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, ours), 0u) << k;
        ASSERT_FALSE(ours.IsEmpty()) << k;
        // The approximation is made during a projection, so its pointer is taken after the first
        // one.
        if (!cache)
            cache = s->GetCachedBSplineSurface();
        EXPECT_EQ(s->GetCachedBSplineSurface(), cache); // built once
        // Feet beyond the profile's ends lie on the end circles.
        double atEnd = -1.0;
        EXPECT_NEAR(ours[0].distance, NearestOnBoundedRevolution(oracle, kTwoPi, 1.0, gp_Pnt(p.x, p.y, p.z), atEnd),
                    1e-9)
            << k;
        if (atEnd >= 0.0) {
            ++onEnds;
            // An end foot must carry the bound itself, 0 or 1, with no rounding left over, so that
            // callers can recognise the border by comparison.
            EXPECT_EQ(ours[0].v, atEnd) << k;
        }
    }
    // Makes sure that the end circles were met often enough for the exact check above to mean
    // something.
    EXPECT_GT(onEnds, 5);
}

TEST(SurfOfRevolution, OnAQuarterTurnPointsOutsideTheTurnFindTheirFeetOnItsBounds) {
    const ProjectionCaches caches;
    const Handle(Geom_BSplineCurve) profile = OffMeridianProfile();
    auto s = RevolveOffMeridian(profile);
    // Narrows u to a quarter turn after the analysis and keeps the v range of the profile. The
    // distance helper gets the same limits.
    ASSERT_EQ(s->SetDomain(KvgBox2d(0.0, 0.0, kHalfPi, 1.0)), 0u);
    const Handle(Geom_SurfaceOfRevolution) oracle = new Geom_SurfaceOfRevolution(profile, gp::OZ());
    // Points all round the axis: most feet lie on the turned profiles at u = 0 and pi/2, or at the corners.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int onProfiles = 0;
    for (int k = 0; k < 100; ++k) {
        const KvgVector3d p{2.0 * unit(rng), 2.0 * unit(rng), 0.75 + unit(rng)};
        KvgArrayOfSurfaceProjection ours;
        ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, ours), 0u) << k;
        ASSERT_FALSE(ours.IsEmpty()) << k;
        double atEnd = -1.0;
        EXPECT_NEAR(ours[0].distance, NearestOnBoundedRevolution(oracle, kHalfPi, 1.0, gp_Pnt(p.x, p.y, p.z), atEnd),
                    1e-9)
            << k;
        // The foot must stay within the turn without any tolerance, as a parameter a little
        // outside would no longer be on the surface.
        EXPECT_GE(ours[0].u, 0.0) << k;
        EXPECT_LE(ours[0].u, kHalfPi) << k;
        // Counts feet on the two bounding profiles. The strict limits in v leave out the corners,
        // and the true or false result adds 1 or 0.
        onProfiles += (ours[0].u == 0.0 || ours[0].u == kHalfPi) && ours[0].v > 0.0 && ours[0].v < 1.0;
    }
    EXPECT_GT(onProfiles, 20);
}

TEST(SurfOfRevolution, OnAQuarterTurnOfAMeridianCircleFeetOutsideTheTurnMoveToItsBounds) {
    const auto s = Revolve(MeridianCircle(2.0));
    ASSERT_EQ(s->SetDomain(KvgBox2d(0.0, 0.0, kHalfPi, kTwoPi)), 0u);
    // The same circle for the oracle: centre (2, 0, 0), from +X towards +Z.
    const Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(2, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 0.5);
    // The circle's normal -Y crossed with its X direction gives +Z, so its angle agrees with v.
    // The bounds passed to the helper then cut both surfaces alike.
    const Handle(Geom_SurfaceOfRevolution) oracle = new Geom_SurfaceOfRevolution(circle, gp::OZ());
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const KvgVector3d p{3.0 * unit(rng), 3.0 * unit(rng), unit(rng)};
        KvgArrayOfSurfaceProjection ours;
        ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, ours), 0u) << k;
        ASSERT_FALSE(ours.IsEmpty()) << k;
        double atEnd = -1.0;
        // The end tag is not used here: the profile is closed, so v = 0 and v = 2 pi are the same
        // circle and the tag could not tell them apart.
        EXPECT_NEAR(ours[0].distance, NearestOnBoundedRevolution(oracle, kHalfPi, kTwoPi, gp_Pnt(p.x, p.y, p.z), atEnd),
                    1e-9)
            << k;
    }
}

TEST(SurfOfRevolution, TheSweptFormOverAnOwnBoxBeyondATurnIsTurnedAndMappedOntoIt) {
    // Over u in [7, 8] the sweep covers 57.29577951308232 degrees and is turned by 7 - 2 pi.
    const auto s = Revolve(new TestLibraryCurve(CubicBezierProfile({gp_Pnt(1.0, 0.0, 0.0), gp_Pnt(1.5, 0.0, 0.5),
                                                                    gp_Pnt(1.2, 0.0, 1.0), gp_Pnt(2.0, 0.0, 1.5)}),
                                                0.0, 1.0));
    KvgBSplineOptions options;
    // Asks for the swept form itself. The last part of the next test leaves this flag alone and
    // gets a status in place of a surface.
    options.failInsteadOfApproximating = 1;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-6;
    KvgBSplineSurface* out = nullptr;
    double deviation = 0.0;
    // The box starts past a whole turn, as 2 pi is about 6.283. Turning by 7 - 2 pi, about 0.717,
    // brings the sweep to the same place in space.
    const KvgBox2d box(7.0, 0.0, 8.0, 1.0);
    ASSERT_EQ(s->ConvertLocalToBSpline(box, options, &out, deviation), 0u);
    std::unique_ptr<KvgSurface> swept(out);
    KvgBox2d domain;
    ASSERT_EQ(swept->GetDomain(domain), 0u);
    // The result must keep the requested parameters, 7 to 8, and not the angles reduced by a turn;
    // otherwise a caller's parameter box would no longer fit it.
    EXPECT_NEAR(domain.uMin, 7.0, 1e-12);
    EXPECT_NEAR(domain.uMax, 8.0, 1e-12);
    // The steps 0.125 and 0.25 are exact in binary, so both loops hit their end values and the
    // grid has 9 by 5 points with the borders included.
    for (double u = 7.0; u <= 8.0; u += 0.125) {
        for (double v = 0.0; v <= 1.0; v += 0.25) {
            KvgVector3d a, b;
            ASSERT_EQ(swept->Evaluate({u, v}, a), 0u);
            ASSERT_EQ(s->EvaluateLocal({u, v}, 0.0, false, b), 0u);
            // Compares points at equal parameters, which is stricter than comparing shapes: a
            // sweep that runs unevenly against the angle would fail. The limit is the tolerance
            // given in the options.
            EXPECT_LT((a - b).Length(), 1e-6) << u << ", " << v;
        }
    }
}

TEST(SurfOfRevolution, WithoutAProfileOrWithoutTheSweptFormItAnswersAStatus) {
    // Has no profile. Each call below must answer with its status and not reach through the
    // missing curve; the status depends on the method.
    KvgSurfOfRevolution empty;
    KvgVector3d p;
    EXPECT_EQ(empty.EvaluateLocal({0, 0}, 0.0, false, p), 0xFFFFFFFFu);
    KvgVector3d d[4];
    EXPECT_EQ(empty.EvaluateLocalDerivatives({0, 0}, 1, 1, KvgLocalEvaluation(), 0.0, d), 200u);
    EXPECT_EQ(empty.AnalyzeProfile(), 200u);
    KvgSurface* offset = nullptr;
    EXPECT_EQ(empty.MakeOffset(1.0, &offset), 22u);
    KvgOrientedBox box;
    EXPECT_EQ(empty.GetLocalOrientedBox(KvgBox2d(0, 0, 1, 1), box), 200u);
    // Starts as true, so the refused call must itself write false. A caller that looks at the flag
    // alone then does not extend.
    bool canExtend = true;
    EXPECT_EQ(empty.CanExtendDomain(KvgBox2d(0, 0, 1, 1), canExtend), 200u);
    EXPECT_FALSE(canExtend);

    // A conversion asked without the first option flag has no swept form: 22, so the caller approximates.
    const auto s = Revolve(MeridianCircle(2.0));
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = 1e-6;
    KvgBSplineSurface* out = nullptr;
    double deviation = 0.0;
    const KvStatus status = s->ConvertLocalToBSpline(KvgBox2d(0, 0, kHalfPi, kTwoPi), options, &out, deviation);
    EXPECT_EQ(status, 22u);
    // The output stays null beside the status, so there is nothing for the caller to delete.
    EXPECT_EQ(out, nullptr);
}

} // namespace

namespace {

TEST(SurfOfRevolution, AnOffsetTurnsTheOffsetProfile) {
    const auto s = Revolve(MeridianCircle(2.0));
    KvgSurface* made = nullptr;
    const KvStatus status = s->MakeOffset(0.1, &made);
    ASSERT_EQ(status, 0u);
    std::unique_ptr<KvgSurface> offset(made);
    // The offset is again a surface of revolution and not an approximation of another class,
    // because offsetting the profile in its plane and turning it gives the offset surface.
    EXPECT_EQ(offset->GetClassId(), KvgSurfOfRevolution::kClassId);
    for (const KvgVector2d uv : {KvgVector2d{0.2, 0.5}, KvgVector2d{3.0, 2.0}, KvgVector2d{5.0, 4.0}}) {
        KvgVector3d p;
        ASSERT_EQ(offset->EvaluateLocal(uv, 0.0, true, p), 0u);
        // The distance from the circle of radius 2 in the plane z = 0, which is the middle line of
        // the tube. On the original torus it is 0.5 everywhere.
        const double tube = std::hypot(std::hypot(p.x, p.y) - 2.0, p.z);
        // Takes a tube of 0.6 as well as one of 0.4, so the test fixes the size of the offset and
        // not the side it goes to.
        EXPECT_NEAR(std::fabs(tube - 0.5), 0.1, 1e-6) << uv.x << ", " << uv.y;
    }
}

} // namespace

namespace {

TEST(SurfOfRevolution, ProjectionFromANeighbouringSeedFindsGridPointsAgain) {
    const auto s = Revolve(MeridianCircle(2.0));
    ASSERT_EQ(s->SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, kTwoPi)), 0u);
    KvgBox2d domain;
    ASSERT_EQ(s->GetDomain(domain), 0u);
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const KvgVector2d uv{kTwoPi * i / 20.0, kTwoPi * j / 20.0};
            // The seed is the diagonal neighbour, one step of 2 pi / 20, about 0.314, away in both
            // directions. The last row and column step back instead, so the seed stays inside the
            // domain.
            const KvgVector2d seed{kTwoPi * (i < 20 ? i + 1 : i - 1) / 20.0, kTwoPi * (j < 20 ? j + 1 : j - 1) / 20.0};
            KvgVector3d p;
            ASSERT_EQ(s->Evaluate(uv, p), 0u);
            bool found = false;
            KvgSurfaceProjection projection;
            const KvStatus status = s->ProjectPoint(domain, p, seed, 1e-9, false, false, found, projection, false);
            ASSERT_EQ(status, 0u);
            ASSERT_TRUE(found) << uv.x << ", " << uv.y;
            // Compares the points and not the parameters: on the seams u or v may come back as 0
            // or as 2 pi for the same point.
            EXPECT_LT((projection.point - p).Length(), 1e-9) << uv.x << ", " << uv.y;
        }
    }
}

} // namespace

namespace {

TEST(SurfOfRevolution, IsoCurvesAreTheTurnedProfileAndTheCirclesOfItsPoints) {
    const auto s = Revolve(MeridianCircle(2.0));
    // The same number serves as a fixed u and as a fixed v. Held as v = 1 it gives a circle of
    // radius 2 + 0.5 cos 1, about 2.27, at height 0.5 sin 1, about 0.42.
    for (const double value : {0.0, 1.0, 4.0}) {
        for (const bool uFixed : {true, false}) {
            KvgCurve* made = nullptr;
            ASSERT_EQ(s->GetLocalIsoCurve(uFixed, value, 1e-9, &made), 0u);
            std::unique_ptr<KvgCurve> curve(made);
            for (const double t : {0.2, 3.0, 5.5}) {
                KvgVector3d on;
                KvgVector3d want;
                ASSERT_EQ(curve->Evaluate(t, 0.0, true, on), 0u);
                // The free parameter of the iso curve must be that of the surface, so t goes in
                // unchanged as v when u is fixed and as u when v is fixed.
                ASSERT_EQ(s->EvaluateLocal(uFixed ? KvgVector2d{value, t} : KvgVector2d{t, value}, 0.0, true, want),
                          0u);
                EXPECT_LT((on - want).Length(), 1e-12) << (uFixed ? "u = " : "v = ") << value << " at " << t;
            }
        }
    }
    // A profile point on the axis turns into no circle.
    KvgLine* line = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints({0, 0, 0}, {1, 0, 1}, 3, &line), 0u);
    ASSERT_EQ(line->SetParamInterval(KvgInterval(0.0, 1.0)), 0u);
    const auto cone = Revolve(line);
    KvgCurve* none = nullptr;
    // At v = 0 the profile point is the apex and its circle would have radius 0. The call answers
    // with a status and leaves the output null.
    EXPECT_EQ(cone->GetLocalIsoCurve(false, 0.0, 1e-9, &none), 0xFFFFFFFFu);
    EXPECT_EQ(none, nullptr);
}

} // namespace
