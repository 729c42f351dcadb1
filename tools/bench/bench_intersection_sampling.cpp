// Intersection-curve sampling: the fine mode of GetChartPointsInRange on the two-cylinder loop at 1e-6, beside
// GCPnts_TangentialDeflection on Open CASCADE's GeomAPI_IntSS curve of the same surfaces at the same deflection, in
// one run. Reports the time, the sample count (samples) and the largest distance from the exact loop of the samples
// and of their chord middles (max_distance).
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "support/IntersectionChartFixtures.h"

#include <benchmark/benchmark.h>

#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDeflection = 1e-6;
constexpr double kPi = 3.141592653589793;

KvgVector3d Loop(double f) {
    const double c = std::cos(f);
    return KvgVector3d{std::sqrt(4.0 - 2.25 * c * c), 1.5 * c, 1.5 * std::sin(f)};
}

// The distance of a point near the loop x > 0 from it, by a golden-section search around its angle.
double LoopDistance(const KvgVector3d& p) {
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double a = std::atan2(p.z, p.y) - 0.05, b = a + 0.1;
    for (int i = 0; i < 80; ++i) {
        const double x = b - g * (b - a), y = a + g * (b - a);
        if ((Loop(x) - p).Length() < (Loop(y) - p).Length())
            b = y;
        else
            a = x;
    }
    return (Loop(0.5 * (a + b)) - p).Length();
}

double WorstDistance(const std::vector<KvgVector3d>& points) {
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        worst = std::max(worst, LoopDistance(points[i]));
        if (i > 0)
            worst = std::max(worst, LoopDistance(0.5 * (points[i - 1] + points[i])));
    }
    return worst;
}

void SampleChart(benchmark::State& state) {
    std::vector<KvgVector3d> points;
    for (auto _ : state) {
        state.PauseTiming();
        auto curve = MakeTwoCylinderChart(97);
        state.ResumeTiming();
        const double range[2] = {0.0, 2.0 * kPi};
        const double tolerance = kDeflection;
        const bool testFlag = false;
        KvgArrayOfDouble t;
        KvgArrayOfVector3d p, d;
        (void)curve->GetChartPointsInRange(range, &tolerance, &testFlag, &t, &p, &d); // timed: the answer is not used
        points.assign(p.begin(), p.end());
    }
    state.counters["samples"] = static_cast<double>(points.size());
    state.counters["max_distance"] = WorstDistance(points);
}

void SampleOracle(benchmark::State& state) {
    GeomAPI_IntSS intersection(new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), 2.0),
                               new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DX(), gp::DY()), 1.5), 1e-9);
    Handle(Geom_Curve) loop;
    for (int i = 1; intersection.IsDone() && i <= intersection.NbLines(); ++i) {
        const Handle(Geom_Curve) line = intersection.Line(i);
        if (line->Value(0.5 * (line->FirstParameter() + line->LastParameter())).X() > 0.0)
            loop = line;
    }
    if (loop.IsNull()) {
        state.SkipWithError("no loop x > 0 from GeomAPI_IntSS");
        return;
    }
    std::vector<KvgVector3d> points;
    for (auto _ : state) {
        GeomAdaptor_Curve adaptor(loop);
        GCPnts_TangentialDeflection sampler(adaptor, 0.5, kDeflection);
        points.clear();
        for (int i = 1; i <= sampler.NbPoints(); ++i) {
            const gp_Pnt p = sampler.Value(i);
            points.push_back(KvgVector3d{p.X(), p.Y(), p.Z()});
        }
    }
    state.counters["samples"] = static_cast<double>(points.size());
    state.counters["max_distance"] = WorstDistance(points);
}

} // namespace

BENCHMARK(SampleChart)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleOracle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
