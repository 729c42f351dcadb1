// Reading the 3,600 B-spline faces of asy_large_nurbs.prc (Asymptote, shared corpus; a copy in tests/fixtures)
// into topology bodies through the model file's read, beside inflating its geometry section alone and all of its
// sections: what the topology and geometry readers add over zlib.
//   bench_topology_read [benchmark options]
#include "tests/KvKernel/step30/serialization/ModelFileRead.h"
#include "tests/support/CorpusDump.h"

#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Times zlib alone against the full read on one set of file bytes, loaded at first use and kept
// for the process. The inflating benchmarks take each section's offset and sizes from the corpus
// dump and apply them to those bytes, so dump and file must agree. Each benchmark reports a
// counter from its last round, which shows how much the timed work produced.
const char* const kFile = "asy_large_nurbs.prc";

const std::vector<std::uint8_t>& FileBytes() {
    static const std::vector<std::uint8_t> bytes = ReadWholeFile(FindCorpusFile(kFile));
    return bytes;
}

// With no matching entry a shared empty record is returned, so the reference stays valid and
// Inflate finds no sections and returns 0.
const CorpusFile& Dump() {
    for (const CorpusFile& file : GetCorpusDump())
        if (file.name == kFile)
            return file;
    static const CorpusFile none;
    return none;
}

// Inflates the named sections ("" for every one) once; the inflated byte count.
std::uint64_t Inflate(const char* only) {
    std::uint64_t total = 0;
    std::vector<std::uint8_t> out;
    for (const CorpusBlock& block : Dump().sections) {
        if (*only && block.name != only)
            continue;
        out.resize(block.inflated + 1);
        // uncompress takes the buffer's capacity in size and leaves the number of bytes written
        // there, so it is set anew for each section. A section that fails adds nothing to the
        // total.
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, FileBytes().data() + block.offset, block.compressed) == Z_OK)
            total += size;
    }
    return total;
}

void BM_InflateGeometrySection(benchmark::State& state) {
    std::uint64_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = Inflate("geometry"));
    state.counters["inflated_bytes"] = double(bytes);
}

void BM_InflateAllSections(benchmark::State& state) {
    std::uint64_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = Inflate(""));
    state.counters["inflated_bytes"] = double(bytes);
}

void BM_ReadIntoBodies(benchmark::State& state) {
    std::uint32_t faces = 0;
    for (auto _ : state) {
        ModelFileReadOptions options;
        options.passContents = false;
        const ModelFileReadResult read = ReadModelFileBytes(FileBytes(), options);
        if (read.result != 1 || !read.top) {
            state.SkipWithError("the file did not read");
            return;
        }
        // Reset each round, so the counter holds the faces of one read, not a sum over rounds. The
        // walk below is timed too.
        faces = 0;
        KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
        // The context is taken by an index from 0, but records and body types count from 1 with
        // the last included: a count of 2 visits 1 and 2.
        for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
            const KvContextSerialData& record = *helper.GetSerialData(k);
            for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b)
                if (const KvBody* body = record.GetBody(b); body && body->IsKindOf(KvBrepData::kClassId))
                    faces += static_cast<const KvBrepData*>(body)->GetFaceCount();
        }
    }
    state.counters["faces"] = faces;
}

} // namespace

BENCHMARK(BM_InflateGeometrySection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAllSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntoBodies)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
