// The behaviour of curves and surfaces read from files by independent writers: evaluation, projection, boxes and
// conversion of the objects the geometry readers make, against closed forms of their shapes and the library.
#include "GeometrySection.h"
#include "HeadReader.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgRuledSurface.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"
#include "KvKernel/KvKGeom/serialization/KvgMathFunctionFactory.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

// Turns a relative tolerance into an absolute one: the largest coordinate by size, but at least 1,
// so that points near the origin do not demand impossible accuracy. For (0.2, -3, 1) it is 3.
double Scale(const KvgVector3d& p) {
    return std::max({1.0, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

// The tolerance applies to each coordinate separately, and a mismatch is recorded without ending
// the test.
void ExpectNear(const KvgVector3d& p, const KvgVector3d& q, double tolerance) {
    EXPECT_NEAR(p.x, q.x, tolerance);
    EXPECT_NEAR(p.y, q.y, tolerance);
    EXPECT_NEAR(p.z, q.z, tolerance);
}

// The projection trees live in the process-wide caches the session makes.
struct Caches {
    // Tests that use this declare it before the section and the geometry. Locals are destroyed in
    // reverse order, so the curves and surfaces are released while the caches still exist.
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

// The quarter arc of the exact-curves file: centre, radius, plane z.
const KvgVector3d kArcCentre{67.41169313243094, 8.090471133527778, 20.31603003174034};
constexpr double kArcRadius = 51.35055379593655;

TEST(GeometryCorpusChecks, CubicEdgesJoinAndTheQuarterArcLiesOnItsCircle) {
    GeometrySection section("asy_curves_exact.prc");
    ASSERT_TRUE(section.Loaded());
    KvgVector3d previousEnd;
    int index = 0;
    // The numbers are the bit positions at which the three curve records start. Their order
    // matters, because each curve's start is compared with the end of the one before it.
    for (std::uint64_t bit : {1984u, 2895u, 3811u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, false);
        const KvgBSplineCurve& cubic = As<KvgBSplineCurve>(read);
        ExpectCubicBezierOnOneTwo(cubic);
        KvgInterval range;
        ASSERT_EQ(cubic.GetRange(range), 0u);
        EXPECT_EQ(range.min, 1.0);
        EXPECT_EQ(range.max, 2.0);
        KvgVector3d start, end;
        ASSERT_EQ(cubic.GetEndPoints(start, end), 0u);
        // The first edge has no predecessor, so the join is checked from the second edge on.
        if (index++ > 0)
            ExpectNear(start, previousEnd, 1e-12 * Scale(start));
        previousEnd = end;
    }

    const KvHandleT<KvgGeometry> read = section.ReadAt(5222, false);
    const KvgBSplineCurve& arc = As<KvgBSplineCurve>(read);
    KvgArrayOfDouble weights;
    ASSERT_EQ(arc.GetWeights(weights), 0u);
    // A quadratic with weights 1, cos(pi/4), 1 draws a quarter circle exactly. If the middle
    // weight were lost, the curve would be a parabola that meets the circle at its ends but leaves
    // it in between.
    EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()), (std::vector<double>{1, 0.7071067811865476, 1}));
    for (int i = 0; i <= 100; ++i) {
        KvgVector3d p;
        ASSERT_EQ(arc.Evaluate(i / 100.0, 0.0, false, p), 0u);
        EXPECT_NEAR((p - kArcCentre).Length(), kArcRadius, 1e-12 * kArcRadius) << i;
        EXPECT_NEAR(p.z, kArcCentre.z, 1e-12 * kArcCentre.z);
    }
    KvgVector3d d[2];
    // d[0] receives the point and d[1] the first derivative. By symmetry the middle parameter
    // falls at 45 degrees, so the point is the centre plus r * 0.7071 = 36.3103 in x and in y,
    // which gives 67.4117 + 36.3103 = 103.7220.
    ASSERT_EQ(arc.EvaluateDerivatives(0.5, 1, 0.0, false, d, false, 0), 0u);
    ExpectNear(d[0], KvgVector3d{103.72201793922228, 44.40079594031913, 20.31603003174034}, 1e-12 * 104);
    // The end derivative of a rational quadratic is 2 * w1 / w0 * (P1 - P0). With a middle weight
    // of 0.7071 and a first leg of length r along y, that is 1.4142 * 51.3506 = 72.6206.
    ASSERT_EQ(arc.EvaluateDerivatives(0.0, 1, 0.0, false, d, false, 0), 0u);
    ExpectNear(d[1], KvgVector3d{0, 72.62064961358271, 0}, 1e-12 * 73);

    // The box of the control polygon: the middle pole lifts it beyond the arc.
    const KvgInterval whole{0.0, 1.0};
    KvBoundingBox box;
    ASSERT_EQ(arc.GetBoundingBox(&whole, box), 0u);
    // Exact comparison works because the corners are pole coordinates and not computed extremes.
    // The lower corner is the arc's centre, and the upper one is r further in x and y: 67.41 +
    // 51.35 = 118.76 and 8.09 + 51.35 = 59.44.
    EXPECT_EQ(box.min, (KvgVector3d{67.41169313243094, 8.090471133527778, 20.31603003174034}));
    EXPECT_EQ(box.max, (KvgVector3d{118.76224692836749, 59.44102492946434, 20.31603003174034}));
}

TEST(GeometryCorpusChecks, PointsProjectOntoTheQuarterArcAlongTheirRadius) {
    Caches caches;
    GeometrySection section("asy_curves_exact.prc");
    ASSERT_TRUE(section.Loaded());
    const KvHandleT<KvgGeometry> read = section.ReadAt(5222, false);
    const KvgBSplineCurve& arc = As<KvgBSplineCurve>(read);

    std::mt19937 random(5222);
    // The angle stays 0.02 away from both ends so that the foot lies inside the arc and not at an
    // end point. The radius starts at 1 to keep clear of the centre, from which no single foot is
    // nearest.
    std::uniform_real_distribution<double> angle(0.02, M_PI / 2 - 0.02), rho(1.0, 2 * kArcRadius), height(-30.0, 30.0);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        // Odd rounds lift the point out of the arc's plane and even rounds leave it there. The
        // height is drawn in odd rounds alone, so changing this condition shifts all the random
        // values that follow.
        const double a = angle(random), r = rho(random), h = i % 2 ? height(random) : 0.0;
        const KvgVector3d ray{std::cos(a), std::sin(a), 0.0};
        const KvgVector3d point = kArcCentre + ray * r + KvgVector3d{0, 0, h};
        const KvgVector3d foot = kArcCentre + ray * kArcRadius;
        // The radial gap and the height are at right angles, so a gap of 3 and a height of 4 would
        // give a distance of 5.
        const double distance = std::hypot(r - kArcRadius, h);
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(arc.ProjectPointAll(nullptr, point, true, nullptr, 1e-12, false, list), 0u);
        ASSERT_GE(list.GetCount(), 1u);
        EXPECT_NEAR(list[0].distance, distance, 1e-9 * kArcRadius);
        ExpectNear(list[0].point, foot, 1e-9 * kArcRadius);
        // Inversion is tried just for points in the plane of the arc.
        if (h != 0.0)
            continue;
        bool found = false;
        double t = 0.0;
        // The point need not lie on the curve, as its radius runs from 1 to 2r, yet the inversion
        // must report success. The parameter is judged by the point it evaluates to, which has to
        // be the radial foot.
        ASSERT_EQ(InvertPointOnCurve(arc, point, 0.5, 1e-12, found, t, false, false, nullptr), 0u);
        EXPECT_TRUE(found);
        KvgVector3d p;
        ASSERT_EQ(arc.Evaluate(t, 0.0, false, p), 0u);
        ExpectNear(p, foot, 1e-9 * kArcRadius);
    }

    // Every point of the arc is nearest to its centre.
    KvgArrayOfCurveProjection list;
    ASSERT_EQ(arc.ProjectPointAll(nullptr, kArcCentre, false, nullptr, 1e-8, false, list), 0u);
    ASSERT_GE(list.GetCount(), 1u);
    // With every foot equally good, neither the number of records nor their parameters are fixed,
    // so the distances alone are checked.
    for (const KvgCurveProjection& record : list)
        EXPECT_NEAR(record.distance, kArcRadius, 1e-9 * kArcRadius);

    // Beyond the end at (x0, y0 + r) the end tangent runs along -x.
    const KvgVector3d beyond = kArcCentre + KvgVector3d{-10.0, kArcRadius, 0.0};
    // The list still holds the records for the centre when this call begins, so a count of 1 also
    // shows that projection replaces earlier contents and does not add to them.
    ASSERT_EQ(arc.ProjectPointAll(nullptr, beyond, true, nullptr, 1e-8, true, list), 0u);
    ASSERT_EQ(list.GetCount(), 1u);
    // The target is 10 units out along the end tangent. Stopping at the end point would give
    // parameter 1 and distance 10; a parameter above 1 with distance 0 shows that the curve was
    // extended in a straight line.
    EXPECT_GT(list[0].parameter, 1.0);
    EXPECT_NEAR(list[0].distance, 0.0, 1e-9 * kArcRadius);
}

// The library surface of a B-spline surface's own data.
std::unique_ptr<Geom_BSplineSurface> LibrarySurface(const KvgBSplineSurface& surface) {
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    EXPECT_EQ(surface.GetPoles(poles), 0u);
    EXPECT_EQ(surface.GetWeights(weights), 0u);
    EXPECT_EQ(surface.GetKnots(true, uKnots, &uMults), 0u);
    EXPECT_EQ(surface.GetKnots(false, vKnots, &vMults), 0u);
    int nu = 0;
    for (std::uint32_t m : uMults)
        nu += static_cast<int>(m);
    // The multiplicities of a non-periodic knot vector add up to poles + degree + 1. A cubic
    // direction with multiplicities 4 and 4 therefore has 8 - 3 - 1 = 4 poles. The count in v
    // follows by division, so the poles must form a full grid.
    nu -= static_cast<int>(surface.GetDegree(true)) + 1;
    const int nv = static_cast<int>(poles.GetCount()) / nu;
    TColgp_Array2OfPnt p(1, nu, 1, nv);
    TColStd_Array2OfReal w(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // The poles come as one flat list with v running fastest, while the library's arrays
            // count from 1. With nv = 4, i = 1 and j = 2, entry 6 goes to position (2, 3).
            const KvgVector3d& q = poles[static_cast<std::uint32_t>(nv * i + j)];
            p.SetValue(i + 1, j + 1, gp_Pnt(q.x, q.y, q.z));
            // An empty weight list stands for a surface that is not rational, which equals weight
            // 1 at each pole.
            w.SetValue(i + 1, j + 1, weights.GetCount() ? weights[static_cast<std::uint32_t>(nv * i + j)] : 1.0);
        }
    // Copies distinct knots with their multiplicities, not a flat list of repeated knots. Both
    // targets must already be sized to the knot count, since SetValue does not grow them.
    auto knots = [](const KvgArrayOfDouble& k, const KvgArrayOfUInt& m, TColStd_Array1OfReal& ko,
                    TColStd_Array1OfInteger& mo) {
        for (std::uint32_t i = 0; i < k.GetCount(); ++i) {
            ko.SetValue(static_cast<int>(i) + 1, k[i]);
            mo.SetValue(static_cast<int>(i) + 1, static_cast<int>(m[i]));
        }
    };
    TColStd_Array1OfReal uk(1, static_cast<int>(uKnots.GetCount())), vk(1, static_cast<int>(vKnots.GetCount()));
    TColStd_Array1OfInteger um(1, static_cast<int>(uKnots.GetCount())), vm(1, static_cast<int>(vKnots.GetCount()));
    knots(uKnots, uMults, uk, um);
    knots(vKnots, vMults, vk, vm);
    return std::make_unique<Geom_BSplineSurface>(p, w, uk, vk, um, vm, static_cast<int>(surface.GetDegree(true)),
                                                 static_cast<int>(surface.GetDegree(false)));
}

KvgVector3d FromLibrary(const gp_Vec& v) {
    return KvgVector3d{v.X(), v.Y(), v.Z()};
}

TEST(GeometryCorpusChecks, RationalSurfaceDerivativesToOrderThreeAreTheLibrarys) {
    GeometrySection section("asy_nurbs_surface.prc");
    ASSERT_TRUE(section.Loaded());
    const KvHandleT<KvgGeometry> read = section.ReadAt(156, true);
    const KvgBSplineSurface& surface = As<KvgBSplineSurface>(read);
    KvgArrayOfDouble weights;
    ASSERT_EQ(surface.GetWeights(weights), 0u);
    // The weights differ from pole to pole, so the derivatives need the full quotient rule. With
    // equal weights an evaluator that ignored the denominator's derivatives would pass as well.
    EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()),
              (std::vector<double>{1, 1, 1, 1, 1, 2, 2, 1, 1, 0.5, 2, 1, 1, 1, 1, 1}));
    const auto oracle = LibrarySurface(surface);
    for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j) {
            const double u = i / 20.0, v = j / 20.0;
            SCOPED_TRACE(testing::Message() << u << ", " << v);
            // Orders 0 to 3 in both directions make 4 * 4 = 16 slots. The ten whose orders add up
            // to at most 3 are compared, as these are what D3 supplies.
            KvgVector3d d[16];
            ASSERT_EQ(surface.EvaluateDerivatives(KvgVector2d{u, v}, 3, 0.0, false, d), 0u);
            gp_Pnt p;
            gp_Vec du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv;
            // D3 returns duu and dvv before duv, and duuu and dvvv before the mixed third
            // derivatives. The table below sorts them into the slots of d: duuv, for example,
            // belongs at 4 * 2 + 1 = 9.
            oracle->D3(u, v, p, du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv);
            // d[4 i + j]: i derivatives in u, j in v.
            const std::pair<int, KvgVector3d> expected[] = {
                {0, KvgVector3d{p.X(), p.Y(), p.Z()}},
                {4, FromLibrary(du)},
                {1, FromLibrary(dv)},
                {8, FromLibrary(duu)},
                {5, FromLibrary(duv)},
                {2, FromLibrary(dvv)},
                {12, FromLibrary(duuu)},
                {9, FromLibrary(duuv)},
                {6, FromLibrary(duvv)},
                {3, FromLibrary(dvvv)},
            };
            // Higher derivatives can be much larger than the point itself, so each tolerance
            // follows the size of its own expected value.
            for (const auto& e : expected)
                ExpectNear(d[e.first], e.second, 1e-9 * Scale(e.second));
        }
}

TEST(GeometryCorpusChecks, SpherePatchesAreSegmentedToTheirKnotsAndLieOnTheSphere) {
    GeometrySection section("asy_sphere_nurbs.prc");
    ASSERT_TRUE(section.Loaded());
    constexpr double kRadius = 55.69835407042749;
    for (std::uint64_t bit : {153u, 2548u, 4943u, 7338u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        const KvgBSplineSurface& patch = As<KvgBSplineSurface>(read);
        const KvgBox2d& domain = patch.GetParam2d().GetDomain();
        // The patch covers only the stretch of u from 1/3 to 1/2. Sampling outside it would leave
        // the patch, so the loops below take their u range from the domain. Since 1/3 has no exact
        // double, the u bounds get a tolerance while the v bounds are compared exactly.
        EXPECT_NEAR(domain.uMin, 1.0 / 3, 1e-15);
        EXPECT_NEAR(domain.uMax, 0.5, 1e-15);
        EXPECT_EQ(domain.vMin, 0.0);
        EXPECT_EQ(domain.vMax, 1.0);
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; j <= 100; ++j) {
                KvgVector3d p;
                const double u = domain.uMin + (domain.uMax - domain.uMin) * i / 100.0;
                ASSERT_EQ(patch.Evaluate(KvgVector2d{u, j / 100.0}, p), 0u);
                // The sphere is centred on the origin, so the length of the point is its distance
                // from the centre. The samples include v = 0 and v = 1, where a whole edge of the
                // patch shrinks to one point.
                EXPECT_NEAR(p.Length(), kRadius, 1e-12 * kRadius) << i << ", " << j;
            }
        // The lines v = 0 and v = 1 are the poles: the normal there is the one just inside.
        const double u = (domain.uMin + domain.uMax) / 2;
        const double sign[] = {-1.0, 1.0};
        const double inside[] = {1e-3, 1.0 - 1e-3};
        for (int k = 0; k < 2; ++k) {
            KvgVector3d normal;
            // At a pole the u derivative vanishes because the edge is a single point, so the cross
            // product of the two derivatives is zero and gives no direction. The evaluator has to
            // find the normal another way.
            ASSERT_EQ(patch.EvaluateNormal(KvgVector2d{u, static_cast<double>(k)}, 0.0, false, normal), 0u);
            ExpectNear(normal, KvgVector3d{0, 0, sign[k]}, 1e-9);
            KvgVector3d d[4];
            ASSERT_EQ(patch.EvaluateDerivatives(KvgVector2d{u, inside[k]}, 1, 0.0, false, d), 0u);
            // For order 1 the array holds two entries per u order, so d[2] is the u derivative and
            // d[1] the v derivative. Their cross product a thousandth inside the edge gives the
            // side to which the pole's normal must point.
            const KvgVector3d near = d[2].Cross(d[1]);
            // A cosine above 0.999 means the two directions differ by less than about 2.6 degrees,
            // which leaves room for the bend of the sphere over that small step.
            EXPECT_GT(normal.Dot(near) / near.Length(), 0.999);
        }
    }
}

TEST(GeometryCorpusChecks, SpherePatchTreesFindTheRadialFoot) {
    // Points 10 to 100 from the origin in directions inside a patch: the nearest point is on the ray, at
    // | |P| - R | from P, whether P is inside or outside the sphere.
    Caches caches;
    GeometrySection section("asy_sphere_nurbs.prc");
    ASSERT_TRUE(section.Loaded());
    constexpr double kRadius = 55.69835407042749;
    std::mt19937 random(7338);
    // Staying 5 percent away from the patch borders keeps the radial foot inside the patch, so the
    // closed-form distance holds.
    std::uniform_real_distribution<double> unit(0.05, 0.95), distance(10.0, 100.0);
    for (std::uint64_t bit : {153u, 2548u, 4943u, 7338u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        const KvgBSplineSurface& patch = As<KvgBSplineSurface>(read);
        const KvgBox2d& domain = patch.GetParam2d().GetDomain();
        KvgProjectPointOnBSurface* tree = nullptr;
        ASSERT_EQ(patch.GetProjectionTree(tree), 0u);
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < 50; ++i) {
            SCOPED_TRACE(i);
            KvgVector3d on;
            ASSERT_EQ(patch.Evaluate(domain.Interpolate(unit(random), unit(random)), on), 0u);
            const double d = distance(random);
            // Moves the surface point along its own ray to length d, so the point it came from
            // remains the nearest one.
            const KvgVector3d point = on * (d / on.Length());
            KvgArrayOfSurfaceProjection results;
            ASSERT_EQ(tree->FindNearestPoints(point, 1e-8, nullptr, nullptr, nullptr, results), 0u);
            ASSERT_GT(results.GetCount(), 0u);
            // Nothing is assumed about the order of the results, so the smallest distance is
            // searched for.
            double nearest = results[0].distance;
            for (const KvgSurfaceProjection& r : results)
                nearest = std::min(nearest, r.distance);
            // The tolerance is relative to the gap, not to the radius. At d = 20 the gap is 35.7
            // and the tolerance 3.6e-8, and it tightens as the point nears the sphere.
            EXPECT_NEAR(nearest, std::abs(d - kRadius), 1e-9 * std::abs(d - kRadius));
        }
    }
}

TEST(GeometryCorpusChecks, RationalSurfaceTreeFindsTheLibrarysNearestPoint) {
    // Points off the rational surface along its normal: the tree's nearest distance is at most the offset and
    // never above Open CASCADE's on the same library surface (it may find a border minimum the library misses).
    Caches caches;
    GeometrySection section("asy_nurbs_surface.prc");
    ASSERT_TRUE(section.Loaded());
    const KvHandleT<KvgGeometry> read = section.ReadAt(156, true);
    const KvgBSplineSurface& surface = As<KvgBSplineSurface>(read);
    const KvgBox2d& domain = surface.GetParam2d().GetDomain();
    KvgProjectPointOnBSurface* tree = nullptr;
    ASSERT_EQ(surface.GetProjectionTree(tree), 0u);
    ASSERT_NE(tree, nullptr);
    // The oracle searches the very surface the tree works on, so a difference between them comes
    // from the search and not from a conversion.
    const Handle(Geom_BSplineSurface) library(tree->GetSurface());
    std::mt19937 random(156);
    std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-5.0, 5.0);
    int agreeing = 0;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const KvgVector2d uv = domain.Interpolate(unit(random), unit(random));
        KvgVector3d on, normal;
        ASSERT_EQ(surface.Evaluate(uv, on), 0u);
        // A point whose normal cannot be evaluated offers no direction to move in and is passed
        // over. It then counts as not agreeing in the final tally.
        if (surface.EvaluateNormal(uv, 0.0, false, normal) != 0)
            continue;
        const double h = offset(random);
        const KvgVector3d point = on + normal * h;
        KvgArrayOfSurfaceProjection results;
        ASSERT_EQ(tree->FindNearestPoints(point, 1e-8, nullptr, nullptr, nullptr, results), 0u);
        ASSERT_GT(results.GetCount(), 0u);
        double nearest = results[0].distance;
        for (const KvgSurfaceProjection& r : results)
            nearest = std::min(nearest, r.distance);
        // The starting point is itself on the surface at distance |h|, so a larger answer would
        // have missed it. The added 1e-12 keeps the bound usable when h is almost 0.
        EXPECT_LE(nearest, std::abs(h) * (1 + 1e-9) + 1e-12);
        GeomAPI_ProjectPointOnSurf oracle(gp_Pnt(point.x, point.y, point.z), library);
        // The library may find no foot at all, and then LowerDistance has no value to give.
        if (oracle.NbPoints() == 0)
            continue;
        const double theirs = oracle.LowerDistance();
        EXPECT_LE(nearest, theirs * (1 + 1e-9) + 1e-12);
        agreeing += std::abs(nearest - theirs) <= 1e-9 * std::max(1.0, theirs);
    }
    // The upper bounds above would also accept distances that are too small. Requiring more than
    // 80 of the 100 rounds to match the library closes that gap, while leaving room for border
    // minima and skipped points.
    EXPECT_GT(agreeing, 80);
}

TEST(GeometryCorpusChecks, CubeFacesAreClampedLinearPatchesOnTheSixSides) {
    GeometrySection section("asy_cube_tessellated.prc");
    ASSERT_TRUE(section.Loaded());
    const double lo[3] = {115.262007196, -1.876180424, -1.876180424};
    const double hi[3] = {175.707281429, 58.56909381, 58.56909381};
    // Counts faces by axis and by side, with index 0 for the low bound and 1 for the high one.
    int sides[3][2] = {};
    for (std::uint64_t bit : {156u, 1223u, 2290u, 3357u, 4424u, 5491u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        const KvgBSplineSurface& face = As<KvgBSplineSurface>(read);
        const KvgBox2d& domain = face.GetParam2d().GetDomain();
        EXPECT_EQ(domain.uMin, 3.0);
        EXPECT_EQ(domain.uMax, 4.0);
        EXPECT_EQ(domain.vMin, 3.0);
        EXPECT_EQ(domain.vMax, 4.0);
        // Bit 0 of the index picks u and bit 1 picks v, each 3 or 4, so corner 2 is at (3, 4).
        KvgVector3d corner[4];
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(face.Evaluate(KvgVector2d{3.0 + (c & 1), 3.0 + (c >> 1)}, corner[c]), 0u);
        // Each corner is a cube corner; the four share one coordinate at one bound.
        for (const KvgVector3d& p : corner)
            for (int axis = 0; axis < 3; ++axis) {
                const double x = (&p.x)[axis];
                EXPECT_TRUE(std::fabs(x - lo[axis]) < 1e-8 || std::fabs(x - hi[axis]) < 1e-8) << x;
            }
        int fixed = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double x = (&corner[0].x)[axis];
            bool same = true;
            for (const KvgVector3d& p : corner)
                same = same && (&p.x)[axis] == x;
            if (same) {
                ++fixed;
                // The comparison serves as the second index: false counts a face on the low side,
                // true one on the high side.
                ++sides[axis][std::fabs(x - hi[axis]) < 1e-8];
            }
        }
        // A face square to an axis keeps exactly one coordinate constant. None would mean a tilted
        // face, and two a face collapsed to an edge.
        EXPECT_EQ(fixed, 1);
    }
    // Six faces with one on each side make a closed cube. Two faces on the same side would leave
    // another side at 0.
    for (auto& axis : sides)
        EXPECT_TRUE(axis[0] == 1 && axis[1] == 1);
}

TEST(GeometryCorpusChecks, BicubicPatchesAllBuildOnTheirKnots) {
    GeometrySection section("asy_patches_exact.prc");
    ASSERT_TRUE(section.Loaded());
    // Bit positions of the 64 surface records. The records differ in length, the first two taking
    // 3397 and 2908 bits, so the positions cannot be computed from a fixed step.
    const std::uint64_t bits[] = {
        156,    3553,   6461,   9387,   12784,  15710,  18371,  21279,  24715,  28127,  31539,  34980,  37903,
        41339,  44778,  47943,  51131,  54286,  57214,  60650,  64095,  67533,  71000,  74150,  77617,  80805,
        84250,  87717,  90882,  93795,  97231,  100675, 104138, 107605, 111041, 114474, 117666, 121083, 124546,
        127991, 131436, 134904, 138311, 141774, 145215, 148660, 152098, 155568, 158970, 162415, 165832, 169268,
        172712, 176182, 179620, 183032, 186444, 189888, 193332, 196781, 200249, 203636, 207104, 210548};
    for (std::uint64_t bit : bits) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        const KvgBSplineSurface& patch = As<KvgBSplineSurface>(read);
        EXPECT_EQ(patch.GetDegree(true), 3u);
        EXPECT_EQ(patch.GetDegree(false), 3u);
        const KvgBox2d& domain = patch.GetParam2d().GetDomain();
        // All four bounds are whole numbers that a double holds exactly, so no tolerance is
        // needed.
        EXPECT_TRUE(domain.uMin == 1.0 && domain.uMax == 2.0 && domain.vMin == 1.0 && domain.vMax == 2.0);
    }
}

// The rim and centre circles converted to polynomial arcs: degree 9 over the circle's range, within 1e-7 r of the
// circle on 10,000 samples; the radius-0 centre gives 19 poles at the centre, error 0.
void ExpectDegreeNineArcs(const KvgCircle& rim, const KvgCircle& centre, const KvgVector3d& origin) {
    KvgBSplineOptions polynomial;
    polynomial.failInsteadOfApproximating = 1;
    // Degree 3 is the starting request and 9 the limit. The result below must come back at degree
    // 9, so the converter has to be free to raise the degree.
    polynomial.degree = 3;
    polynomial.maxDegree = 9;
    polynomial.tolerance = 1e-3;
    for (const KvgCircle* circle : {&rim, &centre}) {
        const double r = circle->GetRadius();
        SCOPED_TRACE(r);
        KvgCurve* made = nullptr;
        double error = -1.0;
        ASSERT_EQ(circle->ConvertToBSpline(nullptr, polynomial, nullptr, &made, &error), 0u);
        // Takes over the new curve before the first assertion that could leave the function, so
        // the curve is released on each path.
        const KvHandleT<KvgCurve> owned(made);
        ASSERT_TRUE(made && made->IsKindOf(KvgBSplineCurve::kClassId));
        const auto& arc = static_cast<const KvgBSplineCurve&>(*made);
        EXPECT_EQ(arc.GetDegree(), 9u);
        KvgArrayOfVector3d poles;
        ASSERT_EQ(arc.GetPoles(poles), 0u);
        // 19 is 2 * 9 + 1, the pole count of two degree-9 pieces that share the pole where they
        // meet.
        EXPECT_EQ(poles.GetCount(), 19u);
        KvgInterval own, range;
        ASSERT_EQ(circle->GetRange(own), 0u);
        ASSERT_EQ(arc.GetRange(range), 0u);
        EXPECT_NEAR(range.min, own.min, 1e-12);
        EXPECT_NEAR(range.max, own.max, 1e-12);
        // A circle of radius 0 has no plane: both points sampled below would equal the origin and
        // their cross product could not be normalised. It is therefore checked by its poles and
        // left out of the rest.
        if (r == 0.0) {
            EXPECT_EQ(error, 0.0);
            for (const KvgVector3d& pole : poles)
                ExpectNear(pole, origin, 1e-12);
            continue;
        }
        // The converter's own error figure is allowed twice the deviation measured below, so it
        // may be a cautious estimate.
        EXPECT_LE(error, 2e-7 * r);
        // The circle's plane from two of its points a quarter turn apart.
        KvgVector3d a, b;
        ASSERT_EQ(circle->Evaluate(own.min, 1e-12, false, a), 0u);
        // A quarter turn makes the two radii perpendicular. Half a turn would make them opposite,
        // and the cross product would vanish.
        ASSERT_EQ(circle->Evaluate(own.min + 0.25 * (own.max - own.min), 1e-12, false, b), 0u);
        KvgVector3d normal = (a - origin).Cross(b - origin);
        ASSERT_TRUE(normal.Normalize());
        double worst = 0.0;
        for (int i = 0; i <= 10000; ++i) {
            KvgVector3d p;
            ASSERT_EQ(arc.Evaluate(range.min + (range.max - range.min) * i / 10000.0, 1e-12, false, p), 0u);
            // Off the circle: the radial gap in the circle's plane and the height above it.
            const KvgVector3d d = p - origin;
            // Splits the offset into a part along the normal and a part in the plane. With r = 1,
            // an in-plane length of 1 + 3e-8 and a height of 4e-8 give a deviation of 5e-8, within
            // the limit of 1e-7.
            const double height = d.Dot(normal);
            worst = std::max(worst, std::hypot((d - normal * height).Length() - r, height));
        }
        EXPECT_LE(worst, 1e-7 * r);
    }
}

TEST(GeometryCorpusChecks, RuledDisksCloseOnAZeroRadiusCircle) {
    struct Row {
        const char* file;
        std::uint64_t bit;
        double radius;
    } rows[] = {
        {"asy_cylinder_disk.prc", 313, 1.0},
        {"asy_groups_nested.prc", 316, 1.0},
        {"prclib_analytic_surfaces.prc", 1795, 0.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        GeometrySection section(row.file);
        ASSERT_TRUE(section.Loaded());
        section.SkipTo(row.bit);
        section.context.GetContextHelper().BeginContextSerialData();
        const KvHandleT<KvgGeometry> read = section.ReadAt(row.bit, true);
        const KvgRuledSurface& ruled = As<KvgRuledSurface>(read);
        // Both circles are borrowed from the ruled surface, which the handle above keeps alive for
        // the whole round.
        const KvgCircle& rim = As<KvgCircle>(ruled.firstCurve.object);
        const KvgCircle& centre = As<KvgCircle>(ruled.secondCurve.object);
        EXPECT_EQ(rim.GetRadius(), row.radius);
        EXPECT_EQ(centre.GetRadius(), 0.0);
        for (const KvgCircle* circle : {&rim, &centre}) {
            const KvgParam1d* mapping = circle->GetParam1d();
            ASSERT_NE(mapping, nullptr);
            EXPECT_TRUE(mapping->IsKindOf(14414));
            // Factor 1 and offset 0 leave the parameter unchanged, so it is the angle itself, from
            // 0 to 2 pi. The seam check below relies on this.
            EXPECT_EQ(mapping->GetA(), 1.0);
            EXPECT_EQ(mapping->GetB(), 0.0);
            EXPECT_EQ(mapping->GetInterval().min, 0.0);
            EXPECT_NEAR(mapping->GetInterval().max, 2 * M_PI, 1e-15);
        }
        const KvgVector3d origin = centre.HasTransform() ? centre.GetTransform().GetOrigin() : KvgVector3d{};
        std::mt19937 random(static_cast<unsigned>(row.bit));
        std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
        for (int i = 0; i < 20; ++i) {
            const KvgVector3d point{coordinate(random), coordinate(random), coordinate(random)};
            KvgArrayOfCurveProjection list;
            // Each parameter of a zero-radius circle gives the same point, so the distance cannot
            // single one out. The projection must settle on the seam, whatever the point.
            ASSERT_EQ(centre.ProjectPointAll(nullptr, point, false, nullptr, 1e-9, false, list), 0u);
            ASSERT_GE(list.GetCount(), 1u);
            // The seam solution comes at both ends of the period.
            for (const KvgCurveProjection& record : list) {
                // Doubles near 6.28 lie about 8.9e-16 apart, so a tolerance of 1e-15 accepts 2 pi
                // and its direct neighbours and nothing else.
                EXPECT_TRUE(record.parameter == 0.0 || std::fabs(record.parameter - 2 * M_PI) < 1e-15)
                    << record.parameter;
                ExpectNear(record.point, origin, 1e-12);
            }
        }
        // Just the tolerance is set here, so this converts with default options. Degree and pole
        // count are left open, and the one demand is that all poles sit on the centre.
        KvgBSplineOptions options;
        options.tolerance = 1e-6;
        KvgCurve* converted = nullptr;
        double deviation = -1.0;
        ASSERT_EQ(centre.ConvertToBSpline(nullptr, options, nullptr, &converted, &deviation), 0u);
        ASSERT_NE(converted, nullptr);
        const KvHandleT<KvgCurve> owned(converted);
        ASSERT_TRUE(converted->IsKindOf(KvgBSplineCurve::kClassId));
        KvgArrayOfVector3d poles;
        ASSERT_EQ(static_cast<const KvgBSplineCurve&>(*converted).GetPoles(poles), 0u);
        ASSERT_GT(poles.GetCount(), 0u);
        for (const KvgVector3d& pole : poles)
            ExpectNear(pole, origin, 1e-12);
        ExpectDegreeNineArcs(rim, centre, origin);
    }
}

// A math function record written by the test writer, read through the file's reading context.
struct MathRow {
    const char* name;
    // The family tells the reader which kind of function to expect, and the check casts the result
    // to that kind without testing it. The two must therefore agree in each row.
    std::uint32_t family;
    std::function<void(PrcTestWriter&)> write;
    std::function<void(const KvgCountedObjectWithType&)> check;
};

// Coefficients go from the constant term upwards, after their count. {1, 2, 3} at x = 2 is 1 + 2 *
// 2 + 3 * 4 = 17.
void WritePolynomial(PrcTestWriter& w, std::initializer_list<double> c) {
    w.WriteUnsignedInteger(902);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(c.size()));
    for (double x : c)
        w.WriteDouble(x);
}

// The matrix is stored column by column, followed by the translation. With the m and t of the test
// below, (0, 1, 0) selects the second column (-1, 0, 0), and adding (1, 2, 3) gives (0, 2, 3). Row
// order would give (2, 2, 3).
void WriteLinearTransform(PrcTestWriter& w, const double m[9], const double t[3]) {
    w.WriteUnsignedInteger(911);
    for (int i = 0; i < 9; ++i)
        w.WriteDouble(m[i]);
    for (int i = 0; i < 3; ++i)
        w.WriteDouble(t[i]);
}

// Builds a check for one-variable functions, so it belongs with rows of the 1d family. The numbers
// are captured by value because the check runs after this call has returned.
std::function<void(const KvgCountedObjectWithType&)> ValueAt(double x, double y) {
    return [x, y](const KvgCountedObjectWithType& f) {
        double value = 0.0;
        ASSERT_EQ(static_cast<const KvgMathFunction1d&>(f).Evaluate(x, value), 0u);
        EXPECT_NEAR(value, y, 1e-12);
    };
}

// The counterpart for functions from points to points, for rows of the 3d family.
std::function<void(const KvgCountedObjectWithType&)> ImageOf(KvgVector3d x, KvgVector3d y) {
    return [x, y](const KvgCountedObjectWithType& f) {
        KvgVector3d image;
        ASSERT_EQ(static_cast<const KvgMathFunction3d&>(f).Evaluate(x, image), 0u);
        ExpectNear(image, y, 1e-12);
    };
}

TEST(GeometryCorpusChecks, MathFunctionsAndLawsReadThroughTheFileContext) {
    // These arrays are static so that the lambdas in the table can use them without capturing
    // anything.
    static const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    static const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const double t[3] = {1, 2, 3};
    static const double zero[3] = {0, 0, 0};
    const MathRow rows[] = {
        {"polynomial", kKvgMathFunction1dFamily,
         [](PrcTestWriter& w) {
             WritePolynomial(w, {1, 2, 3});
         },
         ValueAt(2.0, 17.0)},
        {"trigonometric", kKvgMathFunction1dFamily,
         [](PrcTestWriter& w) {
             // The expected -1 is 2 * cos(pi) + 1; a sine in its place would give 1.
             w.WriteUnsignedInteger(903);
             for (double v : {2.0, 0.0, 1.0, 1.0})
                 w.WriteDouble(v);
         },
         ValueAt(M_PI, -1.0)},
        {"fraction", kKvgMathFunction1dFamily,
         [](PrcTestWriter& w) {
             // The numerator comes first: x / (1 + x^2) at 2 is 2 / 5 = 0.4. Swapped, it would be
             // 2.5.
             w.WriteUnsignedInteger(904);
             WritePolynomial(w, {0, 1});
             WritePolynomial(w, {1, 0, 1});
         },
         ValueAt(2.0, 0.4)},
        {"arc tangent of a cosine", kKvgMathFunction1dFamily,
         [](PrcTestWriter& w) {
             // At 0 the cosine is 1, and the arc tangent of 1 is pi/4.
             w.WriteUnsignedInteger(905);
             for (double v : {1.0, 1.0, 1.0, 0.0, 7.0}) // the fifth takes no part
                 w.WriteDouble(v);
         },
         ValueAt(0.0, M_PI / 4)},
        // As a file holds it: one coefficient per function, no constant term.
        {"combination", kKvgMathFunction1dFamily,
         [](PrcTestWriter& w) {
             // After the count, each coefficient stands directly before its function. Here that is
             // 2 * x + 3 * 1, which is 13 at x = 5.
             w.WriteUnsignedInteger(906);
             w.WriteUnsignedInteger(2);
             w.WriteDouble(2.0);
             WritePolynomial(w, {0, 1});
             w.WriteDouble(3.0);
             WritePolynomial(w, {1});
         },
         ValueAt(5.0, 13.0)},
        {"linear transform", kKvgMathFunction3dFamily, [](PrcTestWriter& w) { WriteLinearTransform(w, m, t); },
         ImageOf({0, 1, 0}, {0, 2, 3})},
        {"non-linear transform", kKvgMathFunction3dFamily,
         [](PrcTestWriter& w) {
             // Both linear transforms are the identity, so the image shows the non-linear part
             // alone. It takes radius, angle and height to (r cos a, r sin a, z): radius 2 at pi/2
             // and height 5 lands on (0, 2, 5).
             w.WriteUnsignedInteger(912);
             WriteLinearTransform(w, id, zero);
             WriteLinearTransform(w, id, zero);
             w.WriteDouble(1.0);
             w.WriteDouble(0.0);
             for (int i = 0; i < 3; ++i)
                 w.WriteInteger(0);
         },
         ImageOf({2, M_PI / 2, 5}, {0, 2, 5})},
    };
    for (const MathRow& row : rows) {
        SCOPED_TRACE(row.name);
        PrcTestWriter w;
        row.write(w);
        w.WriteUnsignedInteger(77); // what follows the record
        HeadReader in(w, 8137);
        KvgCountedObjectWithType* out = nullptr;
        ASSERT_TRUE(ReadMathFunction(in.reader, row.family, out));
        ASSERT_NE(out, nullptr);
        const std::unique_ptr<KvgCountedObjectWithType> owned(out);
        // An assertion that fails inside the check leaves just the check, so the test for the
        // trailing word still runs.
        row.check(*out);
        std::uint32_t next = 0;
        ASSERT_TRUE(in.reader.ReadUnsignedInteger(next));
        // Finding 77 shows that the record was read to its exact end, nested functions included.
        EXPECT_EQ(next, 77u);
    }

    // A law entity: its text, empty curve and surface tables.
    PrcTestWriter w;
    w.WriteUnsignedInteger(920);
    w.WriteString("2*SIN(0.5)+1");
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    HeadReader in(w, 8137);
    KvgLawHandle law;
    ASSERT_TRUE(ReadLaw(in.reader, law, nullptr));
    ASSERT_TRUE(law);
    double value = 0.0;
    // The text names no variable, so an empty list of laws is enough. The sine takes radians: 2 *
    // sin(0.5) + 1 is about 1.9589, while degrees would give about 1.0175.
    ASSERT_EQ(law->EvaluateInto(KvgLawList{}, &value), 0u);
    EXPECT_NEAR(value, 2 * std::sin(0.5) + 1, 1e-15);
}

} // namespace
