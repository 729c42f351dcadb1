// Point inversion on surfaces: InvertPointOnSurface (wrap flag set) from coarse-grid starts on a torus (R = 5, r = 1),
// a cylinder and the 64 bicubic patches of asy_patches_exact.prc, beside Open CASCADE's GeomAPI_ProjectPointOnSurf on
// the same Geom surfaces, 10^5 seeded points near each. Reports points per second (items_per_second) and the largest
// difference of the distance from Open CASCADE's (max_distance_diff) over the points whose foot is the library's,
// with the counts of points not inverted (not_found) and of those that reached another, farther local foot from
// their grid start (other_local_foot).
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "OcctSurfaceProjectors.h"
#include "support/BSplineTestSupport.h"
#include "support/TestCylinderSurface.h"
#include "support/TestTorusSurface.h"

#include <benchmark/benchmark.h>

#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 100000;
constexpr int kGrid = 8;

// One surface of a setup with its library twin and domain.
struct Piece {
    KvHandleT<KvgSurface> surface;
    Handle(Geom_Surface) oracle;
    KvgBox2d domain;
    std::vector<KvgVector2d> nodes;
    std::vector<KvgVector3d> nodePoints;
};

struct Query {
    int piece;
    KvgVector3d point;
    KvgVector2d start;
    double oracleDistance;
};

struct Setup {
    std::vector<Piece> pieces;
    std::vector<Query> queries;
};

void AddPiece(Setup& s, KvgSurface* surface, const Handle(Geom_Surface) & oracle) {
    Piece p;
    p.surface = KvHandleT<KvgSurface>(surface);
    p.oracle = oracle;
    (void)surface->GetDomain(p.domain); // a surface always has its domain
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const KvgVector2d uv = p.domain.Interpolate(double(i) / kGrid, double(j) / kGrid);
            KvgVector3d point;
            (void)surface->Evaluate(uv, point); // grid nodes lie in the domain
            p.nodes.push_back(uv);
            p.nodePoints.push_back(point);
        }
    s.pieces.push_back(p);
}

// Seeded points lifted off random surface points by up to the lift along the normal; each starts from the grid
// node nearest to it; Open CASCADE's distance is computed once here.
void AddQueries(Setup& s, unsigned seed, double lift) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> off(-lift, lift);
    std::uniform_int_distribution<int> which(0, int(s.pieces.size()) - 1);
    OcctSurfaceProjectors projectors;
    for (const Piece& p : s.pieces)
        projectors.Add(p.oracle, p.domain.uMin, p.domain.uMax, p.domain.vMin, p.domain.vMax);
    for (int k = 0; k < kPoints; ++k) {
        Query q;
        q.piece = which(random);
        const Piece& p = s.pieces[std::size_t(q.piece)];
        const KvgVector2d uv = p.domain.Interpolate(unit(random), unit(random));
        KvgVector3d on, normal;
        (void)p.surface->Evaluate(uv, on);                         // query points lie in the domain
        (void)p.surface->EvaluateNormal(uv, 1e-12, false, normal); // query points lie in the domain
        q.point = on + off(random) * normal;
        double best = HUGE_VAL;
        for (std::size_t n = 0; n < p.nodes.size(); ++n) {
            const double d = (p.nodePoints[n] - q.point).Length();
            if (d < best) {
                best = d;
                q.start = p.nodes[n];
            }
        }
        q.oracleDistance = -1.0;
        projectors.LowerDistance(std::size_t(q.piece), gp_Pnt(q.point.x, q.point.y, q.point.z), q.oracleDistance);
        s.queries.push_back(q);
    }
}

KvgPeriodicParam1d Turn() {
    return KvgPeriodicParam1d(KvgInterval(0.0, 2.0 * M_PI), 0.0, 2.0 * M_PI);
}

Setup& Torus() {
    static Setup s = [] {
        Setup t;
        auto* torus = new TestTorusSurface(5.0, 1.0);
        (void)torus->GetParam2d().SetParams(Turn(), Turn()); // full turns cannot be refused
        AddPiece(t, torus, new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.0));
        AddQueries(t, 1, 0.3);
        return t;
    }();
    return s;
}

Setup& Cylinder() {
    static Setup s = [] {
        Setup c;
        auto* cylinder = new TestCylinderSurface(2.0);
        // Plain mappings cannot be refused.
        (void)cylinder->GetParam2d().SetParams(Turn(), KvgParam1d(KvgInterval(-3.0, 3.0), 1.0, 0.0));
        AddPiece(c, cylinder, new Geom_CylindricalSurface(gp_Ax3(), 2.0));
        AddQueries(c, 2, 0.5);
        return c;
    }();
    return s;
}

Setup& Patches() {
    static Setup s = [] {
        Setup p;
        for (const BSplineSurfaceDefinition& d : LoadCorpusSurfaces("asy_patches_exact.surfaces")) {
            KvgBSplineSurface* made = nullptr;
            const KvgArrayOfDouble weights = ToKernelArray(d.weights);
            // A surface not made is skipped.
            (void)KvgBSplineSurface::Create(ToKernelArray(d.poles), d.weights.empty() ? nullptr : &weights,
                                            ToKernelArray(d.uKnots), ToKernelArray(d.vKnots), ToKernelArray(d.uMults),
                                            ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr, nullptr, &made);
            if (made)
                AddPiece(p, made, MakeLibrarySurface(d));
        }
        AddQueries(p, 3, 0.05);
        return p;
    }();
    return s;
}

void RunInvert(benchmark::State& state, Setup& s) {
    double worst = 0.0;
    std::int64_t missed = 0;
    std::int64_t farther = 0;
    for (auto _ : state) {
        missed = 0;
        farther = 0;
        for (const Query& q : s.queries) {
            bool found = false;
            KvgVector2d uv;
            KvgVector3d foot;
            // A point not found is counted below.
            KvgInversionOptions wrapping;
            wrapping.wrap = true;
            (void)InvertPointOnSurface(*s.pieces[std::size_t(q.piece)].surface, q.point, q.start, 1e-9, found, uv, foot,
                                       wrapping);
            if (!found) {
                ++missed;
                continue;
            }
            const double gap = (foot - q.point).Length() - q.oracleDistance;
            // A local foot farther than the library's global one: the start lay in another basin.
            if (gap > 1e-6 * (1.0 + q.oracleDistance))
                ++farther;
            else
                worst = std::max(worst, std::fabs(gap));
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.queries.size()));
    state.counters["max_distance_diff"] = worst;
    state.counters["not_found"] = double(missed);
    state.counters["other_local_foot"] = double(farther);
}

void RunOpenCascade(benchmark::State& state, Setup& s) {
    for (auto _ : state) {
        // One projector a piece, set up once a round and performed per point.
        OcctSurfaceProjectors projectors;
        for (const Piece& p : s.pieces)
            projectors.Add(p.oracle, p.domain.uMin, p.domain.uMax, p.domain.vMin, p.domain.vMax);
        for (const Query& q : s.queries) {
            double distance = 0.0;
            projectors.LowerDistance(std::size_t(q.piece), gp_Pnt(q.point.x, q.point.y, q.point.z), distance);
            benchmark::DoNotOptimize(distance);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.queries.size()));
}

void TorusInvertPointOnSurface(benchmark::State& state) {
    RunInvert(state, Torus());
}
void TorusOpenCascade(benchmark::State& state) {
    RunOpenCascade(state, Torus());
}
void CylinderInvertPointOnSurface(benchmark::State& state) {
    RunInvert(state, Cylinder());
}
void CylinderOpenCascade(benchmark::State& state) {
    RunOpenCascade(state, Cylinder());
}
void PatchesInvertPointOnSurface(benchmark::State& state) {
    RunInvert(state, Patches());
}
void PatchesOpenCascade(benchmark::State& state) {
    RunOpenCascade(state, Patches());
}

BENCHMARK(TorusInvertPointOnSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(TorusOpenCascade)->Unit(benchmark::kMillisecond);
BENCHMARK(CylinderInvertPointOnSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(CylinderOpenCascade)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchesInvertPointOnSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchesOpenCascade)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
