// B-spline curve evaluation, orders 0 to 3: the kernel's evaluator beside the library's D0 to D3 on the same
// curves (the corpus curves of asy_curves_exact.prc and a seeded degree-5 rational curve), in one run. The
// kernel benchmarks also count the heap allocations made per call (operator new is counted in this program).
//   bench_bspline [benchmark options]
#include "tests/support/BSplineTestSupport.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

// The counting operator new below pairs with the operator delete below; GCC cannot see that through an inlined
// library new under the sanitizers and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<unsigned long long> g_allocations{0};

} // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct BenchCurve {
    std::string name;
    KvHandleT<KvgBSplineCurve> kernel;
    Handle(Geom_BSplineCurve) library;
    std::vector<double> parameters;
};

std::vector<BenchCurve>& Curves() {
    static std::vector<BenchCurve> curves = [] {
        std::vector<BSplineCurveDefinition> definitions = LoadCorpusCurves("asy_curves_exact.curves");
        std::vector<std::string> names = {"bezier1", "bezier2", "bezier3", "arc"};
        std::mt19937 random(2026);
        definitions.push_back(MakeRandomCurve(random, 5, true, {1, 2, 3, 1}, true, true));
        names.push_back("rational5");
        std::vector<BenchCurve> out;
        for (size_t i = 0; i < definitions.size(); ++i) {
            const BSplineCurveDefinition& d = definitions[i];
            KvgBSplineCurve* made = nullptr;
            const KvgArrayOfDouble weights = ToKernelArray(d.weights);
            if (CreateBSplineCurve(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults),
                                   d.degree, 3, nullptr, &made) != kKvOk)
                continue;
            BenchCurve c{names[i], KvHandleT<KvgBSplineCurve>(made), MakeLibraryCurve(d), {}};
            std::uniform_real_distribution<double> t(c.library->FirstParameter(), c.library->LastParameter());
            for (int k = 0; k < 1024; ++k)
                c.parameters.push_back(t(random));
            out.push_back(std::move(c));
        }
        return out;
    }();
    return curves;
}

void KernelEvaluation(benchmark::State& state, size_t curve, int order) {
    const BenchCurve& c = Curves()[curve];
    KvgVector3d out[4];
    size_t i = 0;
    const unsigned long long before = g_allocations.load();
    for (auto _ : state) {
        const double t = c.parameters[i++ & 1023];
        benchmark::DoNotOptimize(c.kernel->EvaluateDerivatives(t, order, 1e-12, false, out, false, 0));
        benchmark::DoNotOptimize(out[0]);
    }
    state.counters["allocations_per_call"] =
        double(g_allocations.load() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
}

void LibraryEvaluation(benchmark::State& state, size_t curve, int order) {
    const BenchCurve& c = Curves()[curve];
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    size_t i = 0;
    for (auto _ : state) {
        const double t = c.parameters[i++ & 1023];
        switch (order) {
        case 0:
            c.library->D0(t, p);
            break;
        case 1:
            c.library->D1(t, p, d1);
            break;
        case 2:
            c.library->D2(t, p, d1, d2);
            break;
        default:
            c.library->D3(t, p, d1, d2, d3);
            break;
        }
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(d3);
    }
    state.SetItemsProcessed(state.iterations());
}

const bool g_registered = [] {
    for (size_t c = 0; c < Curves().size(); ++c) {
        for (int order = 0; order <= 3; ++order) {
            const std::string suffix = Curves()[c].name + "/order" + std::to_string(order);
            benchmark::RegisterBenchmark(("kernel/" + suffix).c_str(), KernelEvaluation, c, order);
            benchmark::RegisterBenchmark(("library/" + suffix).c_str(), LibraryEvaluation, c, order);
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
