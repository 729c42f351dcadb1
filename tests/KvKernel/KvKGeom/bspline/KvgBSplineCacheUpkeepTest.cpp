// Which B-spline edits leave an object without its projection tree, and the side samples of the restricted
// control net that the oriented box is built from.
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurfaceBoxes.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"

#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// The projection caches are shared by all curves and surfaces, so they are created before each
// test and destroyed after it. Objects made inside a test body go out of scope before TearDown
// runs and so do not outlive the caches.
class CacheUpkeep : public ::testing::Test {
protected:
    void SetUp() override { CreateProjectionCaches(); }
    void TearDown() override { DestroyProjectionCaches(); }
};

std::unique_ptr<KvgBSplineCurve> BuildCurve(const BSplineCurveDefinition& d) {
    auto curve = std::make_unique<KvgBSplineCurve>();
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    // A fatal assertion cannot be used in a function that returns a value. A failed build is
    // therefore recorded and the curve is still returned.
    EXPECT_EQ(curve->Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults), d.degree,
                           3, nullptr),
              kKvOk);
    return curve;
}

std::unique_ptr<KvgBSplineSurface> MakeSurface(const BSplineSurfaceDefinition& d) {
    KvgBSplineSurface* made = nullptr;
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(KvgBSplineSurface::Create(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots),
                                        ToKernelArray(d.vKnots), ToKernelArray(d.uMults), ToKernelArray(d.vMults),
                                        d.uDegree, d.vDegree, nullptr, nullptr, &made),
              kKvOk);
    // The caller becomes the owner of the surface that Create allocated.
    return std::unique_ptr<KvgBSplineSurface>(made);
}

// A biquadratic patch over [0, 1] x [0, 2] with an interior knot in each direction.
BSplineSurfaceDefinition Biquadratic() {
    BSplineSurfaceDefinition d;
    d.uDegree = d.vDegree = 2;
    d.uKnots = {0, 0.3, 1};
    d.uMults = {3, 1, 3};
    d.vKnots = {0, 1, 2};
    d.vMults = {3, 1, 3};
    // Each direction has 3 + 1 + 3 = 7 knots counted with multiplicity, and 7 - 2 - 1 = 4 poles,
    // so the net is 4 by 4 with v running fastest. The product i * j in z twists the patch, so
    // that it is not a plane.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d.poles.push_back(KvgVector3d{double(i), double(j), 0.1 * i * j - 0.2 * j});
    return d;
}

} // namespace

// Edits that change poles, knots or the parameter direction drop the cached tree, so that the next projection
// builds one over the new curve; degree elevation and knot insertion keep shape and parameters, and the tree.
TEST_F(CacheUpkeep, CurveEditsDropTheTreeWhereShapeOrParametersChange) {
    std::mt19937 random(44);
    const BSplineCurveDefinition definition = MakeRandomCurve(random, 3, false, {1, 2}, true, true);
    // The transform is the identity; the factor 2 is what changes the shape.
    const KvgVector3d factors{2, 2, 2};
    struct Row {
        const char* name;
        std::function<KvStatus(KvgBSplineCurve&)> edit;
        // True when the edit must leave the curve without a cached tree, false when the same cache
        // entry must survive.
        bool drops;
    };
    const Row rows[] = {
        {"Transform", [&](KvgBSplineCurve& c) { return c.Transform(KvgTransform(), &factors); }, true},
        {"Reverse", [](KvgBSplineCurve& c) { return c.Reverse(); }, true},
        {"RestrictRange",
         [](KvgBSplineCurve& c) {
             KvgInterval r;
             EXPECT_EQ(c.GetRange(r), kKvOk);
             // Cuts off the first tenth of the range, so a kept tree would still offer feet on the
             // part that is gone.
             return c.RestrictRange(KvgInterval(r.min + 0.1 * (r.max - r.min), r.max));
         },
         true},
        {"Reparameterize", [](KvgBSplineCurve& c) { return c.Reparameterize(KvgInterval(5, 9)); }, true},
        {"ExtendRange",
         [](KvgBSplineCurve& c) {
             KvgInterval r;
             EXPECT_EQ(c.GetRange(r), kKvOk);
             const std::uint16_t kind = 2;
             return c.ExtendRange(KvgInterval(r.min, r.max + 0.5), &kind);
         },
         true},
        {"AppendCurve",
         [&](KvgBSplineCurve& c) {
             const auto next = BuildCurve(definition);
             KvgInterval r;
             EXPECT_EQ(c.GetRange(r), kKvOk);
             KvgVector3d end, start;
             EXPECT_EQ(c.Evaluate(r.max, 1e-12, false, end), kKvOk);
             // Using the range of c for the other curve works because both come from the same
             // definition, and c has not been edited at this point.
             EXPECT_EQ(next->Evaluate(r.min, 1e-12, false, start), kKvOk);
             // Moves the start of the second curve onto the end of the first, so that the two join
             // without a gap.
             const KvgVector3d shift = end - start;
             const KvgVector3d unit{1, 1, 1};
             (void)next->Transform(KvgTransform(shift, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}), &unit); // a shift
             return c.AppendCurve(*next, nullptr);
         },
         true},
        {"IncreaseDegree", [](KvgBSplineCurve& c) { return c.IncreaseDegree(4); }, false},
        {"InsertKnot",
         [](KvgBSplineCurve& c) {
             KvgInterval r;
             EXPECT_EQ(c.GetRange(r), kKvOk);
             const double at = r.min + 0.37 * (r.max - r.min);
             return c.InsertKnot(&at, 1);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh curve for each row, so that no edit builds on the result of the one before.
        const auto curve = BuildCurve(definition);
        KvgProjectPointOnBCurve* tree = nullptr;
        // Asking for the tree is what builds it and gives the curve its place in the cache.
        // Without this step the index would be -1 from the start and the check after the edit
        // would prove nothing.
        ASSERT_EQ(curve->GetProjectionTree(tree), kKvOk);
        const std::int32_t entry = curve->GetProjectionCacheIndex();
        ASSERT_GE(entry, 0);
        ASSERT_EQ(row.edit(*curve), kKvOk);
        // An index of -1 means no tree. For edits that keep it the very same entry is expected,
        // since a rebuilt tree could sit at another index.
        EXPECT_EQ(curve->GetProjectionCacheIndex(), row.drops ? -1 : entry);
        KvgArrayOfCurveProjection found;
        ASSERT_EQ(curve->ProjectPointAll(nullptr, KvgVector3d{1, 2, 3}, true, nullptr, 1e-8, false, found), kKvOk);
        // The projection needs a tree, so after an edit that dropped it the index must be valid
        // again.
        EXPECT_GE(curve->GetProjectionCacheIndex(), 0);
        // Fatal, because the first result is read just below.
        ASSERT_GT(found.GetCount(), 0u);
        // The foot found through the (new) tree lies on the edited curve at its parameter.
        KvgVector3d at;
        ASSERT_EQ(curve->Evaluate(found[0].parameter, 1e-12, true, at), kKvOk);
        // A tree left over from before the edit would give a point or parameter of the old curve,
        // and the two would not match. The bound is relative for points far from the origin.
        EXPECT_LE((at - found[0].point).Length(), 1e-9 * (1 + at.Length()));
    }
}

TEST_F(CacheUpkeep, SurfaceEditsDropTheTreeWhereShapeOrParametersChange) {
    // Unequal factors stretch the patch differently in x, y and z, which changes its shape and not
    // just its size.
    const KvgVector3d factors{1, 2, 3};
    struct Row {
        const char* name;
        std::function<KvStatus(KvgBSplineSurface&)> edit;
        bool drops;
    };
    const Row rows[] = {
        {"Transform", [&](KvgBSplineSurface& s) { return s.Transform(KvgTransform(), &factors); }, true},
        {"RestrictDomain", [](KvgBSplineSurface& s) { return s.RestrictDomain(KvgBox2d(0.2, 0.1, 0.9, 1.7)); }, true},
        {"Segment", [](KvgBSplineSurface& s) { return s.Segment(KvgBox2d(0.2, 0.1, 0.9, 1.7)); }, true},
        {"ReverseDirection", [](KvgBSplineSurface& s) { return s.ReverseDirection(false); }, true},
        {"Reparameterize", [](KvgBSplineSurface& s) { return s.Reparameterize(KvgBox2d(3, 4, 5, 6)); }, true},
        {"SwapUV", [](KvgBSplineSurface& s) { return s.SwapUV(); }, true},
        {"IncreaseDegree", [](KvgBSplineSurface& s) { return s.IncreaseDegree(true, 3); }, false},
        {"InsertKnot",
         [](KvgBSplineSurface& s) {
             const double at = 0.6;
             return s.InsertKnot(false, &at, 1);
         },
         false},
        {"MakeCompatible",
         [](KvgBSplineSurface& s) {
             // The partner has its inner v knot at 0.5, the surface at 1. Bringing the two
             // together in v takes added knots, which leave the shape and the parameters alone, so
             // the tree stays valid.
             BSplineSurfaceDefinition other = Biquadratic();
             other.vKnots = {0, 0.5, 2};
             const auto partner = MakeSurface(other);
             return s.MakeCompatible(false, *partner);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto surface = MakeSurface(Biquadratic());
        KvgProjectPointOnBSurface* tree = nullptr;
        ASSERT_EQ(surface->GetProjectionTree(tree), kKvOk);
        const std::int32_t entry = surface->GetProjectionCacheIndex();
        ASSERT_GE(entry, 0);
        ASSERT_EQ(row.edit(*surface), kKvOk);
        EXPECT_EQ(surface->GetProjectionCacheIndex(), row.drops ? -1 : entry);
        // The old pointer may refer to a dropped tree, so it is fetched again; for a dropped entry
        // this call builds the new one.
        ASSERT_EQ(surface->GetProjectionTree(tree), kKvOk);
        EXPECT_GE(surface->GetProjectionCacheIndex(), 0);
    }
}

// A box side that lies a hair inside the surface's edge is sampled ten times, evenly from the side's start to its
// end, where the net's bound across that edge puts its image between 1e-9 and 1e-5 off the edge; sides further in,
// nearer than that, or on the edge add nothing.
TEST_F(CacheUpkeep, SidesJustInsideAnEdgeAddTenSamples) {
    const auto surface = MakeSurface(Biquadratic());
    double bound = 0;
    ASSERT_EQ(surface->BoundaryDerivativeBound(1, bound), kKvOk);
    // These two checks place the bound between 0.01 and 100, on which the rows below rely. A side
    // 1e-7 inside the edge then falls into the window that gets samples.
    ASSERT_GT(bound * 1e-7, 1e-9);
    ASSERT_LE(bound * 1e-7, 1e-5);
    struct Row {
        KvgBox2d box;
        std::uint32_t samples;
        double sideU; // the u of the sampled side, when there is one
    };
    // With that bound, 1e-2 puts the side at least 1e-4 off the edge, beyond the window, and 1e-11
    // at most 1e-9, short of it. The other sides in the first three rows are far inside, so the
    // samples can come from uMin alone.
    const Row rows[] = {
        {KvgBox2d(1e-7, 0.5, 0.8, 1.5), 10, 1e-7},
        {KvgBox2d(1e-2, 0.5, 0.8, 1.5), 0, 0},
        {KvgBox2d(1e-11, 0.5, 0.8, 1.5), 0, 0},
        {KvgBox2d(0, 0, 1, 2), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box.uMin);
        KvgArrayOfVector3d poles, extra;
        int nU = 0, nV = 0;
        ASSERT_EQ(RestrictedControlNet(*surface, row.box, poles, nU, nV, extra), kKvOk);
        EXPECT_EQ(poles.GetCount(), std::uint32_t(nU * nV));
        ASSERT_EQ(extra.GetCount(), row.samples);
        for (std::uint32_t i = 0; i < row.samples; ++i) {
            // Ten samples make nine steps, so both ends are included: i = 0 gives v = 0.5 and i =
            // 9 gives v = 1.5.
            const double v = row.box.vMin + (row.box.vMax - row.box.vMin) * i / 9.0;
            KvgVector3d expected;
            ASSERT_EQ(surface->Evaluate(KvgVector2d{row.sideU, v}, expected), kKvOk);
            EXPECT_LE((extra[int(i)] - expected).Length(), 1e-12);
        }
    }
}
