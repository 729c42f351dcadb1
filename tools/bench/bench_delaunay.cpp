// The face triangulator's plane Delaunay triangulation beside CGAL's on the same points, and its exact predicates
// beside plain double determinants.
//
// Each triangulation benchmark makes the vertices and triangulates them (the triangulator: vertices into its
// pool, then BuildDelaunayTriangulation; CGAL: a Delaunay_triangulation_2 over the exact-predicates kernel,
// inserting the range). The counter "triangles" is the number of finite triangles; the CGAL runs check that it
// equals the triangulator's on the same points and fail otherwise. The CGAL column is built only when CGAL is
// found.
#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#ifdef VORQ_WITH_CGAL
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

using Points = std::vector<std::pair<double, double>>;

// The kinds set how hard the predicates have to work: scattered points, a grid full of ties, and
// clusters whose coordinates agree in their leading digits.
enum Kind { kUniform, kGrid, kClustered };

Points MakePoints(Kind kind, int n) {
    // The fixed seed gives the same points in every run, so times and triangle counts can be
    // compared between runs.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Points pts;
    pts.reserve(static_cast<std::size_t>(n));
    if (kind == kUniform) {
        for (int i = 0; i < n; ++i)
            pts.emplace_back(u(random), u(random));
    } else if (kind == kGrid) {
        // n is the side; the points come in random order.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                pts.emplace_back(i, j);
        // The four corners of each grid square lie on one circle, so either diagonal is valid. The
        // count does not depend on that choice: a side of n gives 2 * (n - 1)^2 triangles,
        // 1,996,002 for n = 1000.
        std::shuffle(pts.begin(), pts.end(), random);
    } else {
        // Points within 1e-9 of five centres.
        std::uniform_real_distribution<double> offset(-1e-9, 1e-9);
        std::pair<double, double> centres[5];
        for (auto& c : centres)
            c = {u(random), u(random)};
        for (int i = 0; i < n; ++i) {
            const auto& c = centres[random() % 5];
            pts.emplace_back(c.first + offset(random), c.second + offset(random));
        }
    }
    return pts;
}

// Point sets are made once and shared, so both triangulators work on identical input. A std::map
// keeps its elements in place when others are added, so a returned reference stays valid.
const Points& PointsFor(Kind kind, int n) {
    static std::map<std::pair<int, int>, Points> cache;
    auto it = cache.find({kind, n});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(int(kind), n), MakePoints(kind, n)).first;
    return it->second;
}

// The triangulator on the points; with count, answers the number of live triangles (-1 when the build failed).
long TriangulateWithVorq(const Points& pts, bool count) {
    // The triangulator works on shared state, not on an object: initialise, add the vertices,
    // build, read the triangles, release. The count must come before the release, and runs cannot
    // overlap.
    InitTriangulator();
    for (const auto& p : pts)
        AddTriangulatorVertex(p.first, p.second);
    long triangles = -1;
    if (BuildDelaunayTriangulation() == 0) {
        triangles = 0;
        if (count) {
            // NextLiveTriangle takes no argument and keeps its place in the shared state, so the
            // walk is reset first.
            ResetPoolTraversal(GetTriangulatorState().trianglePool);
            while (NextLiveTriangle())
                ++triangles;
        }
    }
    ReleaseTriangulatorWork();
    return triangles;
}

void BM_Vorq(benchmark::State& state, Kind kind) {
    const Points& pts = PointsFor(kind, static_cast<int>(state.range(0)));
    long result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = TriangulateWithVorq(pts, false));
    // The count comes from a separate build after the timed loop, which keeps the walk over the
    // triangles out of the measurement. In the loop, result only tells success (0) from failure
    // (-1).
    const long count = TriangulateWithVorq(pts, true);
    if (result < 0 || count < 0)
        state.SkipWithError("the triangulation failed");
    state.counters["triangles"] = static_cast<double>(count);
    state.counters["points"] = static_cast<double>(pts.size());
}

#ifdef VORQ_WITH_CGAL
using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalDelaunay = CGAL::Delaunay_triangulation_2<CgalKernel>;

void BM_Cgal(benchmark::State& state, Kind kind) {
    const Points& pts = PointsFor(kind, static_cast<int>(state.range(0)));
    // The conversion to CGAL points is done once, before timing; building and destroying the
    // triangulation both fall inside the loop.
    std::vector<CgalKernel::Point_2> cgalPoints;
    cgalPoints.reserve(pts.size());
    for (const auto& p : pts)
        cgalPoints.emplace_back(p.first, p.second);
    long count = 0;
    for (auto _ : state) {
        CgalDelaunay dt;
        dt.insert(cgalPoints.begin(), cgalPoints.end());
        benchmark::DoNotOptimize(count = static_cast<long>(dt.number_of_faces()));
    }
    state.counters["triangles"] = static_cast<double>(count);
    state.counters["points"] = static_cast<double>(pts.size());
    // Equal counts are expected even where ties are broken differently, since the number of
    // triangles depends only on the distinct points and on how many lie on the hull's boundary. A
    // failed build answers -1 and is reported here too.
    if (TriangulateWithVorq(pts, true) != count)
        state.SkipWithError("the triangle counts differ");
}
#endif

// Predicates alone: a table of point triples and quadruples, random or near-degenerate (a small grid far from the
// origin, full of exactly collinear triples and cocircular quadruples).
struct PredicateTable {
    // A flat list that the orientation runs read in threes and the in-circle runs in fours.
    std::vector<DelaunayPoint> points;
};

const PredicateTable& TableFor(bool degenerate) {
    static PredicateTable tables[2];
    PredicateTable& t = tables[degenerate ? 1 : 0];
    if (t.points.empty()) {
        std::mt19937_64 random(99);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        // 16,384 points make 4,096 quadruples, or 5,461 triples with one point left over. The
        // near-degenerate table draws from only 25 positions, all exact in double, so coincident
        // points occur as well.
        for (int i = 0; i < 4 * 4096; ++i) {
            if (degenerate)
                t.points.push_back({65536.0 + 0.125 * static_cast<double>(random() % 5),
                                    65536.0 + 0.125 * static_cast<double>(random() % 5)});
            else
                t.points.push_back({u(random), u(random)});
        }
    }
    return t;
}

// Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise: (0,0),
// (1,0), (0,1) gives 1. Rounding can spoil the sign near zero.
double PlainOrient(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c) {
    return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
}

// Positive when d lies inside the circle through counter-clockwise a, b, c. For (1,0), (0,1),
// (-1,0) the centre (0,0) gives 2, and (0,-1), on the circle, gives 0.
double PlainInCircle(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d) {
    const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// Exact and plain functions go through the same setup, loop and function-pointer call, so the
// difference in time is that of the predicates. DoNotOptimize keeps the unused results from being
// dropped.
template <class F> void RunOrient(benchmark::State& state, bool degenerate, F orient) {
    InitTriangulator();
    const std::vector<DelaunayPoint>& p = TableFor(degenerate).points;
    for (auto _ : state)
        for (std::size_t i = 0; i + 2 < p.size(); i += 3)
            benchmark::DoNotOptimize(orient(p[i], p[i + 1], p[i + 2]));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.size() / 3));
    ReleaseTriangulatorWork();
}

template <class F> void RunInCircle(benchmark::State& state, bool degenerate, F inCircle) {
    InitTriangulator();
    const std::vector<DelaunayPoint>& p = TableFor(degenerate).points;
    for (auto _ : state)
        for (std::size_t i = 0; i + 3 < p.size(); i += 4)
            benchmark::DoNotOptimize(inCircle(p[i], p[i + 1], p[i + 2], p[i + 3]));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.size() / 4));
    ReleaseTriangulatorWork();
}

void BM_Orient2d(benchmark::State& state, bool degenerate) {
    RunOrient(state, degenerate, Orient2d);
}
void BM_PlainOrient(benchmark::State& state, bool degenerate) {
    RunOrient(state, degenerate, PlainOrient);
}
void BM_InCircle(benchmark::State& state, bool degenerate) {
    RunInCircle(state, degenerate, InCircle);
}
void BM_PlainInCircle(benchmark::State& state, bool degenerate) {
    RunInCircle(state, degenerate, PlainInCircle);
}

void RegisterTriangulations(const char* name, void (*run)(benchmark::State&, Kind)) {
    const std::string prefix(name);
    // The uniform sizes are 1,000, 10,000, 100,000 and 1,000,000 points. The grid's argument is
    // its side, so 1000 also means a million points.
    benchmark::RegisterBenchmark((prefix + "/uniform").c_str(), run, kUniform)
        ->RangeMultiplier(10)
        ->Range(1000, 1000000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "/grid").c_str(), run, kGrid)->Arg(1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "/clustered").c_str(), run, kClustered)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterTriangulations("Vorq", BM_Vorq);
#ifdef VORQ_WITH_CGAL
    RegisterTriangulations("Cgal", BM_Cgal);
#endif
    for (bool degenerate : {false, true}) {
        const std::string suffix = degenerate ? "/near-degenerate" : "/random";
        benchmark::RegisterBenchmark(("Orient2d" + suffix).c_str(), BM_Orient2d, degenerate);
        benchmark::RegisterBenchmark(("PlainOrient" + suffix).c_str(), BM_PlainOrient, degenerate);
        benchmark::RegisterBenchmark(("InCircle" + suffix).c_str(), BM_InCircle, degenerate);
        benchmark::RegisterBenchmark(("PlainInCircle" + suffix).c_str(), BM_PlainInCircle, degenerate);
    }
    // Benchmarks registered at run time must be in place before RunSpecifiedBenchmarks, which
    // picks from them by the command-line options read here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
