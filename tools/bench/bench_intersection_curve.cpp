// Intersection curves: evaluation at seeded parameters and point projection on the plane-cylinder circle and the
// two-cylinder loop, beside Open CASCADE's GeomAPI_IntSS curves of the same surfaces (D0 at seeded parameters and
// GeomAPI_ProjectPointOnCurve), 10^4 each in one run. Reports items per second and the largest distance between
// the answers (max_distance): for evaluations the distance of the kernel's point from the library's curve, for
// projections the distance between the two feet.
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "support/IntersectionChartFixtures.h"

#include <benchmark/benchmark.h>

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Parameters and points per setup, and the items one timed iteration handles. The untimed checks
// take every tenth, so 1,000 of them.
constexpr int kCount = 10000;

// The arrays run in parallel: points[i] is the curve's point at parameters[i], moved by a random
// offset. The oracle may hold more than one curve, so answers are compared with the nearest.
struct Setup {
    std::unique_ptr<KvgIntersectionCurve> curve;
    std::vector<Handle(Geom_Curve)> oracle;
    std::vector<double> parameters;
    std::vector<KvgVector3d> points;
};

std::vector<Handle(Geom_Curve)> Intersect(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b) {
    GeomAPI_IntSS intersection(a, b, 1e-9);
    std::vector<Handle(Geom_Curve)> lines;
    // Open CASCADE numbers the lines from 1. A failed intersection skips the loop and gives an
    // empty vector.
    for (int i = 1; intersection.IsDone() && i <= intersection.NbLines(); ++i)
        lines.push_back(intersection.Line(i));
    return lines;
}

using CurveProjectors = std::vector<std::unique_ptr<GeomAPI_ProjectPointOnCurve>>;

// One projector a curve, set up once for its whole range and performed per point.
CurveProjectors SetUpProjectors(const std::vector<Handle(Geom_Curve)>& lines) {
    CurveProjectors projectors;
    for (const auto& line : lines) {
        projectors.push_back(std::make_unique<GeomAPI_ProjectPointOnCurve>());
        projectors.back()->Init(line, line->FirstParameter(), line->LastParameter());
    }
    return projectors;
}

// The distance from the nearest of the oracle curves and, when asked, the foot.
double OracleDistance(CurveProjectors& projectors, const KvgVector3d& p, gp_Pnt* foot = nullptr) {
    // Stays at 1e300, with the foot unwritten, when no projector finds a perpendicular foot.
    double best = 1e300;
    for (const auto& projector : projectors) {
        projector->Perform(gp_Pnt(p.x, p.y, p.z));
        // The count is tested first because LowerDistance throws when there is no solution.
        if (projector->NbPoints() > 0 && projector->LowerDistance() < best) {
            best = projector->LowerDistance();
            // Written only together with a new best, so that foot and distance come from the same
            // curve.
            if (foot)
                *foot = projector->NearestPoint();
        }
    }
    return best;
}

// Builds the same surfaces for both sides. The plane z = 0.5 cuts the cylinder of radius 2 in one
// circle. The cylinder of radius 1.5 about x passes right through the one of radius 2 about z and
// meets it in two separate loops, with |x| between sqrt(4 - 2.25) = 1.32 and 2.
Setup MakeSetup(bool circle) {
    Setup s;
    // A fixed seed for each case: Project and ProjectOracle each call MakeSetup and still get the
    // same points.
    std::mt19937 rng(circle ? 58 : 85);
    if (circle) {
        s.curve = MakeCircleChart(true, 65);
        s.oracle = Intersect(new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 0.5), gp::DZ(), gp::DX())),
                             new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), 2.0));
    } else {
        s.curve = MakeTwoCylinderChart(97);
        s.oracle = Intersect(new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), 2.0),
                             new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DX(), gp::DY()), 1.5));
    }
    const int n = static_cast<int>(s.curve->chartPoints.GetCount());
    // The range comes from the first and last chart points, so the chart must not be empty.
    std::uniform_real_distribution<double> t(s.curve->chartPoints[0].parameter, s.curve->chartPoints[n - 1].parameter);
    std::uniform_real_distribution<double> offset(-0.5, 0.5);
    for (int i = 0; i < kCount; ++i) {
        s.parameters.push_back(t(rng));
        std::int32_t segment = 0;
        KvgVector3d p;
        KvgVector2d a, b;
        // The curve evaluates at its own parameters.
        (void)s.curve->EvaluatePoint(s.parameters.back(), false, 1e-9, &segment, &p, a, b);
        // Braces evaluate the three draws from left to right, which keeps the sequence fixed. The
        // point moves by at most sqrt(3 * 0.25) = 0.87.
        s.points.push_back(p + KvgVector3d{offset(rng), offset(rng), offset(rng)});
    }
    // Set after the evaluations above, so that every benchmark starts with the same value here.
    s.curve->cacheParameter = 12355.0;
    return s;
}

void Evaluate(benchmark::State& state, bool circle) {
    Setup s = MakeSetup(circle);
    double worst = 0.0;
    for (auto _ : state) {
        for (const double t : s.parameters) {
            std::int32_t segment = 0;
            KvgVector3d p;
            KvgVector2d a, b;
            (void)s.curve->EvaluatePoint(t, false, 1e-9, &segment, &p, a, b); // timed: the answer is not used
            // Keeps the compiler from dropping an evaluation whose result is otherwise unused.
            benchmark::DoNotOptimize(p);
        }
    }
    // From here on nothing is timed, so the library's setup and projections don't count towards
    // the kernel's time.
    CurveProjectors projectors = SetUpProjectors(s.oracle);
    for (int i = 0; i < kCount; i += 10) {
        std::int32_t segment = 0;
        KvgVector3d p;
        KvgVector2d a, b;
        (void)s.curve->EvaluatePoint(s.parameters[i], false, 1e-9, &segment, &p, a, b); // timed: the answer is not used
        worst = std::max(worst, OracleDistance(projectors, p));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["max_distance"] = worst;
}

// Times D0 on the first oracle curve alone. Parameters are drawn from that curve's own range,
// since the kernel's parameters need not mean the same points on it.
void EvaluateOracle(benchmark::State& state, bool circle) {
    Setup s = MakeSetup(circle);
    const Handle(Geom_Curve)& line = s.oracle.front();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(line->FirstParameter(), line->LastParameter());
    std::vector<double> parameters(kCount);
    for (double& p : parameters)
        p = u(rng);
    for (auto _ : state) {
        for (const double p : parameters) {
            gp_Pnt point;
            line->D0(p, point);
            benchmark::DoNotOptimize(point);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Each point is passed with the parameter it was made from. The timed loop stores no answers; the
// check below projects again instead.
void Project(benchmark::State& state, bool circle) {
    Setup s = MakeSetup(circle);
    double worst = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            bool found = false;
            KvgCurveProjection out;
            // Found says whether it hit.
            (void)s.curve->ProjectPoint(nullptr, s.points[i], s.parameters[i], 0, 1e-9, false, found, out, false);
            benchmark::DoNotOptimize(out);
        }
    }
    CurveProjectors projectors = SetUpProjectors(s.oracle);
    for (int i = 0; i < kCount; i += 10) {
        bool found = false;
        KvgCurveProjection out;
        // Found says whether it hit.
        (void)s.curve->ProjectPoint(nullptr, s.points[i], s.parameters[i], 0, 1e-9, false, found, out, false);
        gp_Pnt foot;
        OracleDistance(projectors, s.points[i], &foot);
        // A miss adds nothing to max_distance, which covers found feet only.
        if (found)
            worst = std::max(worst, (out.point - KvgVector3d{foot.X(), foot.Y(), foot.Z()}).Length());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["max_distance"] = worst;
}

void ProjectOracle(benchmark::State& state, bool circle) {
    Setup s = MakeSetup(circle);
    for (auto _ : state) {
        // Set up inside the timed loop, once an iteration, so its cost is included but spread over
        // 10,000 points. Every point is then projected on every oracle curve.
        CurveProjectors projectors = SetUpProjectors(s.oracle);
        for (const KvgVector3d& p : s.points) {
            gp_Pnt foot;
            benchmark::DoNotOptimize(OracleDistance(projectors, p, &foot));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

} // namespace

// The flag picks the surfaces: true for the plane and cylinder, false for the two cylinders. Each
// kernel run is registered just before its Open CASCADE counterpart, so the two are reported one
// after the other.
BENCHMARK_CAPTURE(Evaluate, PlaneCylinder, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EvaluateOracle, PlaneCylinder, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, TwoCylinders, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EvaluateOracle, TwoCylinders, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Project, PlaneCylinder, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProjectOracle, PlaneCylinder, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Project, TwoCylinders, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProjectOracle, TwoCylinders, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
