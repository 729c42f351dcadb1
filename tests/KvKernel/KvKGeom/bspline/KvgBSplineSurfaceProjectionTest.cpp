// The B-spline surface's refined point projection and its domain extension.
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"

#include "support/BSplineTestSupport.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Each test starts with freshly created projection caches and drops them afterwards, so a cache
// index checked in one test cannot come from a tree left by another. The surfaces are locals of
// the test bodies, so they are destroyed before TearDown removes the caches.
class BSplineSurfaceProjection : public testing::Test {
protected:
    void SetUp() override { CreateProjectionCaches(); }
    void TearDown() override { DestroyProjectionCaches(); }
};

// Takes ownership of the raw pointer from CreateKernelSurface. A null is recorded as a failure
// here and still handed back.
std::unique_ptr<KvgBSplineSurface> Make(const BSplineSurfaceDefinition& d) {
    std::unique_ptr<KvgBSplineSurface> made(CreateKernelSurface(d));
    EXPECT_NE(made, nullptr);
    return made;
}

// A bicubic over [0, 1]^2 with a gentle random height.
BSplineSurfaceDefinition Bicubic(unsigned seed) {
    // A fixed seed gives the same generator sequence on each run, and callers pass different seeds
    // to get different patches.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> h(-0.3, 0.3);
    BSplineSurfaceDefinition d;
    d.uDegree = d.vDegree = 3;
    d.uKnots = d.vKnots = {0.0, 1.0};
    // End multiplicity 4 at degree 3 clamps the patch and needs 8 - 3 - 1 = 4 poles per direction.
    // They are pushed u row by u row, so pole (i, j) sits at index 4 * i + j. The even spacing i /
    // 3 and j / 3 makes x = u and y = v, and only the height varies.
    d.uMults = d.vMults = {4, 4};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d.poles.push_back(KvgVector3d{i / 3.0, j / 3.0, h(random)});
    return d;
}

// Order 0 writes a single vector, so the address of one point is enough as the output table. The
// extend argument is true, so a parameter outside the domain is evaluated on the extension.
KvgVector3d At(const KvgSurface& s, double u, double v) {
    KvgVector3d p;
    EXPECT_EQ(s.EvaluateDerivatives(KvgVector2d{u, v}, 0, 1e-12, true, &p, true, true), kKvOk);
    return p;
}

KvgVector3d Normal(const KvgSurface& s, double u, double v, bool uSide) {
    // At order 1 the table is 2 by 2: d[0] is the point, d[1] the v derivative and d[2] the u
    // derivative. The cross product is therefore Su x Sv. The uSide argument chooses which side of
    // a u knot supplies the derivatives, which matters at a crease.
    KvgVector3d d[4];
    EXPECT_EQ(s.EvaluateDerivatives(KvgVector2d{u, v}, 1, 1e-12, true, d, uSide, true), kKvOk);
    KvgVector3d n = d[2].Cross(d[1]);
    EXPECT_TRUE(n.Normalize());
    return n;
}

// Each query point is made by stepping off the surface along its normal. The kernel's best
// distance is then compared with the library's lowest one, and on the sphere also with the closed
// formula. Distances are compared rather than parameters, so the nearest point need not be the
// foot the query was built from.
TEST_F(BSplineSurfaceProjection, TheNearestRefinedPointMatchesOpenCascadeOnCorpusPatches) {
    struct Source {
        const char* table;
        std::size_t patches;
        bool sphere;
    };
    // The second value is an upper limit on the patches taken from a table; a shorter table is
    // used whole.
    const Source sources[] = {{"asy_nurbs_surface.surfaces", 99, false},
                              {"asy_sphere_nurbs.surfaces", 4, true},
                              {"asy_patches_exact.surfaces", 3, false}};
    std::mt19937 random(37);
    std::uniform_real_distribution<double> unit(0.1, 0.9);
    std::uniform_real_distribution<double> offset(-1.0, 1.0);
    const double radius = 55.69835407042749;
    int compared = 0;
    for (const Source& source : sources) {
        const std::vector<BSplineSurfaceDefinition> all = LoadCorpusSurfaces(source.table);
        for (std::size_t k = 0; k < all.size() && k < source.patches; ++k) {
            const auto surface = Make(all[k]);
            const Handle(Geom_BSplineSurface) oracle = MakeLibrarySurface(all[k]);
            KvgBox2d d;
            ASSERT_EQ(surface->GetDomain(d), kKvOk);
            for (int n = 0; n < 10; ++n) {
                // The factor from 0.1 to 0.9 keeps the foot a tenth of the range away from the
                // domain's borders, so the query point has a perpendicular foot inside the patch.
                const double u = d.uMin + unit(random) * (d.uMax - d.uMin);
                const double v = d.vMin + unit(random) * (d.vMax - d.vMin);
                const KvgVector3d foot = At(*surface, u, v);
                KvgVector3d normal;
                ASSERT_EQ(surface->EvaluateNormal(KvgVector2d{u, v}, 1e-9, false, normal), kKvOk);
                // The offset scales with the distance between opposite corners. The added 1 keeps
                // it usable where those corners coincide. With corners 9 apart the size is 10 and
                // the point lies at most 0.5 from the foot, on either side.
                const double size = (At(*surface, d.uMax, d.vMax) - At(*surface, d.uMin, d.vMin)).Length() + 1.0;
                const KvgVector3d p = foot + normal * (0.05 * size * offset(random));
                KvgArrayOfSurfaceProjection ours;
                ASSERT_EQ(surface->ProjectPointAll(p, true, nullptr, 1e-9, true, ours), kKvOk);
                ASSERT_FALSE(ours.IsEmpty());
                GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), oracle);
                // The library may find no perpendicular foot. Such a point is left out of the
                // comparison and does not count as compared.
                if (!projector.IsDone() || projector.NbPoints() == 0)
                    continue;
                const double theirs = projector.LowerDistance();
                // The tolerance is absolute for distances below 1 and relative above, so large
                // patches are not held to a tighter bound than their size allows.
                EXPECT_NEAR(ours[0].distance, theirs, 1e-9 * std::max(1.0, theirs)) << source.table << " " << k;
                if (source.sphere) {
                    // The sphere is centred at the origin, so the exact distance is the gap
                    // between the point's length and the radius, whether the point lies inside or
                    // outside.
                    EXPECT_NEAR(ours[0].distance, std::fabs(p.Length() - radius), 1e-9 * radius);
                }
                ++compared;
            }
        }
    }
    // The tables hold 1 and 4 patches and the third is cut at 3, which gives at most 80 points.
    // The floor of 60 stops the test from passing when the library skips most of them.
    EXPECT_GE(compared, 60);
}

TEST_F(BSplineSurfaceProjection, TreeCacheAndRefinementCases) {
    const auto surface = Make(Bicubic(1));
    const KvgVector3d onSurface = At(*surface, 0.4, 0.6);
    KvgArrayOfSurfaceProjection results;
    // The first projection builds the tree, the second keeps its cache entry.
    ASSERT_EQ(surface->ProjectPointAll(onSurface, true, nullptr, 1e-9, true, results), kKvOk);
    // The index is -1 while the surface has no tree, so a non-negative value shows that the
    // projection built one.
    const std::int32_t index = surface->GetProjectionCacheIndex();
    EXPECT_GE(index, 0);
    // A point on the surface: the best candidate passes the normal test and comes back alone.
    ASSERT_EQ(results.GetCount(), 1u);
    EXPECT_LT(results[0].distance, 1e-9);
    ASSERT_EQ(surface->ProjectPointAll(onSurface + KvgVector3d{0, 0, 1}, true, nullptr, 1e-9, true, results), kKvOk);
    // The same index shows that the second projection reused the entry instead of taking a new
    // one.
    EXPECT_EQ(surface->GetProjectionCacheIndex(), index);
    // Restricting releases the tree; the next projection builds a new one.
    ASSERT_EQ(surface->RestrictDomain(KvgBox2d(0.1, 0.1, 0.9, 0.9)), kKvOk);
    EXPECT_EQ(surface->GetProjectionCacheIndex(), -1);
    ASSERT_EQ(surface->ProjectPointAll(onSurface, true, nullptr, 1e-9, true, results), kKvOk);
    EXPECT_GE(surface->GetProjectionCacheIndex(), 0);

    // Nearest only with target distance 0 for a point 1.0 above a plane: the raw candidates come back.
    BSplineSurfaceDefinition flat = Bicubic(2);
    // With all heights zero the patch is the unit square in z = 0. A point (0.5, 0.5, h) then has
    // its nearest point at distance h, which gives the expected 1 and 3 below.
    for (KvgVector3d& pole : flat.poles)
        pole.z = 0.0;
    const auto plane = Make(flat);
    // The target distance is passed by address; the calls without a target pass null.
    const double zero = 0.0;
    ASSERT_EQ(plane->ProjectPointAll(KvgVector3d{0.5, 0.5, 1.0}, true, &zero, 1e-9, true, results), kKvOk);
    ASSERT_FALSE(results.IsEmpty());
    EXPECT_NEAR(results[0].distance, 1.0, 1e-12);
    // A target of 5 with the nearest at 3 and no extension type: every candidate, sorted.
    const double five = 5.0;
    ASSERT_EQ(plane->ProjectPointAll(KvgVector3d{0.5, 0.5, 3.0}, false, &five, 1e-9, true, results), kKvOk);
    ASSERT_FALSE(results.IsEmpty());
    EXPECT_NEAR(results[0].distance, 3.0, 1e-12);
    for (std::uint32_t i = 1; i < results.GetCount(); ++i)
        EXPECT_LE(results[int(i - 1)].distance, results[int(i)].distance);
    // A corrupted cache index: 200 and nothing found.
    plane->SetProjectionCacheIndex(150);
    // The array still holds the candidates of the previous call, so finding it empty shows that a
    // failing projection clears its output.
    EXPECT_EQ(plane->ProjectPointAll(KvgVector3d{0.5, 0.5, 3.0}, true, nullptr, 1e-9, true, results), kKvNullPointer);
    EXPECT_TRUE(results.IsEmpty());
    // Back to the value for no entry, so the surface is not destroyed while still carrying index
    // 150.
    plane->SetProjectionCacheIndex(-1);
}

TEST_F(BSplineSurfaceProjection, DomainExtensionCases) {
    // ExtendDomain takes the type by address, hence named constants. It changes the surface in
    // place, so each block below builds its own.
    const std::uint16_t strip = 4, tangent = 6, rows = 2, none = 0;
    {
        // A box inside the domain changes nothing.
        const auto s = Make(Bicubic(3));
        const KvgVector3d before = At(*s, 0.3, 0.3);
        EXPECT_EQ(s->ExtendDomain(KvgBox2d(0.0, 0.0, 1.0 - 1e-13, 1.0), &strip), kKvOk);
        // Compared exactly, because a box that needs no extension must leave the poles untouched.
        EXPECT_EQ(At(*s, 0.3, 0.3), before);
        // Here the box does reach outside, to u = -1, and type 0 is answered with an error.
        EXPECT_EQ(s->ExtendDomain(KvgBox2d(-1.0, 0.0, 1.0, 1.0), &none), kKvSevere);
    }
    {
        // Type 4 to u in [-0.5, 1]: knots (-0.5, 0, 1) of multiplicities (4, 3, 4), the first row moved along the
        // boundary tangent, C0 at u = 0 with one normal on both sides, the strip on the tangent plane.
        const BSplineSurfaceDefinition d = Bicubic(4);
        const auto s = Make(d);
        // The box takes its bounds in the order uMin, vMin, uMax, vMax, so only the low u side
        // grows.
        const KvgBox2d box(-0.5, 0.0, 1.0, 1.0);
        ASSERT_EQ(s->ExtendDomain(box, &strip), kKvOk);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        ASSERT_EQ(s->GetKnots(true, knots, &mults), kKvOk);
        ASSERT_EQ(knots.GetCount(), 3u);
        EXPECT_EQ(knots[0], -0.5);
        EXPECT_EQ(knots[1], 0.0);
        EXPECT_EQ((std::vector<unsigned>{mults[0], mults[1], mults[2]}), (std::vector<unsigned>{4, 3, 4}));
        KvgArrayOfVector3d poles;
        ASSERT_EQ(s->GetPoles(poles), kKvOk);
        for (int j = 0; j < 4; ++j) {
            // The new first row is the old boundary moved back by 0.5 along Su. At u = 0 the
            // derivative is 3 * (row 1 - row 0), which gives the factor 0.5 * 3 = 1.5. In x, with
            // rows at 0 and 1/3, the new pole lands at -0.5.
            const KvgVector3d expected = d.poles[j] - (d.poles[4 + j] - d.poles[j]) * 1.5;
            EXPECT_LT((poles[j] - expected).Length(), 1e-12) << j;
        }
        for (double v : {0.0, 0.3, 0.7, 1.0}) {
            EXPECT_LT((Normal(*s, 0.0, v, true) - Normal(*s, 0.0, v, false)).Length(), 1e-12) << v;
            // The step from the boundary point into the strip must have no part along this normal.
            // It is checked halfway across the strip and at its far edge.
            const KvgVector3d n = Normal(*s, 0.0, v, true);
            for (double u : {-0.5, -0.25})
                EXPECT_LT(std::fabs((At(*s, u, v) - At(*s, 0.0, v)).Dot(n)), 1e-12) << u << ", " << v;
        }
        // The parameter mapping keeps a domain of its own, which must grow together with the
        // knots.
        KvgBox2d domain = s->GetParam2d().GetDomain();
        EXPECT_EQ(domain.uMin, -0.5);
        EXPECT_EQ(domain.uMax, 1.0);
    }
    {
        // Type 6 on the high v side only.
        const auto s = Make(Bicubic(5));
        // Sampled before the call, because the extension replaces the net that this value is
        // compared with.
        const KvgVector3d inside = At(*s, 0.2, 0.5);
        ASSERT_EQ(s->ExtendDomain(KvgBox2d(0.0, 0.0, 1.0, 1.5), &tangent), kKvOk);
        KvgBox2d d;
        ASSERT_EQ(s->GetDomain(d), kKvOk);
        EXPECT_EQ(d.vMax, 1.5);
        EXPECT_EQ(d.uMin, 0.0);
        EXPECT_EQ(d.uMax, 1.0);
        EXPECT_LT((At(*s, 0.2, 0.5) - inside).Length(), 1e-12);
    }
    {
        // Type 2 by row curves: the old part keeps its shape.
        const auto s = Make(Bicubic(6));
        const KvgVector3d inside = At(*s, 0.6, 0.4);
        // Two sides grow in one call: v downwards by 0.25 and u upwards by 0.25.
        ASSERT_EQ(s->ExtendDomain(KvgBox2d(0.0, -0.25, 1.25, 1.0), &rows), kKvOk);
        KvgBox2d d;
        ASSERT_EQ(s->GetDomain(d), kKvOk);
        EXPECT_NEAR(d.uMax, 1.25, 1e-12);
        EXPECT_NEAR(d.vMin, -0.25, 1e-12);
        EXPECT_LT((At(*s, 0.6, 0.4) - inside).Length(), 1e-12);
    }
    {
        // Type 2 on a surface closed in v that needs no u extension: the columns still pass through the curve
        // extension and the surface is rebuilt with its shape.
        const KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
        // The box below covers half a turn in u and a full turn in v, so the tube closes in v.
        const double tol = 1e-3;
        KvgBSplineSurface* made = nullptr;
        ASSERT_EQ(
            ApproximateSurfaceByBSpline(torus, KvgBox2d(0, 0, M_PI, 2 * M_PI), &tol, nullptr, nullptr, &made, nullptr),
            kKvOk);
        std::unique_ptr<KvgBSplineSurface> tube(made);
        ASSERT_TRUE(tube->IsClosed(false));
        const KvgVector3d inside = At(*tube, 1.0, 2.0);
        // The tree is requested first so that a cache entry exists. Without it, the -1 expected
        // after the extension would hold even if nothing had been released.
        KvgProjectPointOnBSurface* tree = nullptr;
        ASSERT_EQ(tube->GetProjectionTree(tree), kKvOk);
        ASSERT_GE(tube->GetProjectionCacheIndex(), 0);
        ASSERT_EQ(tube->ExtendDomain(KvgBox2d(0.5, 0, M_PI, 2 * M_PI), &rows), kKvOk);
        // Rebuilt: the tree went with the old net.
        EXPECT_EQ(tube->GetProjectionCacheIndex(), -1);
        EXPECT_LT((At(*tube, 1.0, 2.0) - inside).Length(), 1e-12);
    }
    {
        // A surface closed in both directions (the corpus torus approximated) extended by rows beyond its v range
        // answers without recursing.
        const KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
        const double tol = 1e-3;
        KvgBSplineSurface* made = nullptr;
        ASSERT_EQ(ApproximateSurfaceByBSpline(torus, KvgBox2d(0, 0, 2 * M_PI, 2 * M_PI), &tol, nullptr, nullptr, &made,
                                              nullptr),
                  kKvOk);
        std::unique_ptr<KvgBSplineSurface> closed(made);
        ASSERT_TRUE(closed->IsClosed(true));
        ASSERT_TRUE(closed->IsClosed(false));
        // Each type gets its own clone, since a successful extension would change the surface for
        // the next one.
        for (const std::uint16_t type : {std::uint16_t(2), std::uint16_t(12)}) {
            std::unique_ptr<KvgSurface> copy;
            KvgSurface* cloned = nullptr;
            ASSERT_EQ(closed->Clone(&cloned), kKvOk);
            copy.reset(cloned);
            const KvStatus status = copy->ExtendDomain(KvgBox2d(0, -0.5, 2 * M_PI, 2 * M_PI + 0.5), &type);
            // Both statuses are accepted: the point is that the call returns at all when the
            // requested v range passes the closed range by 0.5 at both ends.
            EXPECT_TRUE(status == kKvOk || status == kKvSevere) << status;
        }
    }
}

} // namespace
