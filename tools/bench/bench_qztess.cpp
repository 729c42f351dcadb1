// Decoding speed of the compressed tessellation: grids of n x n squares (2 n^2 triangles) and fans of n
// triangles around one vertex, written by the test encoder and read back into a 3D tessellation. For scale, the
// same run inflates each grid's block deflated with zlib. The grid decodes report the heap they take at their
// peak per triangle (every malloc of the process is counted), and the part of it the tessellation keeps.
//   bench_qztess [benchmark options]
#include "tests/support/QZTessTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <cmath>
#include <cstddef>
#include <map>

// Every heap block of the process goes through these, so that the peak counts what any part of the decode holds.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::int64_t g_heapBytes = 0;
std::int64_t g_heapPeak = 0;

void* Counted(void* block) {
    if (block) {
        g_heapBytes += static_cast<std::int64_t>(malloc_usable_size(block));
        if (g_heapBytes > g_heapPeak)
            g_heapPeak = g_heapBytes;
    }
    return block;
}

void Uncount(void* block) {
    if (block)
        g_heapBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
}

} // namespace

extern "C" {
void* malloc(std::size_t size) {
    return Counted(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) {
    return Counted(__libc_calloc(count, size));
}
void* realloc(void* block, std::size_t size) {
    Uncount(block);
    void* grown = __libc_realloc(block, size);
    if (!grown && block && size) {
        Counted(block); // the old block stays
        return nullptr;
    }
    return Counted(grown);
}
void free(void* block) {
    Uncount(block);
    __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    *block = Counted(__libc_memalign(alignment, size));
    return *block || !size ? 0 : 12; // ENOMEM
}
}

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

// The heap one decode adds at its peak over what was held before it, and what the decoded tessellation keeps.
struct DecodeHeap {
    std::int64_t peak = 0;
    std::int64_t kept = 0;
};

void BM_DecodeGrid(benchmark::State& state) {
    const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
    const bool textured = state.range(1) != 0;
    const std::vector<std::uint8_t>& bytes = EncodedGrid(n, textured);
    DecodeHeap heap;
    for (auto _ : state) {
        QZTestStream in(bytes);
        const std::int64_t before = g_heapBytes;
        g_heapPeak = before;
        Kv3DTessData tess;
        if (ReadCompressed3DTessData(in.reader, tess) != 0) {
            state.SkipWithError("the grid did not decode");
            return;
        }
        heap.peak = g_heapPeak - before;
        heap.kept = g_heapBytes - before;
        benchmark::DoNotOptimize(tess.GetTriangulatedIndexArray().GetData());
    }
    const double triangles = 2.0 * n * n;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2 * n * n);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["peak_B_per_tri"] = double(heap.peak) / triangles;
    state.counters["work_B_per_tri"] = double(heap.peak - heap.kept) / triangles;
}

// The header of the grid alone: its coded arrays read and decoded, before the traversal.
void BM_ReadGridHeader(benchmark::State& state) {
    const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t>& bytes = EncodedGrid(n, false);
    for (auto _ : state) {
        QZTestStream in(bytes);
        Kv3DTessData tess;
        QZKv3DTessDataReader reader(in.qz, &tess);
        if (reader.ReadHeader() != 0) {
            state.SkipWithError("the grid's header did not read");
            return;
        }
        benchmark::DoNotOptimize(reader.GetCoordinateValues().GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2 * n * n);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The grid's block deflated, as a file holds it.
const std::vector<std::uint8_t>& DeflatedGrid(std::uint32_t n) {
    static std::map<std::uint32_t, std::vector<std::uint8_t>> blocks;
    auto found = blocks.find(n);
    if (found != blocks.end())
        return found->second;
    const std::vector<std::uint8_t>& plain = EncodedGrid(n, false);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<std::uint8_t> deflated(size);
    if (compress(deflated.data(), &size, plain.data(), static_cast<uLong>(plain.size())) != Z_OK)
        deflated.clear();
    deflated.resize(size);
    return blocks[n] = deflated;
}

// Inflating the grid's block alone: the scale the decode is measured against.
void BM_InflateGrid(benchmark::State& state) {
    const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t>& deflated = DeflatedGrid(n);
    std::vector<std::uint8_t> out(EncodedGrid(n, false).size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, deflated.data(), static_cast<uLong>(deflated.size())) != Z_OK ||
            size != out.size()) {
            state.SkipWithError("the grid's block did not inflate");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2 * n * n);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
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

BENCHMARK(BM_ReadGridHeader)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_InflateGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DecodeGrid)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
