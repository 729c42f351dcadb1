// Throughput of the stream layer: a large tessellation block inflated through the block reader and walked
// through the bit reader, beside a one-shot zlib inflate; the decoding of writer-made compressed doubles and
// unsigned integers, one call a value and in runs; and the read of the large files' inflated tessellation
// sections through the tessellation readers.
//   bench_stream [benchmark options]   (the large corpus files are found through VORQ_LARGE_CORPUS)
#include "tests/support/CorpusDump.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvFileStructureSection.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

namespace {

// Benchmarks here fall into two groups by input. Those on corpus files get the file image and its
// block from GetLargeBlock, which loads each name once, and call SkipWithoutFile first, so a
// machine without the files reports a skip instead of a time. Those on numbers decode streams that
// PrcTestWriter builds once per process and then keeps. Inputs are made before the timed loop,
// while readers and contexts are made inside it, so each iteration starts from the first byte.
// Sums and DoNotOptimize keep the compiler from dropping the decoded results.
struct LargeBlock {
    std::vector<std::uint8_t> image;
    CorpusBlock block;
    bool found = false;
};

// The tessellation section of a large corpus file.
const LargeBlock& GetLargeBlock(const std::string& name = "asy_large_mesh.prc") {
    // Entries of a std::map stay where they are when others are added, so the references handed
    // out remain valid after a second file is loaded.
    static std::map<std::string, LargeBlock> blocks;
    auto known = blocks.find(name);
    if (known != blocks.end())
        return known->second;
    // The entry is made before the search, so a file that is not found is remembered too, with
    // found false, and the corpus is not searched again for it.
    LargeBlock& result = blocks[name];
    for (const CorpusFile& file : GetCorpusDump()) {
        if (file.name != name)
            continue;
        const std::string path = FindCorpusFile(file.name);
        if (path.empty())
            break;
        result.image = ReadWholeFile(path);
        // The offset and sizes of the block come from the corpus dump, not from the file's own
        // header, so they fit only the very file the dump describes.
        result.block = file.sections[2];
        // A size other than the dump's counts as not found, since the block's offset could then
        // point at the wrong bytes.
        result.found = result.image.size() == file.size;
    }
    return result;
}

// When this returns true the error is already set on the state, and the caller must return before
// its timed loop and before it touches the block.
[[nodiscard]] bool SkipWithoutFile(benchmark::State& state, const std::string& name = "asy_large_mesh.prc") {
    if (GetLargeBlock(name).found)
        return false;
    state.SkipWithError((name + " not found: set VORQ_LARGE_CORPUS to its folder").c_str());
    return true;
}

void BM_OneShotInflate(benchmark::State& state) {
    if (SkipWithoutFile(state))
        return;
    const LargeBlock& large = GetLargeBlock();
    std::vector<std::uint8_t> out(large.block.inflated);
    for (auto _ : state) {
        // uncompress takes the room in out through size and overwrites it with the length written,
        // so it is set again in each iteration.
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
        // The adapter spans the whole file image, which lets the block keep its offset from the
        // start of the file. It is declared before the reader, so it outlives it.
        KvMemoryStreamAdapter memory(large.image.data(), static_cast<std::uint32_t>(large.image.size()));
        PrcTestReader reader(memory.GetCallbacks(), 0);
        KvDeserializationCallback& stream = *reader.GetCallbackStream();
        stream.SetBlocks(large.block.offset, &large.block.compressed, 1);
        stream.Seek(large.block.offset, kKvSeekSet);
        std::uint64_t sum = 0;
        if (walk) {
            // Whole 32-bit words only: a block of 10 bytes gives 2 words, and the last 2 bytes are
            // not walked.
            const std::uint32_t words = large.block.inflated / 4;
            for (std::uint32_t i = 0; i < words; ++i) {
                std::uint32_t v = 0;
                if (!reader.ReadBits(32, v))
                    break;
                sum += v;
            }
        } else {
            // No value is decoded here: each refill just adds its buffered byte count, so the time
            // is that of the block reader. The loop ends when the current block is no longer the
            // first or no refill comes.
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
        // The fixed seed repeats the same values from run to run, so times of the same build can
        // be compared.
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
        PrcTestWriter writer;
        for (int i = 0; i < 10000000; ++i) {
            double d = 0;
            // The four kinds take turns, a quarter of the values each, so a decoder meets a change
            // of kind at every value.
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

// arg 0: one call a value; arg 1: runs of 100,000.
void BM_DecodeDoubles(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = GetDoubleStream();
    const bool runs = state.range(0) != 0;
    for (auto _ : state) {
        PrcTestReader reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        double sum = 0;
        if (runs) {
            // 100 runs of 100,000 make the same ten million values as the single calls below, so
            // one item count serves both. A change to one count needs the other, the writer's loop
            // and SetItemsProcessed changed too.
            for (int run = 0; run < 100; ++run)
                if (!reader.ReadDoubles(100000, [&](double d) { sum += d; }))
                    break;
        } else {
            for (int i = 0; i < 10000000; ++i) {
                double d = 0;
                if (!reader.ReadDouble(d))
                    break;
                sum += d;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 10000000);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// Ten million UnsignedIntegers of one to four byte groups, as tessellation indices hold them.
const std::vector<std::uint8_t>& GetUnsignedStream() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::mt19937 random(7);
        PrcTestWriter writer;
        for (int i = 0; i < 10000000; ++i)
            writer.WriteUnsignedInteger(random() >> (8 * (random() % 4)));
        return writer.Finish();
    }();
    return bytes;
}

// arg 0: one call a value; arg 1: runs of 100,000.
void BM_DecodeUnsigned(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = GetUnsignedStream();
    const bool runs = state.range(0) != 0;
    for (auto _ : state) {
        PrcTestReader reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        // 64 bits hold the sum: ten million values below 2^32 stay under 2^56.
        std::uint64_t sum = 0;
        if (runs) {
            for (int run = 0; run < 100; ++run)
                if (!reader.ReadUnsignedIntegers(100000, [&](std::uint32_t v) { sum += v; }))
                    break;
        } else {
            for (int i = 0; i < 10000000; ++i) {
                std::uint32_t v = 0;
                if (!reader.ReadUnsignedInteger(v))
                    break;
                sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 10000000);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The inflated tessellation section of a large file, read through the section reader over a plain buffer (no
// inflate in the timing).
class SectionReader : public KvDeserialization {
public:
    SectionReader(const std::vector<std::uint8_t>& bytes, KvFileStructureContext& context)
        : KvDeserialization(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
        // The context is attached during construction, so it is in place before the first read.
        SetContext(&context);
    }
};

void ReadTessellationSection(benchmark::State& state, const std::string& name) {
    if (SkipWithoutFile(state, name))
        return;
    const LargeBlock& large = GetLargeBlock(name);
    std::vector<std::uint8_t> inflated(large.block.inflated);
    uLongf size = static_cast<uLongf>(inflated.size());
    // Inflated once, ahead of the loop; a failure ends the benchmark here, before a broken section
    // could be parsed and timed.
    if (uncompress(inflated.data(), &size, large.image.data() + large.block.offset, large.block.compressed) != Z_OK) {
        state.SkipWithError("the section does not inflate");
        return;
    }
    for (auto _ : state) {
        // A fresh context for each iteration keeps the tessellations of one read from adding to
        // the next. It is declared before the reader that points to it, so it is destroyed after
        // it.
        KvFileStructureContext context;
        context.GetVersionRecord().authoring = 8137;
        SectionReader reader(inflated, context);
        std::uint32_t type = 0;
        KvFileStructureTessellation section;
        // The order matters: the type is taken off the stream first, Read then goes on from behind
        // it, and a wrong type stops the chain before Read is called.
        if (!reader.ReadUnsignedInteger(type) || type != 305 || !section.Read(reader)) {
            state.SkipWithError("the section does not read");
            return;
        }
        benchmark::DoNotOptimize(context.GetTessellationHelper().GetTessellationCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * large.block.inflated);
}

// A registered benchmark function receives only the state, so the file name is bound here, and a
// missing file skips its own benchmark alone.
void BM_ReadTessellationSection_asy_large_mesh(benchmark::State& state) {
    ReadTessellationSection(state, "asy_large_mesh.prc");
}
void BM_ReadTessellationSection_mgl_large_surface(benchmark::State& state) {
    ReadTessellationSection(state, "mgl_large_surface.prc");
}

} // namespace

BENCHMARK(BM_OneShotInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockReaderInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitReaderWalk)->Unit(benchmark::kMillisecond);
// The two arguments run as separate benchmarks over the same cached stream, which sets single
// calls beside runs in one report.
BENCHMARK(BM_DecodeDoubles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUnsigned)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTessellationSection_asy_large_mesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTessellationSection_mgl_large_surface)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
