// The B-spline surface's refined projection and the bicubic grid approximation, each beside Open CASCADE.
//  - Refined nearest points (ProjectPointAll, nearest only, refine set) of 100,000 seeded points near the 3,600
//    patches of asy_large_nurbs.prc (Asymptote, shared corpus; its B-spline table in tests/fixtures/geometry),
//    beside GeomAPI_ProjectPointOnSurf on the same library surfaces. Counter max_distance_diff: the largest amount
//    by which our nearest distance exceeds Open CASCADE's.
//  - ApproximateSurfaceByBSpline of the torus (1, 0.3), the unit sphere and the cone (radius 0.8, half-angle
//    -atan(0.8 / 1.5), v in [0, 1.5]) of the corpus, beside GeomConvert_ApproxSurface (same tolerance, C1, degree
//    3) on the library twins. Counters: poles and max_deviation on a 101 x 101 grid.
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"
#include "KvKernel/base/KvHandle.h"
#include "OcctSurfaceProjectors.h"
#include "support/BSplineTestSupport.h"

#include <benchmark/benchmark.h>

#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Runs two separate pairs of benchmarks, each pairing a kernel routine with its library
// counterpart on the same input. The projection pair shares one corpus, which Patches builds on
// its first call and keeps for the rest of the process; the library distances stored there are
// what the kernel's answers are measured against. The approximation pair builds its surfaces anew
// for each run through MakeAnalytic and needs no corpus. Accuracy counters are worked out after
// the timed loop, except the projection's running maximum, which is updated inside it.
constexpr int kPoints = 100000;
constexpr double kPi = 3.141592653589793;

// patch is an index into Corpus::surfaces, so it counts the surfaces that were kept, not the
// entries of the corpus file.
struct Query {
    int patch;
    KvgVector3d point;
};

// queries and occ run in parallel: occ[i] is the library's distance for queries[i], or DBL_MAX
// where none was found. Both must grow together.
struct Corpus {
    std::vector<KvHandleT<KvgBSplineSurface>> surfaces;
    std::vector<Query> queries;
    std::vector<double> occ;
};

// The static local is filled once, on the first call. The benchmarks call this before their loops,
// so loading and the library's reference distances stay out of the measured time.
Corpus& Patches() {
    static Corpus c = [] {
        Corpus made;
        for (const BSplineSurfaceDefinition& d : LoadCorpusSurfaces("asy_large_nurbs.surfaces.gz")) {
            if (KvgBSplineSurface* s = CreateKernelSurface(d))
                made.surfaces.emplace_back(s);
        }
        // With no surfaces the patch computed below would index an empty vector. Returning here
        // leaves queries empty too, so the benchmarks loop over nothing.
        if (made.surfaces.empty()) {
            std::fprintf(stderr, "no patches read from asy_large_nurbs.surfaces.gz\n");
            return made;
        }
        // The fixed seed makes runs of one build use the same points, so their timings and
        // counters can be compared.
        std::mt19937 random(37000);
        std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-1.0, 1.0);
        const int n = static_cast<int>(made.surfaces.size());
        OcctSurfaceProjectors projectors;
        // Projectors are added in the order of surfaces, so a patch number selects the matching
        // projector in LowerDistance.
        for (const auto& surface : made.surfaces)
            projectors.Add(surface->GetLibrarySurface());
        for (int i = 0; i < kPoints; ++i) {
            // Spreads the points evenly over the patches in runs of neighbours. With n = 3600, i =
            // 0 to 27 gives patch 0, i = 28 gives 100800 / 100000 = 1, and i = 99999 gives 3599,
            // so the result stays below n. The 64-bit product keeps a larger n from overflowing.
            const int patch = static_cast<int>(std::int64_t(i) * n / kPoints);
            const Handle(Geom_BSplineSurface) s(made.surfaces[size_t(patch)]->GetLibrarySurface());
            double u1, u2, v1, v2;
            s->Bounds(u1, u2, v1, v2);
            const gp_Pnt on = s->Value(u1 + (u2 - u1) * unit(random), v1 + (v2 - v1) * unit(random));
            // Each coordinate moves by at most 1 from a point on the patch, so the true nearest
            // distance cannot exceed the square root of 3, about 1.73.
            const KvgVector3d p{on.X() + offset(random), on.Y() + offset(random), on.Z() + offset(random)};
            made.queries.push_back(Query{patch, p});
            // LowerDistance works on the stored element itself, so the starting value must be
            // pushed first. An entry still at DBL_MAX afterwards marks a point without a library
            // distance.
            made.occ.push_back(DBL_MAX);
            projectors.LowerDistance(size_t(patch), gp_Pnt(p.x, p.y, p.z), made.occ.back());
        }
        return made;
    }();
    return c;
}

// Counts failed queries apart from the accuracy figure, so a low max_distance_diff has to be read
// together with failures.
void BM_RefinedProjection(benchmark::State& state) {
    Corpus& c = Patches();
    double worst = 0.0;
    long failures = 0;
    KvgArrayOfSurfaceProjection found;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round gets its own caches, so work kept from an earlier round cannot shorten a
        // later one. Creating and destroying them is untimed; filling them during the queries is
        // timed.
        CreateProjectionCaches();
        state.ResumeTiming();
        for (size_t i = 0; i < c.queries.size(); ++i) {
            const Query& q = c.queries[i];
            if (c.surfaces[size_t(q.patch)]->ProjectPointAll(q.point, true, nullptr, 1e-8, true, found) != kKvOk ||
                found.IsEmpty()) {
                ++failures;
                continue;
            }
            // worst starts at 0, so a kernel distance below the library's leaves it alone: 0.5
            // against 0.7 gives -0.2 and is ignored, while 0.7 against 0.5 raises it to 0.2.
            // Reading found[0] relies on the nearest-only request above.
            if (c.occ[i] != DBL_MAX)
                worst = std::max(worst, found[0].distance - c.occ[i]);
        }
        state.PauseTiming();
        DestroyProjectionCaches();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.queries.size()));
    state.counters["max_distance_diff"] = worst;
    state.counters["failures"] = double(failures);
}

// Setting up the projectors is part of the timed round here, just as the kernel's round includes
// filling its caches.
void BM_RefinedProjectionOpenCascade(benchmark::State& state) {
    Corpus& c = Patches();
    for (auto _ : state) {
        // One projector a patch, set up once a round and performed per point.
        OcctSurfaceProjectors projectors;
        for (const auto& surface : c.surfaces)
            projectors.Add(surface->GetLibrarySurface());
        for (const Query& q : c.queries) {
            double distance = 0.0;
            projectors.LowerDistance(size_t(q.patch), gp_Pnt(q.point.x, q.point.y, q.point.z), distance);
            benchmark::DoNotOptimize(distance);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.queries.size()));
}

// The corpus surfaces: ours, the library twin and the parameter box.
struct Analytic {
    std::unique_ptr<KvgSurface> ours;
    Handle(Geom_Surface) theirs;
    // Holds the kernel's parameters. For the cone, v must be rescaled before it is used on theirs.
    KvgBox2d box;
};

// The default gp_Ax3 is the origin with the standard axes, which matches the centre and the X and
// Y directions given to the kernel surfaces. Changing one side alone would make the two fits
// describe different shapes.
Analytic MakeAnalytic(int which) {
    Analytic a;
    const gp_Ax3 frame;
    if (which == 0) {
        a.ours = std::make_unique<KvgTorus>(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0, 0.3);
        a.theirs = new Geom_ToroidalSurface(frame, 1.0, 0.3);
        a.box = KvgBox2d(0.0, 0.0, 2.0 * kPi, 2.0 * kPi);
    } else if (which == 1) {
        a.ours = std::make_unique<KvgSphere>(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
        a.theirs = new Geom_SphericalSurface(frame, 1.0);
        // v reaches both poles, where a whole row of u values falls on one point, so the fit has
        // to cope with collapsed edges.
        a.box = KvgBox2d(0.0, -kPi / 2.0, 2.0 * kPi, kPi / 2.0);
    } else {
        // The radius shrinks from 0.8 at v = 0 to 0.8 - 1.5 * (0.8 / 1.5) = 0 at v = 1.5, so the
        // box ends exactly at the apex.
        const double angle = -0.4899573262537283;
        a.ours = std::make_unique<KvgCone>(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 0.8, angle,
                                           false);
        // The library cone's v runs along the generatrix: ours / cos a.
        a.theirs = new Geom_RectangularTrimmedSurface(new Geom_ConicalSurface(frame, angle, 0.8), 0.0, 2.0 * kPi, 0.0,
                                                      1.5 / std::cos(angle));
        a.box = KvgBox2d(0.0, 0.0, 2.0 * kPi, 1.5);
    }
    return a;
}

// Compares the surfaces at equal parameters, not by nearest point, so the result can exceed the
// geometric gap between them. Grid points where the exact surface fails to evaluate are skipped.
double Deviation(const KvgSurface& exact, const KvgBox2d& box, const std::function<KvgVector3d(double, double)>& f) {
    double worst = 0.0;
    for (int i = 0; i <= 100; ++i) {
        for (int j = 0; j <= 100; ++j) {
            const KvgVector2d uv = box.Interpolate(i / 100.0, j / 100.0);
            KvgVector3d p;
            if (exact.Evaluate(uv, p) == kKvOk)
                worst = std::max(worst, (f(uv.x, uv.y) - p).Length());
        }
    }
    return worst;
}

void BM_GridApproximation(benchmark::State& state) {
    const Analytic a = MakeAnalytic(int(state.range(0)));
    const double tol = state.range(1) == 0 ? 1e-3 : 1e-4;
    std::unique_ptr<KvgBSplineSurface> last;
    for (auto _ : state) {
        KvgBSplineSurface* made = nullptr;
        // made starts null each round and is handed to last on success. A failure must leave the
        // function here, since the counters below dereference last.
        if (ApproximateSurfaceByBSpline(*a.ours, a.box, &tol, nullptr, nullptr, &made, nullptr) != kKvOk) {
            state.SkipWithError("approximation failed");
            return;
        }
        last.reset(made);
    }
    // The poles of the two directions are multiplied to give the size of the whole net.
    state.counters["poles"] = double(last->GetPoleCount(true) * last->GetPoleCount(false));
    state.counters["max_deviation"] = Deviation(*a.ours, a.box, [&](double u, double v) {
        KvgVector3d p;
        (void)last->Evaluate(KvgVector2d{u, v}, p); // the fitted surface evaluates inside its box
        return p;
    });
}

void BM_GridApproximationOpenCascade(benchmark::State& state) {
    const Analytic a = MakeAnalytic(int(state.range(0)));
    const double tol = state.range(1) == 0 ? 1e-3 : 1e-4;
    Handle(Geom_BSplineSurface) last;
    for (auto _ : state) {
        // The trailing arguments allow up to 1000 segments and ask for precision code 0. HasResult
        // can be true for a fit that misses the tolerance, so max_deviation should be read beside
        // the timing.
        GeomConvert_ApproxSurface approx(a.theirs, tol, GeomAbs_C1, GeomAbs_C1, 3, 3, 1000, 0);
        if (!approx.HasResult()) {
            state.SkipWithError("approximation failed");
            return;
        }
        last = approx.Surface();
    }
    state.counters["poles"] = double(last->NbUPoles() * last->NbVPoles());
    const bool cone = state.range(0) == 2;
    // Cosine is even, so the angle's sign does not matter. cos is 1.5 / 1.7, so the scale is about
    // 1.1333 and the box's v = 1.5 becomes 1.7, the end of the trimmed library cone.
    const double scale = cone ? 1.0 / std::cos(0.4899573262537283) : 1.0;
    // Measured against the library twin it approximated, at the same grid of parameters.
    double worst = 0.0;
    for (int i = 0; i <= 100; ++i) {
        for (int j = 0; j <= 100; ++j) {
            const KvgVector2d uv = a.box.Interpolate(i / 100.0, j / 100.0);
            worst = std::max(worst, last->Value(uv.x, uv.y * scale).Distance(a.theirs->Value(uv.x, uv.y * scale)));
        }
    }
    state.counters["max_deviation"] = worst;
}

} // namespace

// One iteration is already a full pass over all queries; without the fixed count the benchmark
// library would choose its own number of passes.
BENCHMARK(BM_RefinedProjection)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefinedProjectionOpenCascade)->Unit(benchmark::kMillisecond)->Iterations(1);
// Arguments: surface (0 torus, 1 sphere, 2 cone), tolerance (0: 1e-3, 1: 1e-4).
BENCHMARK(BM_GridApproximation)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridApproximationOpenCascade)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
