// Point projection on curves: the curve base's ProjectPointAll and InvertPointOnCurve on a placed test circle and a
// line, beside Open CASCADE's GeomAPI_ProjectPointOnCurve on the same curves, 10^5 seeded points each.
// Reports points per second (items_per_second) and the largest difference of the nearest distance from Open
// CASCADE's (max_distance_diff).
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "support/TestCircleCurve.h"

#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// One benchmark iteration covers this many points, so a reported time is for 100,000 projections
// and not for one.
constexpr int kPoints = 100000;

// The vectors run in parallel: index i is one query point, its reference distance and its Newton
// start. The curve and the oracle have the same shape but may differ in parameter, so the runs
// compare distances only.
struct Setup {
    std::unique_ptr<KvgCurve> curve;
    Handle(Geom_Curve) oracle;
    std::vector<KvgVector3d> points;
    std::vector<double> oracleDistance;
    std::vector<double> starts; // user parameters near each foot, for the Newton inversion
};

// A circle of radius 2 scaled by 1.5 under a general frame, periodic mapping a = 1 over one period.
Setup MakeCircle() {
    Setup s;
    auto circle = std::make_unique<TestCircleCurve>(2.0);
    KvgPeriodicParam1d mapping(KvgInterval(0.0, 2.0 * M_PI), 0.0, 2.0 * M_PI);
    (void)mapping.SetInterval(KvgInterval(0.0, 2.0 * M_PI)); // a full turn cannot be refused
    (void)circle->SetParam1d(mapping);                       // a full turn cannot be refused
    const gp_Ax2 frame(gp_Pnt(1.0, -2.0, 3.0), gp_Dir(0.3, -0.4, 0.85), gp_Dir(1.0, 0.2, 0.0));
    const KvgVector3d scale{1.5, 1.5, 1.5};
    // The hint direction above is not perpendicular to the normal, so gp_Ax2 keeps only its part
    // in the plane. The axes are read back from the frame to give both curves the same ones.
    const gp_Dir x = frame.XDirection(), y = frame.YDirection();
    // The frame is orthonormal.
    (void)circle->SetTransform(KvgTransform(KvgVector3d{1.0, -2.0, 3.0}, KvgVector3d{x.X(), x.Y(), x.Z()},
                                            KvgVector3d{y.X(), y.Y(), y.Z()}, &scale));
    Handle(Geom_Circle) oracle = new Geom_Circle(gp_Ax2(gp::Origin(), gp::DZ(), gp::DX()), 2.0);
    // SetTransformation maps world coordinates into the frame, hence the inversion to go the other
    // way. Multiplied applies its argument first: the circle grows from radius 2 to 3 about the
    // origin and is then placed.
    gp_Trsf place, scaling;
    place.SetTransformation(gp_Ax3(frame));
    place.Invert();
    scaling.SetScale(gp::Origin(), 1.5);
    oracle->Transform(place.Multiplied(scaling));
    s.curve = std::move(circle);
    s.oracle = oracle;

    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI), spread(0.2, 2.0), lift(-1.0, 1.0);
    for (int i = 0; i < kPoints; ++i) {
        // The in-plane distance runs from 0.6 to 6 around the placed radius of 3, so points fall
        // inside and outside the circle. It stays off the axis, where every point of the circle is
        // equally near and no single foot exists.
        const double th = angle(rng), rho = 3.0 * spread(rng);
        const gp_XYZ p = frame.Location().XYZ() +
                         rho * (std::cos(th) * frame.XDirection().XYZ() + std::sin(th) * frame.YDirection().XYZ()) +
                         (3.0 * lift(rng)) * frame.Direction().XYZ();
        s.points.push_back(KvgVector3d{p.X(), p.Y(), p.Z()});
        // A start a quarter radian off the foot's angle.
        s.starts.push_back(std::fmod(th + 0.25, 2.0 * M_PI));
    }
    return s;
}

Setup MakeLine() {
    Setup s;
    const KvgVector3d origin{1.0, 2.0, -3.0}, direction{0.5, -2.0, 1.25};
    s.curve = std::make_unique<KvgLine>(origin, direction, KvgInterval(-100.0, 100.0), 3);
    // gp_Dir normalises the direction, whose length is about 2.41, so this line's parameter is arc
    // length while the points below are laid out in multiples of the raw direction.
    s.oracle = new Geom_Line(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(direction.x, direction.y, direction.z));
    std::mt19937 rng(54321);
    // The offsets move a foot by at most 10 * (0.5 + 2 + 1.25) / 5.8125, about 6.5, along the
    // parameter. Feet therefore stay within 96.5 of zero, inside the interval of 100, and the
    // bounded line and the endless oracle share them.
    std::uniform_real_distribution<double> t(-90.0, 90.0), off(-10.0, 10.0);
    for (int i = 0; i < kPoints; ++i) {
        const double at = t(rng);
        s.points.push_back(origin + at * direction + KvgVector3d{off(rng), off(rng), off(rng)});
        s.starts.push_back(at + off(rng));
    }
    return s;
}

void FillOracleDistances(Setup& s) {
    GeomAPI_ProjectPointOnCurve projector;
    projector.Init(s.oracle, s.oracle->FirstParameter(), s.oracle->LastParameter());
    for (const KvgVector3d& p : s.points) {
        projector.Perform(gp_Pnt(p.x, p.y, p.z));
        // A point without a projection stores -1, which no distance can match: the later
        // comparison is then off by at least 1 and shows in the counter.
        s.oracleDistance.push_back(projector.NbPoints() > 0 ? projector.LowerDistance() : -1.0);
    }
}

// The setup is built on the first call and kept, because the library may enter a benchmark
// function several times while it settles the iteration count. The call is evaluated before the
// timed loop starts.
Setup& Circle() {
    static Setup s = [] {
        Setup c = MakeCircle();
        FillOracleDistances(c);
        return c;
    }();
    return s;
}

Setup& Line() {
    static Setup s = [] {
        Setup l = MakeLine();
        FillOracleDistances(l);
        return l;
    }();
    return s;
}

void RunProjectPointAll(benchmark::State& state, Setup& s) {
    KvgArrayOfCurveProjection list;
    double worst = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            // No solutions leave the list empty.
            (void)s.curve->ProjectPointAll(nullptr, s.points[i], true, nullptr, 1e-9, false, list);
            // The first entry is taken as the nearest solution; any other order in the list would
            // show up as a difference. An empty list makes the result infinite, and later points
            // cannot lower it.
            if (list.GetCount() > 0)
                worst = std::max(worst, std::fabs(list[0].distance - s.oracleDistance[i]));
            else
                worst = HUGE_VAL;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["max_distance_diff"] = worst;
}

void RunInvert(benchmark::State& state, Setup& s) {
    double worst = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            bool found = false;
            double t = 0.0;
            // A point not found counts as the worst.
            (void)InvertPointOnCurve(*s.curve, s.points[i], s.starts[i], 5e-9, found, t, false, true, nullptr);
            // The inversion yields a parameter, so the distance needs this evaluation, which is
            // part of the measured time.
            KvgVector3d foot;
            (void)s.curve->Evaluate(t, 1e-9, false, foot); // the circle evaluates anywhere
            worst = std::max(worst, found ? std::fabs((foot - s.points[i]).Length() - s.oracleDistance[i]) : HUGE_VAL);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["max_distance_diff"] = worst;
}

// Nothing is compared here, as this projector supplies the reference distances; the difference
// counter stays 0.
void RunOpenCascade(benchmark::State& state, Setup& s) {
    double worst = 0.0;
    for (auto _ : state) {
        // Set up once a round for the curve, performed per point.
        GeomAPI_ProjectPointOnCurve projector;
        projector.Init(s.oracle, s.oracle->FirstParameter(), s.oracle->LastParameter());
        for (int i = 0; i < kPoints; ++i) {
            const KvgVector3d& p = s.points[i];
            projector.Perform(gp_Pnt(p.x, p.y, p.z));
            benchmark::DoNotOptimize(projector.NbPoints() > 0 ? projector.LowerDistance() : 0.0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["max_distance_diff"] = worst;
}

void CircleProjectPointAll(benchmark::State& state) {
    RunProjectPointAll(state, Circle());
}
void CircleInvertPointOnCurve(benchmark::State& state) {
    RunInvert(state, Circle());
}
void CircleOpenCascade(benchmark::State& state) {
    RunOpenCascade(state, Circle());
}
void LineProjectPointAll(benchmark::State& state) {
    RunProjectPointAll(state, Line());
}
void LineInvertPointOnCurve(benchmark::State& state) {
    RunInvert(state, Line());
}
void LineOpenCascade(benchmark::State& state) {
    RunOpenCascade(state, Line());
}

// Milliseconds suit an iteration of 100,000 points; the rate per point is in items_per_second.
BENCHMARK(CircleProjectPointAll)->Unit(benchmark::kMillisecond);
BENCHMARK(CircleInvertPointOnCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(CircleOpenCascade)->Unit(benchmark::kMillisecond);
BENCHMARK(LineProjectPointAll)->Unit(benchmark::kMillisecond);
BENCHMARK(LineInvertPointOnCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(LineOpenCascade)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
