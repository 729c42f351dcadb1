// Decoding speed of the compressed tessellation: grids of n x n squares (2 n^2 triangles) and fans of n
// triangles around one vertex, written by the test encoder and read back into a 3D tessellation.
//   bench_qztess [benchmark options]
#include "tests/support/QZTessTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

// The encoded grid of n, made once per size and texture choice.
const std::vector<std::uint8_t>& EncodedGrid(std::uint32_t n, bool textured) {
    static std::map<std::pair<std::uint32_t, bool>, std::vector<std::uint8_t>> grids;
    auto found = grids.find({n, textured});
    if (found != grids.end())
        return found->second;
    QZTestEncodeOptions options;
    options.tolerance = 1.0 / 256;
    if (textured) {
        options.faces.resize(1);
        options.faces[0].textured = true;
        options.uvQuantum = 1.0 / 65536;
    }
    PrcTestWriter writer;
    WriteQZTessHeader(writer, EncodeQZTess(MakeQZTestGrid(n), options).header);
    return grids[{n, textured}] = writer.Finish();
}

void BM_DecodeGrid(benchmark::State& state) {
    const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
    const bool textured = state.range(1) != 0;
    const std::vector<std::uint8_t>& bytes = EncodedGrid(n, textured);
    for (auto _ : state) {
        QZTestStream in(bytes);
        Kv3DTessData tess;
        if (ReadCompressed3DTessData(in.reader, tess) != 0) {
            state.SkipWithError("the grid did not decode");
            return;
        }
        benchmark::DoNotOptimize(tess.GetTriangulatedIndexArray().GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2 * n * n);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// A disc of n triangles around one centre vertex: the centre meets every edge of the mesh.
const std::vector<std::uint8_t>& EncodedFan(std::uint32_t n) {
    static std::map<std::uint32_t, std::vector<std::uint8_t>> fans;
    auto found = fans.find(n);
    if (found != fans.end())
        return found->second;
    QZTestMesh mesh;
    mesh.points.push_back({0, 0, 0});
    for (std::uint32_t i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        mesh.points.push_back({1000 * std::cos(a), 1000 * std::sin(a), 0});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        QZTestMesh::Triangle t;
        t.v = {0, 1 + i, 1 + (i + 1) % n};
        t.normal = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
        mesh.triangles.push_back(t);
    }
    QZTestEncodeOptions options;
    options.tolerance = 1.0 / 4096;
    PrcTestWriter writer;
    WriteQZTessHeader(writer, EncodeQZTess(mesh, options).header);
    return fans[n] = writer.Finish();
}

void BM_DecodeFan(benchmark::State& state) {
    const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t>& bytes = EncodedFan(n);
    for (auto _ : state) {
        QZTestStream in(bytes);
        Kv3DTessData tess;
        if (ReadCompressed3DTessData(in.reader, tess) != 0) {
            state.SkipWithError("the fan did not decode");
            return;
        }
        benchmark::DoNotOptimize(tess.GetTriangulatedIndexArray().GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * n);
}

BENCHMARK(BM_DecodeFan)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DecodeGrid)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
