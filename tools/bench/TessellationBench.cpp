// Reading, checking and walking the stored tessellation of the two large corpus files.
#include "support/CorpusDump.h"

#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// asy_large_mesh: 160,801 points and normals, 320,000 triangles with RGB vertex colours. mgl_large_surface: 251,001
// points, 500,000 textured triangles whose normals are recalculated, so that the read re-inserts every normal index.
const char* const kFiles[] = {"asy_large_mesh.prc", "mgl_large_surface.prc"};

const std::vector<std::uint8_t>& FileBytes(const std::string& name) {
    static std::map<std::string, std::vector<std::uint8_t>> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        const std::string path = FindCorpusFile(name);
        found = cache.emplace(name, path.empty() ? std::vector<std::uint8_t>() : ReadWholeFile(path)).first;
    }
    return found->second;
}

// A whole read of the file through KvModelFile::Read, as the host bridge sets it up; the contexts keep the
// tessellations of each file structure.
struct FileRead {
    std::unique_ptr<KvFileStructureContext> top = std::make_unique<KvFileStructureContext>();
    KvHandleT<KvModelFile> modelFile = KvHandleT<KvModelFile>(new KvModelFile);
    int result = 0;
};

std::unique_ptr<FileRead> ReadFile(const std::vector<std::uint8_t>& bytes) {
    auto read = std::make_unique<FileRead>();
    KvMemoryStreamAdapter adapter(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    KvReadPrcParameters parameters;
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    KvDeserialization reader(adapter.GetCallbacks(), 0);
    reader.GetReportTarget()->loadInfo = &info;
    reader.Begin(read->top.get(), read->modelFile.Get());
    read->result = read->modelFile->Read(reader);
    return read;
}

std::vector<const Kv3DTessData*> Tessellations(const FileRead& read) {
    std::vector<const Kv3DTessData*> out;
    for (std::uint32_t i = 0; i < read.top->GetChildCount(); ++i) {
        KvTessellationSerializationHelper& helper =
            read.top->GetContextByIndex(static_cast<std::int32_t>(i))->GetTessellationHelper();
        for (std::uint32_t i = 0; i < helper.GetTessellationCount() + 16; ++i) {
            KvBaseTessData* entity = helper.GetTessellation(i);
            if (entity && entity->GetClassId() == Kv3DTessData::kClassId)
                out.push_back(static_cast<const Kv3DTessData*>(entity));
        }
    }
    return out;
}

// The file's bytes, or the benchmark skipped with a word on where the files are.
const std::vector<std::uint8_t>* Input(benchmark::State& state, const char* name) {
    const std::vector<std::uint8_t>& bytes = FileBytes(name);
    if (bytes.empty()) {
        state.SkipWithError("file not found: set VORQ_LARGE_CORPUS or pass --corpus=FOLDER (the folder of the shared "
                            "PRC corpus, which holds the large files)");
        return nullptr;
    }
    return &bytes;
}

// Read: the whole file, nearly all of it the tessellation section, with the check of every record and the
// re-insertion of omitted normals.
void BM_ReadTessellation(benchmark::State& state, const char* name) {
    const std::vector<std::uint8_t>* bytes = Input(state, name);
    if (!bytes)
        return;
    for (auto _ : state) {
        std::unique_ptr<FileRead> read = ReadFile(*bytes);
        if (read->result != 1) {
            state.SkipWithError("the read failed");
            return;
        }
        benchmark::DoNotOptimize(read.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes->size()));
}

// Check: the face records against the arrays, over a copy of the triangulated indices.
void BM_CheckTessellation(benchmark::State& state, const char* name) {
    const std::vector<std::uint8_t>* bytes = Input(state, name);
    if (!bytes)
        return;
    std::unique_ptr<FileRead> read = ReadFile(*bytes);
    std::vector<const Kv3DTessData*> all = Tessellations(*read);
    for (auto _ : state) {
        for (const Kv3DTessData* tess : all) {
            state.PauseTiming();
            Kv3DTessData copy(*tess);
            KvgArrayOfUInt stored(tess->GetTriangulatedIndexArray());
            state.ResumeTiming();
            benchmark::DoNotOptimize(copy.CheckFaceTessData(stored, false));
        }
    }
}

// Walk: every triangle with its points, normals, texture indices and colours.
void BM_WalkTessellation(benchmark::State& state, const char* name) {
    const std::vector<std::uint8_t>* bytes = Input(state, name);
    if (!bytes)
        return;
    std::unique_ptr<FileRead> read = ReadFile(*bytes);
    std::vector<const Kv3DTessData*> all = Tessellations(*read);
    std::uint64_t triangles = 0;
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const Kv3DTessData* tess : all) {
            for (const KvFaceTessData& face : tess->GetFaces()) {
                KvTessDataIteratorTriangleNormal walk(&face, *tess, KvTessDataIterator::kFaceStyle, 1);
                std::vector<std::uint32_t> textures(3 * walk.GetTextureLayers().GetCount() + 1);
                std::uint32_t values[6];
                const std::uint8_t* colours[3];
                while (walk.NextTriangleTextured(values, textures.data(), colours) == 0) {
                    sum += values[0] + values[3] + textures[0];
                    ++triangles;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            setenv("VORQ_LARGE_CORPUS", argv[i] + 9, 1);
    }
    for (const char* name : kFiles) {
        benchmark::RegisterBenchmark((std::string("Read/") + name).c_str(), BM_ReadTessellation, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Check/") + name).c_str(), BM_CheckTessellation, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Walk/") + name).c_str(), BM_WalkTessellation, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
