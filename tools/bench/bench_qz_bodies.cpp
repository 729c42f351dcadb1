// Reading compressed B-rep bodies: the corpus file asy_large_patches.prc (Asymptote; 10,000 compressed bodies of
// one bicubic 4 x 4 patch each) through the model file's read, and 10,000 bodies of the same shape written by the
// test encoder and decoded one after the other through the body entry point; the time per body. For scale, Open CASCADE
// meshes the same patches as faces at a deflection of 0.1 and 0.698 rad (BRepMesh_IncrementalMesh); the kernel's own
// meshing of compressed faces waits for the face driver.
//   bench_qz_bodies [benchmark options]
#include "tests/KvKernel/step30/serialization/ModelFileRead.h"
#include "tests/support/CorpusDump.h"
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kBodies = 10000;
constexpr double kTolerance = 0.01;

// Bumpy patches on a 100 x 100 grid of cells, seeded.
std::vector<QZTestBSplineData> Patches() {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> bump(-2.0, 2.0);
    std::vector<QZTestBSplineData> out;
    for (int b = 0; b < kBodies; ++b) {
        QZTestBSplineData data;
        data.uDegree = data.vDegree = 3;
        data.uMultiplicities = data.vMultiplicities = {4, 4};
        data.nPolesU = data.nPolesV = 4;
        data.borderWidth = data.interiorWidth = 16;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                data.poles.push_back(KvgVector3d{(b % 100) * 3.0 + i, (b / 100) * 3.0 + j, bump(random)});
        out.push_back(data);
    }
    return out;
}

// Each body after its base part: header, one shell of one loop-less Ana B-spline face, its Iso flag, its base
// information.
std::vector<std::uint8_t> Encode(const std::vector<QZTestBSplineData>& patches) {
    PrcTestWriter out;
    for (const QZTestBSplineData& data : patches) {
        out.WriteBoolean(false);
        out.WriteCharacter(0);
        QZTestBodyHeader header;
        header.tolerance = kTolerance;
        header.indexWidth = 1;
        PutQZBodyHeader(out, header, 8137);
        out.WriteBoolean(true);
        out.WriteBoolean(true);
        PutQZRecordKind(out, 1001129);
        out.WriteBoolean(true);
        out.WriteBoolean(false);
        PutQZBSplineData(out, data, 8137, kTolerance);
        out.WriteBoolean(false);
        out.WriteBoolean(false);
    }
    return out.Finish();
}

void BM_ReadCompressedPatchBodies(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Encode(Patches());
    for (auto _ : state) {
        QZTestStream in(bytes, 8137);
        const KvHandleT<KvTopoContext> context(new KvTopoContext);
        in.reader.SetCurrentTopoContext(context.Get());
        int read = 0;
        for (int b = 0; b < kBodies; ++b) {
            const KvHandleT<KvBrepData> body(new KvBrepData);
            read += ReadQZBrepData(in.reader, body.Get()) ? 1 : 0;
        }
        in.reader.SetCurrentTopoContext(nullptr);
        if (read != kBodies)
            state.SkipWithError("a body failed to read");
    }
    state.counters["per body"] = benchmark::Counter(double(kBodies), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCompressedPatchBodies)->Unit(benchmark::kMillisecond);

void BM_ReadTheLargePatchFile(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(FindCorpusFile("asy_large_patches.prc"));
    if (bytes.empty()) {
        state.SkipWithError("asy_large_patches.prc not found");
        return;
    }
    for (auto _ : state) {
        ModelFileReadOptions options;
        options.passContents = false;
        const ModelFileReadResult read = ReadModelFileBytes(bytes, options);
        if (read.result != 1)
            state.SkipWithError("the file failed to read");
    }
    state.counters["per body"] = benchmark::Counter(double(kBodies), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadTheLargePatchFile)->Unit(benchmark::kMillisecond);

void BM_OpenCascadeMeshesThePatches(benchmark::State& state) {
    std::vector<TopoDS_Face> faces;
    for (const QZTestBSplineData& data : Patches()) {
        TColgp_Array2OfPnt poles(1, 4, 1, 4);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const KvgVector3d& p = data.poles[std::size_t(i * 4 + j)];
                poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
            }
        TColStd_Array1OfReal knots(1, 2);
        knots.SetValue(1, 0.0);
        knots.SetValue(2, 1.0);
        TColStd_Array1OfInteger mults(1, 2);
        mults.SetValue(1, 4);
        mults.SetValue(2, 4);
        const Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
        faces.push_back(BRepBuilderAPI_MakeFace(surface, 1e-7).Face());
    }
    for (auto _ : state) {
        for (TopoDS_Face& face : faces) {
            BRepMesh_IncrementalMesh mesh(face, 0.1, false, 0.698);
            benchmark::DoNotOptimize(mesh.IsDone());
        }
    }
    state.counters["per body"] = benchmark::Counter(double(kBodies), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenCascadeMeshesThePatches)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
