// The projection caches: least-recently-used eviction by count and by estimated memory, stamps, owners' indices,
// and the owner protocol of B-spline curves and surfaces.
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"

#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the curve and surface projection caches, first with fake trees whose size is chosen
// freely, then with B-spline curves and surfaces that build real trees. An owner stores the index
// of its entry and the entry points back to the owner, so an insert, eviction, release or rebuild
// has to keep both sides in step; an index of -1 means that the owner has no entry. The two caches
// are global state: they are created before the owners project and destroyed when a test ends, and
// the last test runs a projection without them.
constexpr std::uint32_t kMiB = 1024u * 1024u;

// A tree of a chosen estimate that counts its destructions.
class FakeTree : public KvgProjectionTree {
public:
    FakeTree(std::uint32_t estimate, int* destroyed = nullptr) : KvgProjectionTree(estimate), m_destroyed(destroyed) {}
    ~FakeTree() override {
        // The count is written while the tree dies, so the counter has to outlive the cache that
        // holds the tree. Without a counter the destruction goes unrecorded.
        if (m_destroyed)
            ++*m_destroyed;
    }

private:
    int* m_destroyed;
};

// Gives each test fresh caches and a set of empty curves to act as owners. Tests address owners by
// their position i, which equals the entry index only while the table fills from its initial free
// chain.
class ProjectionCache : public ::testing::Test {
protected:
    void SetUp() override {
        CreateProjectionCaches();
        cache = GetCurveProjectionCache();
        for (auto& owner : owners)
            owner = std::make_unique<KvgBSplineCurve>();
    }
    void TearDown() override {
        // The owners go first, while the table that their indices point into still exists.
        for (auto& owner : owners)
            owner.reset();
        DestroyProjectionCaches();
    }
    // Inserts a fake tree for owner i and stores the index in the owner, as a projection does.
    std::int32_t Insert(int i, std::uint32_t estimate, FakeTree** made = nullptr) {
        auto* tree = new FakeTree(estimate, &destroyed);
        if (made)
            *made = tree;
        // -7 is neither a valid index nor the -1 of an owner without an entry, so an Insert that
        // left the index unwritten could not pass for a result.
        std::int32_t index = -7;
        EXPECT_EQ(cache->Insert(owners[i].get(), tree, index), kKvOk);
        // The cache only reports the index; storing it is the caller's part. Without this step an
        // eviction test that expects -1 in the owner would prove nothing.
        owners[i]->SetProjectionCacheIndex(index);
        return index;
    }
    int InUse() const {
        int n = 0;
        for (int i = 0; i < 100; ++i)
            n += cache->GetEntry(i).tree ? 1 : 0;
        return n;
    }

    KvgProjectionCache* cache = nullptr;
    // More owners than the 100 entries, so that tests can insert past a full table; the highest
    // position used is 104.
    std::unique_ptr<KvgBSplineCurve> owners[110];
    int destroyed = 0;
};

TEST_F(ProjectionCache, StartsWithOneHundredChainedFreeEntries) {
    ASSERT_EQ(cache->GetEntryCount(), 100u);
    EXPECT_EQ(cache->GetFreeHead(), 0);
    EXPECT_EQ(cache->GetCounter(), 1u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(cache->GetEntry(i).next, i == 99 ? -1 : i + 1);
        EXPECT_EQ(cache->GetStamp(i), 0xFFFFFF9Cu);
        EXPECT_FALSE(cache->GetEntry(i).tree);
        EXPECT_EQ(cache->GetEntry(i).owner, nullptr);
    }
}

TEST_F(ProjectionCache, TheHundredAndFirstTreeEvictsTheLeastRecentlyUsed) {
    // The free entries are chained 0, 1, 2 and so on, so owner i gets entry i here. The 100th
    // insert takes the last one and leaves the free head at -1.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Insert(i, 1000), i);
    EXPECT_EQ(cache->GetFreeHead(), -1);
    // Using entry 0 again leaves entry 1 the oldest.
    KvgProjectionTree* tree = nullptr;
    ASSERT_EQ(cache->Lookup(0, tree), kKvOk);
    EXPECT_EQ(tree, cache->GetEntry(0).tree.Get());
    EXPECT_EQ(Insert(100, 1000), 1);
    // The eviction has to clear the evicted owner's index, since entry 1 now holds the tree of
    // owner 100 and a stale index would lead owner 1 to it.
    EXPECT_EQ(owners[1]->GetProjectionCacheIndex(), -1);
    EXPECT_EQ(owners[0]->GetProjectionCacheIndex(), 0);
    EXPECT_EQ(cache->GetEntry(1).owner, owners[100].get());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Insert(101, 1000), 2);
    EXPECT_EQ(owners[2]->GetProjectionCacheIndex(), -1);
}

TEST_F(ProjectionCache, TheMemoryBoundEvictsAboveTwoHundredMiB) {
    // The trees in the cache, then one more insert: how many of the first ones it evicts (oldest first).
    struct Case {
        std::vector<std::uint32_t> held;
        int evicted;
    };
    // The bound is 0xC800000 bytes, 200 x 1024 x 1024. The sum is taken over the trees already
    // held, without the 10 bytes of the new one, which is why a table exactly at the bound evicts
    // nothing. In the last case the sum is twice the bound: dropping the first tree leaves the
    // bound plus 5, dropping the second leaves exactly the bound, and eviction stops.
    const Case cases[] = {
        {{0xC800000u}, 0},
        {{0xC800001u}, 1}, // a single tree above the bound stays until the next insert
        {{0xC800000u - 100u, 100u}, 0},
        {{0xC800000u - 100u, 101u}, 1},
        {{0xC800000u - 5u, 5u, 0xC800000u}, 2},
    };
    for (const Case& c : cases) {
        // Each case needs an empty table with its initial free chain, so the fixture is torn down
        // and set up again by hand. The destruction counter runs on across cases and is not
        // checked here.
        TearDown();
        SetUp();
        const int n = static_cast<int>(c.held.size());
        for (int i = 0; i < n; ++i)
            Insert(i, c.held[static_cast<size_t>(i)]);
        ASSERT_EQ(InUse(), n);
        Insert(n, 10);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(owners[i]->GetProjectionCacheIndex() == -1, i < c.evicted) << "case " << n << ", tree " << i;
        EXPECT_EQ(InUse(), n + 1 - c.evicted);
    }
}

TEST_F(ProjectionCache, TreesGrownPastTheBoundAreSummedWithoutWrapping) {
    // Seven trees of 600 MiB make 4.1 GiB, which a 32-bit sum would see as 104 MiB.
    FakeTree* trees[7];
    // The trees go in small and grow afterwards, because at 600 MiB each insert would already
    // evict the one before. The cache therefore has to read the current estimates at the next
    // insert, not those from insertion time.
    for (int i = 0; i < 7; ++i)
        Insert(i, 1000, &trees[i]);
    for (FakeTree* tree : trees)
        tree->SetMemoryEstimate(600u * kMiB);
    // A wrapped sum of 104 MiB would lie under the 200 MiB bound and evict nothing. The true sum
    // sends all seven away, as even the last one alone is above the bound.
    Insert(7, 1000);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(owners[i]->GetProjectionCacheIndex(), -1) << i;
    EXPECT_EQ(InUse(), 1);
    EXPECT_EQ(destroyed, 7);
}

TEST_F(ProjectionCache, HandingOutTheLastStampRenumbersInOrderOfUse) {
    Insert(0, 10);
    Insert(1, 10);
    Insert(2, 10);
    KvgProjectionTree* tree = nullptr;
    ASSERT_EQ(cache->Lookup(0, tree), kKvOk); // order of use: 1, 2, 0
    // One below the stamp of free entries, 0xFFFFFF9C. The next lookup hands out this last value,
    // and the counter may not move on into the value that marks free entries.
    cache->SetCounter(0xFFFFFF9Bu);
    ASSERT_EQ(cache->Lookup(1, tree), kKvOk); // 2, 0, 1
    // Renumbering gives the used entries the ranks 1 to 3 and leaves free entries their stamp. The
    // counter restarts at 101, above any rank that a table of 100 entries can need.
    EXPECT_EQ(cache->GetCounter(), 101u);
    EXPECT_EQ(cache->GetStamp(2), 1u);
    EXPECT_EQ(cache->GetStamp(0), 2u);
    EXPECT_EQ(cache->GetStamp(1), 3u);
    for (int i = 3; i < 100; ++i)
        EXPECT_EQ(cache->GetStamp(i), 0xFFFFFF9Cu);
    // The oldest is still evicted first.
    for (int i = 3; i < 101; ++i)
        Insert(i, 10);
    EXPECT_EQ(owners[2]->GetProjectionCacheIndex(), -1);
    EXPECT_EQ(owners[0]->GetProjectionCacheIndex(), 0);
}

TEST_F(ProjectionCache, ReleasesAndLookupsOutsideTheTable) {
    // The two ends of the range answer differently. Release reports -1 as invalid input and throws
    // at 100, while Lookup reports 100 as a null pointer and throws at -2.
    EXPECT_EQ(cache->Release(-1), kKvInvalidInput);
    EXPECT_THROW((void)cache->Release(100), KvStrongAssertFailed);
    KvgProjectionTree* tree = nullptr;
    EXPECT_EQ(cache->Lookup(100, tree), kKvNullPointer);
    EXPECT_EQ(cache->Lookup(5, tree), kKvNullPointer); // a free entry holds no tree
    EXPECT_THROW((void)cache->Lookup(-2, tree), KvStrongAssertFailed);

    const std::int32_t index = Insert(0, 10);
    EXPECT_EQ(owners[0]->DropProjectionCacheEntry(), kKvOk);
    EXPECT_EQ(owners[0]->GetProjectionCacheIndex(), -1);
    EXPECT_EQ(cache->GetFreeHead(), index);
    EXPECT_EQ(destroyed, 1);
    // A second release by the owner does nothing.
    Insert(1, 10);
    // Owner 1 now sits in the entry that owner 0 gave up. Owner 0's index is -1, so its second
    // drop must not reach that entry and destroy the other owner's tree.
    EXPECT_EQ(owners[0]->DropProjectionCacheEntry(), kKvOk);
    EXPECT_NE(owners[1]->GetProjectionCacheIndex(), -1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ProjectionCache, TheTwoCachesAreIndependent) {
    KvgProjectionCache* surfaces = GetSurfaceProjectionCache();
    ASSERT_NE(surfaces, cache);
    KvgBSplineSurface surfaceOwner;
    std::int32_t index = -1;
    ASSERT_EQ(surfaces->Insert(&surfaceOwner, new FakeTree(10), index), kKvOk);
    surfaceOwner.SetProjectionCacheIndex(index);
    // Each of these trees is above the bound by itself, so each insert evicts the one before it.
    // None of this pressure may reach the surface cache.
    for (int i = 0; i < 105; ++i)
        Insert(i, 300u * kMiB);
    EXPECT_EQ(surfaceOwner.GetProjectionCacheIndex(), 0);
    EXPECT_TRUE(surfaces->GetEntry(0).tree);
    // Destroying the caches releases their trees and leaves the owners' indices alone.
    DestroyProjectionCaches();
    EXPECT_EQ(GetCurveProjectionCache(), nullptr);
    // 104 trees went by eviction and the last one with the cache. The surface's tree was made
    // without a counter and does not show up here.
    EXPECT_EQ(destroyed, 105);
    EXPECT_EQ(surfaceOwner.GetProjectionCacheIndex(), 0);
    surfaceOwner.SetProjectionCacheIndex(-1);
}

// The owner protocol with real trees.
class ProjectionOwners : public ::testing::Test {
protected:
    void SetUp() override { CreateProjectionCaches(); }
    void TearDown() override { DestroyProjectionCaches(); }
};

TEST_F(ProjectionOwners, CopiesStartWithoutAnEntryAndChangesDropIt) {
    std::mt19937 random(7);
    const BSplineCurveDefinition d = MakeRandomCurve(random, 3, false, {1, 2}, true, true);
    KvgBSplineCurve curve;
    const KvgArrayOfDouble noWeights;
    ASSERT_EQ(curve.Build(ToKernelArray(d.poles), &noWeights, ToKernelArray(d.knots), ToKernelArray(d.mults), d.degree,
                          3, nullptr),
              kKvOk);
    KvgArrayOfCurveProjection found;
    ASSERT_EQ(curve.ProjectPointAll(nullptr, KvgVector3d{1, 2, 3}, true, nullptr, 1e-8, false, found), kKvOk);
    const std::int32_t index = curve.GetProjectionCacheIndex();
    ASSERT_NE(index, -1);
    // This extra reference keeps the first tree alive after the cache lets go of it. A new tree
    // can then not be allocated at the same address, which the inequality below depends on.
    KvHandleT<KvgProjectionTree> first(GetCurveProjectionCache()->GetEntry(index).tree);

    // The second projection reuses the tree.
    ASSERT_EQ(curve.ProjectPointAll(nullptr, KvgVector3d{3, 2, 1}, true, nullptr, 1e-8, false, found), kKvOk);
    EXPECT_EQ(curve.GetProjectionCacheIndex(), index);
    EXPECT_EQ(GetCurveProjectionCache()->GetEntry(index).tree, first);
    {
        // The copy gets an entry of its own with its first projection. It dies at the end of the
        // block, which must leave the original's entry and tree as they were.
        KvgBSplineCurve copy(curve);
        EXPECT_EQ(copy.GetProjectionCacheIndex(), -1);
        ASSERT_EQ(copy.ProjectPointAll(nullptr, KvgVector3d{1, 2, 3}, true, nullptr, 1e-8, false, found), kKvOk);
        EXPECT_NE(copy.GetProjectionCacheIndex(), index);
    }
    EXPECT_EQ(curve.GetProjectionCacheIndex(), index);
    EXPECT_EQ(GetCurveProjectionCache()->GetEntry(index).tree, first);

    // A rebuild drops the entry; the next projection builds a new tree.
    ASSERT_EQ(curve.Build(ToKernelArray(d.poles), &noWeights, ToKernelArray(d.knots), ToKernelArray(d.mults), d.degree,
                          3, nullptr),
              kKvOk);
    EXPECT_EQ(curve.GetProjectionCacheIndex(), -1);
    ASSERT_EQ(curve.ProjectPointAll(nullptr, KvgVector3d{1, 2, 3}, true, nullptr, 1e-8, false, found), kKvOk);
    ASSERT_NE(curve.GetProjectionCacheIndex(), -1);
    // The trees are compared and not the indices, because the new tree may land in the entry that
    // was just freed.
    EXPECT_NE(GetCurveProjectionCache()->GetEntry(curve.GetProjectionCacheIndex()).tree, first);
    // Only the handle of this test is left, so the cache has given up its reference to the dropped
    // tree.
    EXPECT_EQ(first->GetReferenceCount(), 1u);
}

TEST_F(ProjectionOwners, SurfacesKeepTheirTreeUntilTheyChange) {
    const std::vector<BSplineSurfaceDefinition> patches = LoadCorpusSurfaces("asy_nurbs_surface.surfaces");
    ASSERT_FALSE(patches.empty());
    const BSplineSurfaceDefinition& d = patches[0];
    KvgBSplineSurface surface;
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    auto build = [&] {
        return surface.Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots), ToKernelArray(d.vKnots),
                             ToKernelArray(d.uMults), ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr, nullptr);
    };
    ASSERT_EQ(build(), kKvOk);
    KvgProjectPointOnBSurface* tree = nullptr;
    ASSERT_EQ(surface.GetProjectionTree(tree), kKvOk);
    // Holds the first tree past the rebuild, so that its address stays taken and the later pointer
    // comparison is meaningful.
    KvHandleT<KvgProjectPointOnBSurface> first(tree);
    KvgProjectPointOnBSurface* again = nullptr;
    ASSERT_EQ(surface.GetProjectionTree(again), kKvOk);
    EXPECT_EQ(again, tree);
    ASSERT_EQ(build(), kKvOk);
    EXPECT_EQ(surface.GetProjectionCacheIndex(), -1);
    ASSERT_EQ(surface.GetProjectionTree(again), kKvOk);
    EXPECT_NE(again, tree);
    // A free head still at 0 shows that the surface's trees took no entry in the curve cache.
    EXPECT_EQ(GetCurveProjectionCache()->GetFreeHead(), 0);
}

TEST(ProjectionWithoutCaches, FailsWithNullPointer) {
    // Makes the test independent of what ran before it; the call is also fine when no caches
    // exist. Building the curve needs no cache, only projecting does.
    DestroyProjectionCaches();
    std::mt19937 random(8);
    const BSplineCurveDefinition d = MakeRandomCurve(random, 2, false, {}, true, true);
    KvgBSplineCurve curve;
    ASSERT_EQ(curve.Build(ToKernelArray(d.poles), nullptr, ToKernelArray(d.knots), ToKernelArray(d.mults), d.degree, 3,
                          nullptr),
              kKvOk);
    KvgArrayOfCurveProjection found;
    EXPECT_EQ(curve.ProjectPointAll(nullptr, KvgVector3d{}, true, nullptr, 1e-8, false, found), kKvNullPointer);
}

} // namespace
