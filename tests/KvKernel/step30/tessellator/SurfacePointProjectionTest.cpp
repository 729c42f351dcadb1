/*
 * Tests ProjectPointOnSurfaceUV from two sides. A sphere, a cylinder and the corpus B-spline
 * patches are built both as kernel surfaces and as Open CASCADE surfaces, and the distance at the
 * first returned (u,v) is compared with the library's lowest distance. A scripted surface then
 * replaces the geometry with fixed answers, which exposes the choice between a solution refined
 * from a start and the list of solutions. That part also counts the all-solutions queries and
 * records the tolerances it is handed.
 */
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// One shape in both forms. The kernel pointer is borrowed, so that surface must outlive this
// record; the library handle shares ownership of its surface.
struct OracleSurface {
    std::string name;
    const KvgSurface* kernel;
    Handle(Geom_Surface) library;
    // Scales the checks to the shape: the offsets off the surface (0.02), the query tolerance
    // (1e-11) and the comparison (1e-9) are multiplied by it.
    double size;
};

// The box confines the search to the kernel's domain. LowerDistance needs at least one foot;
// without one, HUGE_VAL makes the later comparison fail rather than pass unnoticed.
double LibraryLowestDistance(const OracleSurface& s, const KvgBox2d& box, const KvgVector3d& p) {
    GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), s.library, box.uMin, box.uMax, box.vMin, box.vMax);
    return projector.NbPoints() > 0 ? projector.LowerDistance() : HUGE_VAL;
}

// Distances are compared, not parameters, because a pole has the same position for any u. EXPECT
// is used since ASSERT cannot return from a function with a value.
double DistanceAt(const KvgSurface& surface, const KvgVector2d& uv, const KvgVector3d& p) {
    KvgVector3d q;
    EXPECT_EQ(surface.Evaluate(uv, q), kKvOk);
    return (q - p).Length();
}

// Seeded points on the surface and off it along the normal; the first (u,v), with and without a start, lies as
// near as the library's nearest foot. A surface without an all-solutions query (22) would be checked with a start
// only; every surface of the table has one, which the check asserts.
void CheckAgainstLibrary(const OracleSurface& s, unsigned seed, std::vector<KvgVector3d> extraPoints) {
    KvgBox2d box;
    ASSERT_EQ(s.kernel->GetDomain(box), kKvOk);
    std::mt19937 rng(seed);
    // Samples keep a tenth of the range clear of the borders, so the start, shifted by a hundredth
    // of it, stays inside the domain.
    std::uniform_real_distribution<double> unit(0.1, 0.9);
    std::vector<std::pair<KvgVector3d, KvgVector2d>> points;
    for (int i = 0; i < 30; ++i) {
        const KvgVector2d uv = box.Interpolate(unit(rng), unit(rng));
        KvgVector3d p;
        KvgVector3d normal;
        ASSERT_EQ(s.kernel->Evaluate(uv, p), kKvOk);
        ASSERT_EQ(s.kernel->EvaluateNormal(uv, 1e-9, false, normal), kKvOk);
        // The factor runs -1, 0, 1, giving ten points on either side and ten on the surface; for
        // size 2 the offsets are -0.04, 0 and 0.04.
        const double offset = (i % 3 - 1) * 0.02 * s.size;
        points.push_back({p + offset * normal, uv});
    }
    // These points have no known parameters, so their start comes from the middle of the domain.
    // For a pole of the sphere that is about (3.20, -0.03), a quarter turn away.
    for (const KvgVector3d& p : extraPoints)
        points.push_back({p, box.Interpolate(0.5, 0.5)});

    const double tolerance = 1e-11 * s.size;
    KvgArrayOfSurfaceProjection probe;
    // Just the status matters here; the projections in probe are not looked at.
    const bool allBuilt =
        s.kernel->ProjectPointAll(points[0].first, true, nullptr, tolerance, false, probe) != kKvUndefinedFct;
    EXPECT_TRUE(allBuilt) << "no all-solutions projection";
    for (const auto& [p, uv] : points) {
        const double expected = LibraryLowestDistance(s, box, p);
        const KvgVector2d start{uv.x + 0.01 * (box.uMax - box.uMin), uv.y - 0.01 * (box.vMax - box.vMin)};
        // The cast gives both list elements one type, which the braced list needs.
        for (const KvgVector2d* from : {static_cast<const KvgVector2d*>(nullptr), &start}) {
            if (!from && !allBuilt)
                continue;
            KvgArrayOfVector2d result;
            ASSERT_EQ(ProjectPointOnSurfaceUV(*s.kernel, p, tolerance, from, result, 0), 0) << s.name;
            ASSERT_FALSE(result.IsEmpty());
            // The allowance is a hundred times the tolerance given to the query.
            EXPECT_NEAR(DistanceAt(*s.kernel, result[0], p), expected, 1e-9 * s.size)
                << s.name << (from ? " with a start" : "") << " at " << p.x << " " << p.y << " " << p.z;
        }
    }
}

} // namespace

TEST(SurfacePointProjection, SphereAndCylinderAgreeWithTheLibrary) {
    // The unit sphere of asy_sphere_analytic.prc: u over [0, 2 pi], v over [-pi/2, pi/2].
    const KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    // The default gp_Ax3 has its origin at zero and its axes along X, Y and Z, matching the kernel
    // sphere.
    const OracleSurface s{"sphere", &sphere, new Geom_SphericalSurface(gp_Ax3(), 1.0), 2.0};
    // The poles (any u) and a point beyond one.
    CheckAgainstLibrary(s, 11, {KvgVector3d{0, 0, 1}, KvgVector3d{0, 0, -1}, KvgVector3d{0, 0, 1.3}});

    KvgCylinder cylinder(KvgAxis2Placement(), 2.0);
    // The library cylinder is unbounded along its axis; its height limits come from this domain,
    // through the box passed to the projector.
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0, 0, 2 * kPi, 3)), kKvOk);
    const OracleSurface c{"cylinder", &cylinder, new Geom_CylindricalSurface(gp_Ax3(), 2.0), 4.0};
    CheckAgainstLibrary(c, 12, {});
}

TEST(SurfacePointProjection, BicubicPatchesAgreeWithTheLibrary) {
    // The bicubic patches of asy_patches_exact.prc.
    const std::vector<BSplineSurfaceDefinition> patches = LoadCorpusSurfaces("asy_patches_exact.surfaces");
    // A short or empty corpus would otherwise let the loop pass with little or nothing checked.
    ASSERT_EQ(patches.size(), 64u);
    CreateProjectionCaches();
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const BSplineSurfaceDefinition& d = patches[i];
        KvgBSplineSurface* made = nullptr;
        ASSERT_EQ(KvgBSplineSurface::Create(ToKernelArray(d.poles), nullptr, ToKernelArray(d.uKnots),
                                            ToKernelArray(d.vKnots), ToKernelArray(d.uMults), ToKernelArray(d.vMults),
                                            d.uDegree, d.vDegree, nullptr, nullptr, &made),
                  kKvOk);
        // Must live until the check ends, as the oracle record holds a plain pointer to the patch.
        const KvHandleT<KvgBSplineSurface> patch(made);
        KvBoundingBox box;
        for (std::size_t k = 0; k < d.poles.size(); ++k)
            box.AddPoint(d.poles[k], k > 0);
        const OracleSurface s{"patch " + std::to_string(i), patch.Get(), MakeLibrarySurface(d),
                              (box.max - box.min).Length()};
        // Seeds 100 to 163 give each patch its own repeatable points.
        CheckAgainstLibrary(s, 100 + static_cast<unsigned>(i), {});
    }
}

namespace {

// A surface whose projections are scripted: the solutions of the all-solutions query, the refined solution (one
// answer per call, the last repeated) and the singular answer.
class ScriptedSurface : public KvgSurface {
public:
    struct Refined {
        bool found;
        double distance;
        KvgVector2d uv;
    };

    KvStatus ProjectPointAll(const KvgVector3d&, bool, const double*, double, bool,
                             KvgArrayOfSurfaceProjection& projections, const double*) const override {
        ++allCalls;
        // Drops entries of an earlier call. With an empty script the query still succeeds, with no
        // solutions.
        projections.Reset();
        for (const KvgVector2d& uv : all) {
            KvgSurfaceProjection p;
            p.u = uv.x;
            p.v = uv.y;
            projections.Append(p);
        }
        return kKvOk;
    }
    KvStatus ProjectPoint(const KvgBox2d&, const KvgVector3d&, const KvgVector2d&, double tolerance, bool, bool,
                          bool& found, KvgSurfaceProjection& projection, bool) const override {
        // The number of recorded tolerances is the call index, so it must be read before the push
        // below. Two answers serve calls 0, 1, 2 as entries 0, 1, 1. The script must not be empty,
        // or size() - 1 wraps round.
        const Refined& r = refined[std::min(tolerances.size(), refined.size() - 1)];
        tolerances.push_back(tolerance);
        // A miss is told by this flag alone; the status stays kKvOk.
        found = r.found;
        projection.distance = r.distance;
        projection.u = r.uv.x;
        projection.v = r.uv.y;
        return kKvOk;
    }
    KvStatus GetSingularity(const KvgVector2d&, double, bool& uDirection, bool& found) const override {
        uDirection = true;
        found = singular;
        return kKvOk;
    }
    KvStatus GetDomain(KvgBox2d& domain) const override {
        domain = KvgBox2d(0, 0, 10, 10);
        return kKvOk;
    }

    std::vector<KvgVector2d> all;
    std::vector<Refined> refined{{false, 0.0, {}}};
    bool singular = false;
    mutable int allCalls = 0;
    // Mutable, like allCalls, because the overridden queries are const.
    mutable std::vector<double> tolerances;
};

} // namespace

TEST(SurfacePointProjection, PreferenceAndFallbackCases) {
    const double tol = 1e-6;
    const KvgVector3d p{1, 2, 3};
    // Lies 0.1 from (3,3) and about 2.76 from (1,1), so sorting by nearness reverses the scripted
    // order and shows in the result.
    const KvgVector2d start{2.9, 3.0};
    struct Case {
        const char* name;
        std::vector<ScriptedSurface::Refined> refined;
        bool singular;
        bool withStart;
        int status;
        std::vector<KvgVector2d> expected;
        int allCalls;
    } cases[] = {
        {"all solutions, in the order found", {{false, 0, {}}}, false, false, 0, {{1, 1}, {3, 3}}, 1},
        {"refinement fails twice: all, nearest to the start first",
         {{false, 0, {}}},
         false,
         true,
         0,
         {{3, 3}, {1, 1}},
         1},
        {"5 x tolerance off, regular: the refined solution", {{true, 5 * tol, {4, 4}}}, false, true, 0, {{4, 4}}, 0},
        {"5 x tolerance off at a singularity: all solutions",
         {{true, 5 * tol, {4, 4}}},
         true,
         true,
         0,
         {{3, 3}, {1, 1}},
         1},
        {"within the tolerance at a singularity: the refined solution",
         {{true, 0.5 * tol, {4, 4}}},
         true,
         true,
         0,
         {{4, 4}},
         0},
        {"beyond 10 x tolerance: all solutions", {{true, 20 * tol, {4, 4}}}, false, true, 0, {{3, 3}, {1, 1}}, 1},
        {"found by the widened retry", {{false, 0, {}}, {true, 8 * tol, {5, 5}}}, false, true, 0, {{5, 5}}, 0},
        {"the widened retry too far: all solutions",
         {{false, 0, {}}, {true, 11 * tol, {5, 5}}},
         false,
         true,
         0,
         {{3, 3}, {1, 1}},
         1},
    };
    for (const Case& c : cases) {
        ScriptedSurface surface;
        surface.all = {{1, 1}, {3, 3}};
        surface.refined = c.refined;
        surface.singular = c.singular;
        KvgArrayOfVector2d result;
        // A leftover entry outside the domain: the count check fails unless the call clears the
        // array.
        result.Append({99, 99});
        EXPECT_EQ(ProjectPointOnSurfaceUV(surface, p, tol, c.withStart ? &start : nullptr, result, 0), c.status)
            << c.name;
        ASSERT_EQ(result.GetCount(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(result[static_cast<int>(i)], c.expected[i]) << c.name << " " << i;
        EXPECT_EQ(surface.allCalls, c.allCalls) << c.name;
        // Reached when a second refinement took place. The case expecting (5,5) proves that the
        // retry happens, as that answer is scripted second.
        if (surface.tolerances.size() > 1) {
            EXPECT_EQ(surface.tolerances[1], 10 * tol) << c.name;
        }
    }

    // A point that nothing reaches: -1 and an empty result, with and without a start.
    ScriptedSurface nowhere;
    // The default script misses on each refinement and lists no solutions, so both routes end with
    // nothing.
    for (const KvgVector2d* from : {static_cast<const KvgVector2d*>(nullptr), &start}) {
        KvgArrayOfVector2d result;
        result.Append({99, 99});
        EXPECT_EQ(ProjectPointOnSurfaceUV(nowhere, p, tol, from, result, 0), -1);
        EXPECT_TRUE(result.IsEmpty());
    }
}
