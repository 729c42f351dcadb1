// Nearest points on the 3,600 B-spline patches of asy_large_nurbs.prc (Asymptote, shared corpus; its B-spline table
// in tests/fixtures/geometry): the patch trees' FindNearestPoints, with the trees kept in the surface projection
// cache as projections keep them, beside Open CASCADE's GeomAPI_ProjectPointOnSurf on the same library surfaces.
// 100,000 seeded points near the patches, once in patch order (the cache hits) and once shuffled (the cache evicts).
// Counters: first_query_us (a query that builds the patch's tree), later_query_us (one that finds it cached),
// max_distance_diff (the largest amount by which a nearest distance exceeds Open CASCADE's) and
// closer_than_occ (points where Open CASCADE's projector reports a larger distance, a border minimum it misses).
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "OcctSurfaceProjectors.h"
#include "support/BSplineTestSupport.h"

#include <benchmark/benchmark.h>

#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Times the same set of points in two orders, through the kernel's cached trees and through the
// library's projectors. Patches prepares both orders and their reference distances once; RunTrees
// and RunOpenCascade do the measuring, and the four small functions at the end only choose the
// order. RunTrees also clocks each query by itself and sorts it by whether the patch's tree was
// already in the cache, which shows what building and eviction cost. It depends on the caches
// existing for the whole round, so they are created before the queries and destroyed after them.
constexpr int kPoints = 100000;

struct Query {
    int patch;
    KvgVector3d point;
};

// Each query list has its own distance list in the same order: occInOrder belongs to inOrder and
// occShuffled to shuffled. Mixing them would compare distances of different points.
struct Corpus {
    std::vector<KvHandleT<KvgBSplineSurface>> surfaces;
    std::vector<Query> inOrder;
    std::vector<Query> shuffled;
    std::vector<double> occInOrder, occShuffled;
};

// Returns one distance per query, in query order. An entry starts at DBL_MAX and keeps that value
// if the projector finds nothing.
std::vector<double> OpenCascadeDistances(const Corpus& c, const std::vector<Query>& queries) {
    std::vector<double> out;
    OcctSurfaceProjectors projectors;
    for (const auto& surface : c.surfaces)
        projectors.Add(surface->GetLibrarySurface());
    for (const Query& q : queries) {
        out.push_back(DBL_MAX);
        projectors.LowerDistance(size_t(q.patch), gp_Pnt(q.point.x, q.point.y, q.point.z), out.back());
    }
    return out;
}

// Built once, on the first call, and shared by all four benchmarks. Whichever runs first pays for
// it before its timed loop begins.
Corpus& Patches() {
    static Corpus c = [] {
        Corpus made;
        for (const BSplineSurfaceDefinition& d : LoadCorpusSurfaces("asy_large_nurbs.surfaces.gz")) {
            if (KvgBSplineSurface* s = CreateKernelSurface(d))
                made.surfaces.emplace_back(s);
        }
        // Without surfaces the query lists stay empty, which also avoids indexing an empty vector
        // below.
        if (made.surfaces.empty()) {
            std::fprintf(stderr, "no patches read from asy_large_nurbs.surfaces.gz\n");
            return made;
        }
        std::mt19937 random(36000);
        std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-1.0, 1.0);
        const int n = static_cast<int>(made.surfaces.size());
        for (int i = 0; i < kPoints; ++i) {
            const int patch = static_cast<int>(std::int64_t(i) * n / kPoints);
            const Geom_BSplineSurface& s = *made.surfaces[size_t(patch)]->GetLibrarySurface();
            double u1, u2, v1, v2;
            s.Bounds(u1, u2, v1, v2);
            const gp_Pnt on = s.Value(u1 + (u2 - u1) * unit(random), v1 + (v2 - v1) * unit(random));
            made.inOrder.push_back(
                Query{patch, KvgVector3d{on.X() + offset(random), on.Y() + offset(random), on.Z() + offset(random)}});
        }
        // The shuffled list holds the very same points, so a difference between the two runs comes
        // from the order alone. Each query carries its patch number along.
        made.shuffled = made.inOrder;
        std::shuffle(made.shuffled.begin(), made.shuffled.end(), random);
        made.occInOrder = OpenCascadeDistances(made, made.inOrder);
        // The distances are computed again rather than permuted, so this call must come after the
        // shuffle.
        made.occShuffled = OpenCascadeDistances(made, made.shuffled);
        return made;
    }();
    return c;
}

// queries and occ must have equal length and matching order, as occ is indexed by the query's
// position.
void RunTrees(benchmark::State& state, const std::vector<Query>& queries, const std::vector<double>& occ) {
    Corpus& c = Patches();
    double worst = 0.0, firstTime = 0.0, laterTime = 0.0;
    long firsts = 0, laters = 0, closer = 0, failures = 0;
    KvgArrayOfSurfaceProjection found;
    for (auto _ : state) {
        state.PauseTiming();
        CreateProjectionCaches();
        state.ResumeTiming();
        for (size_t i = 0; i < queries.size(); ++i) {
            const Query& q = queries[i];
            const KvgBSplineSurface& surface = *c.surfaces[size_t(q.patch)];
            const auto start = std::chrono::steady_clock::now();
            // Decides whether this query must build the tree, and so has to run before
            // GetProjectionTree changes the cache. An index of -1 means no entry; otherwise the
            // slot may have passed to another surface, which the owner check detects. The -1 test
            // comes first so that GetEntry is not called with it. A patch whose tree was evicted
            // counts as first again, so first_queries can exceed the number of patches.
            const bool first =
                surface.GetProjectionCacheIndex() == -1 ||
                GetSurfaceProjectionCache()->GetEntry(surface.GetProjectionCacheIndex()).owner != &surface;
            KvgProjectPointOnBSurface* tree = nullptr;
            found.Reset();
            // The tree is touched only once it was obtained successfully. It belongs to the cache
            // and is not freed here.
            const bool ok = surface.GetProjectionTree(tree) == kKvOk &&
                            tree->FindNearestPoints(q.point, 1e-8, nullptr, nullptr, nullptr, found) == kKvOk &&
                            !found.IsEmpty();
            // The clock is read before the failure check, so failed queries also count towards the
            // two averages.
            const double spent =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            (first ? firstTime : laterTime) += spent;
            (first ? firsts : laters) += 1;
            if (!ok) {
                ++failures;
                continue;
            }
            // Several projections may come back, and their order is not relied on: the smallest
            // distance is searched for.
            double nearest = DBL_MAX;
            for (const KvgSurfaceProjection& f : found)
                nearest = std::min(nearest, f.distance);
            if (occ[i] != DBL_MAX)
                worst = std::max(worst, nearest - occ[i]);
            // The margin keeps rounding from counting as a win: 5e-10 closer is ignored, 2e-9
            // closer is counted. Points left at DBL_MAX pass this test too, although they are kept
            // out of worst above.
            if (nearest < occ[i] - 1e-9)
                ++closer;
        }
        state.PauseTiming();
        DestroyProjectionCaches();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(queries.size()));
    // Either group can be empty, for instance when no patches were loaded, so each average falls
    // back to 0 instead of dividing by zero.
    state.counters["first_query_us"] = firsts ? firstTime / double(firsts) : 0.0;
    state.counters["later_query_us"] = laters ? laterTime / double(laters) : 0.0;
    state.counters["first_queries"] = double(firsts);
    state.counters["max_distance_diff"] = worst;
    state.counters["closer_than_occ"] = double(closer);
    state.counters["failures"] = double(failures);
}

// Projector setup repeats inside each timed round, whichever order the queries come in.
void RunOpenCascade(benchmark::State& state, const std::vector<Query>& queries) {
    Corpus& c = Patches();
    for (auto _ : state) {
        // One projector a patch, set up once a round and performed per point.
        OcctSurfaceProjectors projectors;
        for (const auto& surface : c.surfaces)
            projectors.Add(surface->GetLibrarySurface());
        for (const Query& q : queries) {
            double distance = 0.0;
            projectors.LowerDistance(size_t(q.patch), gp_Pnt(q.point.x, q.point.y, q.point.z), distance);
            benchmark::DoNotOptimize(distance);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(queries.size()));
}

// Patches is evaluated for the arguments, so the corpus is complete before RunTrees starts timing.
void TreesInPatchOrder(benchmark::State& state) {
    RunTrees(state, Patches().inOrder, Patches().occInOrder);
}
void TreesShuffled(benchmark::State& state) {
    RunTrees(state, Patches().shuffled, Patches().occShuffled);
}
void OpenCascadeInPatchOrder(benchmark::State& state) {
    RunOpenCascade(state, Patches().inOrder);
}
void OpenCascadeShuffled(benchmark::State& state) {
    RunOpenCascade(state, Patches().shuffled);
}

// One iteration covers the whole query list. A second round would start with new caches and only
// repeat the same work.
BENCHMARK(TreesInPatchOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TreesShuffled)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenCascadeInPatchOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenCascadeShuffled)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
