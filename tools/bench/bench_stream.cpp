// Throughput of the stream layer: a large tessellation block inflated through the block reader and walked
// through the bit reader, beside a one-shot zlib inflate; and the decoding of writer-made compressed doubles.
//   bench_stream [benchmark options]   (the large corpus file is found through VORQ_LARGE_CORPUS)
#include "tests/support/CorpusDump.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <random>

namespace {

struct LargeBlock {
    std::vector<std::uint8_t> image;
    CorpusBlock block;
    bool found = false;
};

// The tessellation section of asy_large_mesh.prc.
const LargeBlock& GetLargeBlock() {
    static const LargeBlock large = [] {
        LargeBlock result;
        for (const CorpusFile& file : GetCorpusDump()) {
            if (file.name != "asy_large_mesh.prc")
                continue;
            const std::string path = FindCorpusFile(file.name);
            if (path.empty())
                break;
            result.image = ReadWholeFile(path);
            result.block = file.sections[2];
            result.found = result.image.size() == file.size;
        }
        return result;
    }();
    return large;
}

[[nodiscard]] bool SkipWithoutFile(benchmark::State& state) {
    if (GetLargeBlock().found)
        return false;
    state.SkipWithError("asy_large_mesh.prc not found: set VORQ_LARGE_CORPUS to its folder");
    return true;
}

void BM_OneShotInflate(benchmark::State& state) {
    if (SkipWithoutFile(state))
        return;
    const LargeBlock& large = GetLargeBlock();
    std::vector<std::uint8_t> out(large.block.inflated);
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, large.image.data() + large.block.offset, large.block.compressed);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * large.block.inflated);
}

// Reads the block's inflated bytes through the refills; with walk set, every 32 bits go through ReadBits.
void InflateThroughReader(benchmark::State& state, bool walk) {
    if (SkipWithoutFile(state))
        return;
    const LargeBlock& large = GetLargeBlock();
    for (auto _ : state) {
        KvMemoryStreamAdapter memory(large.image.data(), static_cast<std::uint32_t>(large.image.size()));
        PrcTestReader reader(memory.GetCallbacks(), 0);
        KvDeserializationCallback& stream = *reader.GetCallbackStream();
        stream.SetBlocks(large.block.offset, &large.block.compressed, 1);
        stream.Seek(large.block.offset, kKvSeekSet);
        std::uint64_t sum = 0;
        if (walk) {
            const std::uint32_t words = large.block.inflated / 4;
            for (std::uint32_t i = 0; i < words; ++i) {
                std::uint32_t v = 0;
                if (!reader.ReadBits(32, v))
                    break;
                sum += v;
            }
        } else {
            while (stream.GetCurrentBlock() == 0 && stream.ReadNextBlock())
                sum += stream.GetBufferedByteCount();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * large.block.inflated);
}

void BM_BlockReaderInflate(benchmark::State& state) {
    InflateThroughReader(state, false);
}
void BM_BitReaderWalk(benchmark::State& state) {
    InflateThroughReader(state, true);
}

// Ten million doubles of the kinds geometry holds: coordinates, unit vectors, frequent values, integers.
const std::vector<std::uint8_t>& GetDoubleStream() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
        PrcTestWriter writer;
        for (int i = 0; i < 10000000; ++i) {
            double d = 0;
            switch (i % 4) {
            case 0:
                d = coordinate(random);
                break;
            case 1:
                d = std::cos(coordinate(random));
                break;
            case 2:
                d = (random() % 2) ? 0.0 : 1.0;
                break;
            default:
                d = static_cast<double>(random() % 1000);
                break;
            }
            writer.WriteDouble(d);
        }
        return writer.Finish();
    }();
    return bytes;
}

void BM_DecodeDoubles(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = GetDoubleStream();
    for (auto _ : state) {
        PrcTestReader reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        double sum = 0;
        for (int i = 0; i < 10000000; ++i) {
            double d = 0;
            if (!reader.ReadDouble(d))
                break;
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 10000000);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

} // namespace

BENCHMARK(BM_OneShotInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockReaderInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitReaderWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDoubles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
