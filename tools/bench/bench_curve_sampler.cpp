// The adaptive curve sampler beside Open CASCADE's GeomConvert_ApproxCurve (C1, degree 3, the same tolerance) on
// the same curves: a circle arc, an ellipse of axis ratio 10 and the rational quarter circle of
// asy_curves_exact.prc. Each run reports the time, the pole count and the largest distance from the exact curve
// measured on 1,000 points of the result.
//   bench_curve_sampler [benchmark options]
#include "tests/support/TestLibraryCurve.h"

#include "KvKernel/KvKGeom/KvgCurveNodeList.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"

#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

struct BenchCurve {
    Handle(Geom_Curve) curve;
    double t0;
    double t1;
    double tolerance;
};

// 0: a circle arc of radius 10 over 2.5 radians; 1: an ellipse of semi-axes 10 and 1 over a whole turn; 2: the
// file's quarter circle, at 1e-6 times its radius. The first two at 1e-6.
BenchCurve GetCurve(int which) {
    if (which == 0)
        return {new Geom_Circle(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0.2, 0.3, 1)), 10.0), 0.3, 2.8, 1e-6};
    if (which == 1)
        return {new Geom_Ellipse(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 10.0, 1.0), 0.0, 2.0 * M_PI, 1e-6};
    return {MakeFileQuarterCircle(), 0.0, 1.0, 1e-6 * kFileQuarterCircleRadius};
}

const char* CurveName(int which) {
    return which == 0 ? "circle arc" : which == 1 ? "ellipse a/b = 10" : "file quarter circle";
}

// The distance of p from the exact curve: the nearest of 2,000 samples, refined by Newton steps on
// (C(t) - p) . C'(t) = 0.
double DistanceToCurve(const BenchCurve& c, const gp_Pnt& p) {
    double best = c.t0;
    double nearest = p.Distance(c.curve->Value(c.t0));
    for (int i = 1; i <= 2000; ++i) {
        const double t = c.t0 + (c.t1 - c.t0) * i / 2000.0;
        const double d = p.Distance(c.curve->Value(t));
        if (d < nearest) {
            nearest = d;
            best = t;
        }
    }
    double t = best;
    for (int k = 0; k < 20; ++k) {
        gp_Pnt q;
        gp_Vec d1, d2;
        c.curve->D2(t, q, d1, d2);
        const gp_Vec e(p, q);
        const double f = e.Dot(d1);
        const double df = d1.Dot(d1) + e.Dot(d2);
        if (df <= 0.0)
            break;
        t = std::min(std::max(t - f / df, c.t0), c.t1);
    }
    return std::min(nearest, p.Distance(c.curve->Value(t)));
}

// The largest distance from the exact curve of 1,000 points of the result, evaluated by the given function.
template <class Point> double Deviation(const BenchCurve& c, double r0, double r1, Point point) {
    double worst = 0.0;
    for (int i = 0; i < 1000; ++i)
        worst = std::max(worst, DistanceToCurve(c, point(r0 + (r1 - r0) * (i + 0.5) / 1000.0)));
    return worst;
}

void BM_AdaptiveSampler(benchmark::State& state) {
    const BenchCurve c = GetCurve(int(state.range(0)));
    state.SetLabel(CurveName(int(state.range(0))));
    const TestLibraryCurve curve(c.curve, c.t0, c.t1);
    const double range[2] = {c.t0, c.t1};
    KvHandleT<KvgBSplineCurve> result;
    for (auto _ : state) {
        KvgBSplineCurve* made = nullptr;
        CCurveNode* head = nullptr;
        const KvStatus status = BuildCurveNodeList(curve, range, &c.tolerance, false, &made, &head);
        FreeCurveNodeList(head);
        result = KvHandleT<KvgBSplineCurve>(made);
        if (status != kKvOk) {
            state.SkipWithError("the sampler failed");
            return;
        }
    }
    KvgArrayOfVector3d poles;
    if (result->GetPoles(poles) != kKvOk)
        return;
    state.counters["poles"] = poles.GetCount();
    state.counters["deviation"] = Deviation(c, c.t0, c.t1, [&](double t) {
        KvgVector3d p;
        const double tolerance = 1e-12;
        (void)result->Evaluate(t, tolerance, false, p); // the sampled curve evaluates across its range
        return gp_Pnt(p.x, p.y, p.z);
    });
    state.counters["tolerance"] = c.tolerance;
}

void BM_GeomConvertApproxCurve(benchmark::State& state) {
    const BenchCurve c = GetCurve(int(state.range(0)));
    state.SetLabel(CurveName(int(state.range(0))));
    const Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(c.curve, c.t0, c.t1);
    Handle(Geom_BSplineCurve) result;
    for (auto _ : state) {
        GeomConvert_ApproxCurve approx(trimmed, c.tolerance, GeomAbs_C1, 10000, 3);
        if (!approx.HasResult()) {
            state.SkipWithError("no approximation");
            return;
        }
        result = approx.Curve();
    }
    state.counters["poles"] = result->NbPoles();
    state.counters["deviation"] =
        Deviation(c, result->FirstParameter(), result->LastParameter(), [&](double t) { return result->Value(t); });
    state.counters["tolerance"] = c.tolerance;
}

} // namespace

BENCHMARK(BM_AdaptiveSampler)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeomConvertApproxCurve)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
