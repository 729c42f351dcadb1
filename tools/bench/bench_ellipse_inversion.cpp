// Ellipse point inversion: the ellipse's ProjectPointAll (all feet, nearest first) beside Open CASCADE's
// GeomAPI_ProjectPointOnCurve on the same Geom_Ellipse, for radius ratios 1, 10 and 60 and 10^5 seeded points
// each. Reports points per second (items_per_second) and the largest difference of the nearest distance from
// Open CASCADE's (max_distance_diff).
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvHandle.h"

#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 100000;

struct Setup {
    KvHandleT<KvgEllipse> curve;
    Handle(Geom_Ellipse) oracle;
    std::vector<KvgVector3d> points;
    std::vector<double> oracleDistance;
};

// An ellipse with radii 2 r and 2 under a general frame, over one turn; points around it in and out of its
// plane.
Setup Make(int ratio) {
    Setup s;
    const double b = 2.0;
    const double a = b * ratio;
    const gp_Ax2 frame(gp_Pnt(1.0, -2.0, 3.0), gp_Dir(0.3, -0.4, 0.85), gp_Dir(1.0, 0.2, 0.0));
    const gp_Dir x = frame.XDirection(), y = frame.YDirection();
    s.curve = KvHandleT<KvgEllipse>(new KvgEllipse(KvgVector3d{1.0, -2.0, 3.0}, KvgVector3d{x.X(), x.Y(), x.Z()},
                                                   KvgVector3d{y.X(), y.Y(), y.Z()}, KvgInterval(0.0, 2.0 * M_PI), &a,
                                                   &b, 3));
    s.oracle = new Geom_Ellipse(frame, a, b);
    std::mt19937 rng(777 + ratio);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI), spread(0.0, 2.0), lift(-1.0, 1.0);
    GeomAPI_ProjectPointOnCurve projector;
    projector.Init(s.oracle, 0.0, 2.0 * M_PI);
    for (int i = 0; i < kPoints; ++i) {
        const double th = angle(rng), rho = spread(rng);
        const gp_XYZ p = frame.Location().XYZ() + rho * (a * std::cos(th) * x.XYZ() + b * std::sin(th) * y.XYZ()) +
                         (b * lift(rng)) * frame.Direction().XYZ();
        s.points.push_back(KvgVector3d{p.X(), p.Y(), p.Z()});
        projector.Perform(gp_Pnt(p));
        s.oracleDistance.push_back(projector.NbPoints() > 0 ? projector.LowerDistance() : -1.0);
    }
    return s;
}

Setup& Get(int ratio) {
    static std::map<int, Setup> setups;
    auto it = setups.find(ratio);
    if (it == setups.end())
        it = setups.emplace(ratio, Make(ratio)).first;
    return it->second;
}

void KernelInversion(benchmark::State& state) {
    Setup& s = Get(static_cast<int>(state.range(0)));
    KvgArrayOfCurveProjection list;
    double worst = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            // No solutions leave the list empty.
            (void)s.curve->ProjectPointAll(nullptr, s.points[i], false, nullptr, 1e-9, false, list);
            if (list.GetCount() > 0 && s.oracleDistance[i] >= 0.0)
                worst = std::max(worst, std::fabs(list[0].distance - s.oracleDistance[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["max_distance_diff"] = worst;
}

void OpenCascadeInversion(benchmark::State& state) {
    Setup& s = Get(static_cast<int>(state.range(0)));
    double sink = 0.0;
    for (auto _ : state) {
        // Set up once a round for the ellipse, performed per point.
        GeomAPI_ProjectPointOnCurve projector;
        projector.Init(s.oracle, 0.0, 2.0 * M_PI);
        for (int i = 0; i < kPoints; ++i) {
            const KvgVector3d& p = s.points[i];
            projector.Perform(gp_Pnt(p.x, p.y, p.z));
            if (projector.NbPoints() > 0)
                sink += projector.LowerDistance();
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(KernelInversion)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCascadeInversion)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
