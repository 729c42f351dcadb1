/*
 * Turns arbitrary bytes into calls on the PRC readers and reports, as an int, whether something
 * was read. FuzzPrimitives, FuzzSection, FuzzCompressedTessellation and FuzzCompressedWireBody
 * spend the first byte on choosing a version, some also a mode, and return 0 on empty input;
 * FuzzGeometry and FuzzImport take the input whole. Reader and tessellation calls made here
 * directly run inside RunGuardedRead, and each call builds its own reader and context, so no state
 * passes between inputs except the plug-in host that FuzzImport keeps for the process.
 * FindFuzzTarget maps names to these functions, and MutateFuzzInput produces new inputs for them.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvFileStructureSection.h"
#include "KvKernel/step30/serialization/KvModelFileReader.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"
#include "platform/testhost/TestHost.h"
#include "plugin/MarkupFonts.h"
#include "support/PrcMutator.h"
#include "support/PrcSectionReader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Authoring versions the targets read as: the current one and the thresholds where the readers change.
constexpr std::uint32_t kVersions[] = {8137, 7094, 7045, 7043, 7031, 6300, 6100, 8500};
// Input bytes are reduced by this count to pick a version, so saved inputs depend on both the
// length and the order of the table. The seed writer relies on places 0, 2 and 6 (8137, 7045 and
// 6100). Appending a ninth entry would keep those, but a byte of 8, which now wraps to place 0,
// would pick the new entry.
constexpr std::size_t kVersionCount = sizeof kVersions / sizeof kVersions[0];

// The steps a primitive script may take: every step consumes at least one bit, so this bounds nothing a short
// input could reach; it only keeps a long input's run short.
constexpr int kMaxScriptSteps = 100000;

// Reads primitives as the stream itself directs: three bits choose the next one, until a read fails.
int RunPrimitiveScript(KvDeserialization& reader) {
    for (int step = 0; step < kMaxScriptSteps; ++step) {
        std::uint32_t op = 0;
        // Running out of bits here is the ordinary end of a script, so 0 is the usual result; 1
        // means that all kMaxScriptSteps steps were read.
        if (!reader.ReadBits(3, op))
            return 0;
        bool ok = true;
        switch (op) {
        case 0: {
            std::uint8_t b = 0;
            ok = reader.ReadBoolean(b);
            break;
        }
        case 1: {
            std::uint8_t c = 0;
            ok = reader.ReadCharacter(c);
            break;
        }
        case 2: {
            std::uint32_t u = 0;
            // Values from 1000 up are also tried as an element count, and a refused count ends the
            // script like a failed read. Smaller values skip the check, so the script goes on
            // after them.
            ok = reader.ReadUnsignedInteger(u) && (u < 1000 || reader.CheckCount(u, 8));
            break;
        }
        case 3: {
            std::int32_t i = 0;
            ok = reader.ReadInteger(i);
            break;
        }
        case 4: {
            double d = 0;
            ok = reader.ReadDouble(d);
            break;
        }
        case 5: {
            std::uint32_t t = 0;
            ok = reader.ReadTypeIdentifier(t);
            break;
        }
        case 6: {
            KvString s;
            ok = reader.ReadString(s);
            break;
        }
        // Only 7 is left of the three-bit range, and it covers two reads: a C string, then a bit
        // field whose width comes from the data, 0 to 31.
        default: {
            char* text = nullptr;
            ok = reader.ReadCString(text);
            // Freed before the result is tested, so that whatever the read left in text is
            // released when it failed too.
            FreeMemory(text);
            std::uint32_t width = 0, bits = 0;
            ok = ok && reader.ReadBits(5, width) && reader.ReadBits(width, bits);
            break;
        }
        }
        if (!ok)
            return 0;
    }
    return 1;
}

} // namespace

int FuzzPrimitives(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The low bit picks the mode and the bits above it the version: 12 reads plain bits as 6100
    // (place 6), 13 reads zlib blocks as the same version.
    const std::uint32_t version = kVersions[(data[0] >> 1) % kVersionCount];
    if ((data[0] & 1) == 0) {
        PrcSectionReader in(data + 1, size - 1, version);
        return RunGuardedRead([&] { return RunPrimitiveScript(in.GetReader()); });
    }
    // zlib blocks: the second byte splits the rest into two blocks.
    if (size < 2)
        return 0;
    // The adapter and the context are declared before the reader that uses them, so they are
    // destroyed after it.
    KvMemoryStreamAdapter memory(data + 2, static_cast<std::uint32_t>(size - 2));
    const std::uint32_t rest = static_cast<std::uint32_t>(size - 2);
    // The split is a fraction of the rest in 255ths: with 100 bytes left, a second byte of 51
    // gives blocks of 20 and 80. At 0 the first block is empty, at 255 the second; both are inputs
    // worth reading.
    const std::uint32_t first = rest * data[1] / 255;
    const std::uint32_t sizes[2] = {first, rest - first};
    KvFileStructureContext context;
    context.GetVersionRecord().authoring = version;
    KvDeserialization reader(memory.GetCallbacks(), 0);
    reader.Begin(&context, nullptr);
    return RunGuardedRead([&] {
        reader.GetStream()->SetBlocks(0, sizes, 2);
        int result = RunPrimitiveScript(reader);
        // The second block from its start.
        if (reader.GetStream()->Seek(first, kKvSeekSet) != 0xFFFFFFFFu) {
            // The first script may stop anywhere, so the reader is reset after the seek and the
            // second script starts at the block's first byte. Both results are added, giving 0 to
            // 2.
            reader.ResetStream();
            result += RunPrimitiveScript(reader);
        }
        return result;
    });
}

int FuzzSection(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // One byte carries both choices: 15 gives kind 1 (15 % 7) and version place 2 (15 / 7), which
    // is 7045. Kinds 0 to 5 are passed on as a PrcBlockKind, so that enum's values must keep
    // matching the seeds; 6 is the schema mode below.
    const unsigned kind = data[0] % 7;
    const std::uint32_t version = kVersions[(data[0] / 7) % kVersionCount];
    PrcSectionReader in(data + 1, size - 1, version);
    if (kind < 6)
        return in.Read(static_cast<PrcBlockKind>(kind));
    KvDeserialization& reader = in.GetReader();
    return RunGuardedRead([&]() -> int {
        // A schema, then codes read past through it until one fails.
        if (!ReadSchemaMap(in.GetStructure().GetSchemaMap(), reader))
            return 0;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t code = 0;
            if (!reader.ReadUnsignedInteger(code))
                return 0;
            // The lowest bit selects the call and the rest is the type: 18003 reads type 9001 as
            // an unknown entity, 1004 reads the schema extension of type 502. The loop stops after
            // 64 codes, which bounds the run on a long input.
            if (!((code & 1) ? reader.ReadUnknownBySchema(code >> 1) : reader.ReadSchemaExtension(code >> 1)))
                return 0;
        }
        return 1;
    });
}

int FuzzCompressedTessellation(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    PrcSectionReader in(data + 1, size - 1, kVersions[data[0] % kVersionCount]);
    // A line-style table for the line attributes to index.
    in.GetStructure().GetLineStyleTable() = {0, 1, 2};
    return RunGuardedRead([&] {
        std::unique_ptr<Kv3DTessData> tess(new Kv3DTessData());
        // This reader reports success as 0, so the result is turned round to match the other
        // targets. The unique_ptr frees the tessellation on every way out, an exception included.
        return ReadCompressed3DTessData(in.GetReader(), *tess) == 0 ? 1 : 0;
    });
}

int FuzzCompressedWireBody(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint32_t version = kVersions[data[0] % kVersionCount];
    PrcSectionReader in(data + 1, size - 1, version);
    // Set to the same version the section reader was given, before anything is read, so that both
    // version fields agree.
    in.GetStructure().GetVersionRecord().legacy = version;
    const int wire = RunGuardedRead([&] {
        const KvHandleT<KvSingleWireBody> body(new KvSingleWireBody);
        return ReadQZSingleWireBody(in.GetReader(), body.Get()) ? 1 : 0;
    });
    // The same bits as a compressed B-rep body, in a context of its own.
    PrcSectionReader brep(data + 1, size - 1, version);
    brep.GetStructure().GetVersionRecord().legacy = version;
    const int body = RunGuardedRead([&] {
        const KvHandleT<KvTopoContext> context(new KvTopoContext);
        brep.GetReader().SetCurrentTopoContext(context.Get());
        const KvHandleT<KvBrepData> made(new KvBrepData);
        const int read = ReadQZBrepData(brep.GetReader(), made.Get()) ? 1 : 0;
        // The reader outlives this lambda while the context's handle ends with it, so the pointer
        // is cleared before returning.
        brep.GetReader().SetCurrentTopoContext(nullptr);
        return read;
    });
    // Both readers run on every input, and one success is enough for 1. The seed writer expects 1
    // for each wire seed it writes.
    return wire | body;
}

int FuzzGeometry(const std::uint8_t* data, std::size_t size) {
    // No version byte is taken: the whole input is a geometry section of the current version, the
    // same form that MutateFuzzInput asks its mutator for.
    PrcSectionReader in(data, size, kVersions[0]);
    const int read = in.Read(PrcBlockKind::Geometry) ? 1 : 0;
    // Every body that was read, as the import tessellates the items that hold them.
    KvContextSerializationHelper& contexts = in.GetStructure().GetContextHelper();
    int tessellated = 0;
    // Serial data is numbered from 1, bodies from 0. The loop runs even when the section failed to
    // read, so contexts completed before the failure are tessellated too; a missing record or
    // context just contributes no bodies.
    for (std::uint32_t c = 1; c <= contexts.GetSerialDataCount(); ++c) {
        const KvContextSerialData* record = contexts.GetSerialData(c);
        KvTopoContext* context = record ? record->GetTopoContext() : nullptr;
        for (std::uint32_t b = 0; context && b < context->GetBodyCount(); ++b) {
            KvBody* body = context->GetBody(static_cast<int>(b));
            // Each body has a guard of its own, so one that fails does not keep the next from
            // being tried.
            tessellated += RunGuardedRead([&] {
                KvGraphicParameters parameters;
                if (body && body->IsKindOf(KvSingleWireBody::kClassId)) {
                    const KvHandleT<KvCurve> item(new KvCurve);
                    item->SetWireBody(static_cast<KvSingleWireBody*>(body));
                    const std::int32_t status = item->TessellateInto(parameters);
                    // The body came from the context and the item is temporary, so the two are
                    // separated before the item's handle goes. The B-rep branch does the same.
                    item->SetWireBody(nullptr);
                    return status == 0 ? 1 : 0;
                }
                if (!body || !body->IsKindOf(KvBrepData::kClassId))
                    return 0;
                const KvHandleT<KvBrepModel> item(new KvBrepModel);
                item->SetBody(body);
                const std::int32_t status = item->TessellateInto(parameters);
                item->SetBody(nullptr);
                return status == 0 ? 1 : 0;
            });
        }
    }
    // Counts successes rather than giving a flag: a section that reads and has three tessellated
    // bodies returns 4.
    return read + tessellated;
}

int FuzzImport(const std::uint8_t* data, std::size_t size) {
    // Opened on the first call and kept until the process ends, so the plug-in is loaded once and
    // not for each input. A non-empty VORQ_FUZZ_PLUGIN replaces the built-in path; a failed load
    // aborts, since no input could be imported.
    static TestHost* host = [] {
        auto* h = new TestHost();
        const char* plugin = std::getenv("VORQ_FUZZ_PLUGIN");
        std::string error;
        if (!h->Open(plugin && *plugin ? plugin : VORQ_PLUGIN, &error)) {
            std::fprintf(stderr, "fuzz: cannot load the plug-in: %s\n", error.c_str());
            std::abort();
        }
        return h;
    }();
    TestHost::ImportOptions options;
    options.memoryCeilingMb = kFuzzImportMemoryMb;
    TestHost::ImportResult result = host->Import(std::vector<std::uint8_t>(data, data + size), "fuzz.prc", options);
    return result.matched ? 1 : 0;
}

std::size_t MutateFuzzInput(FuzzInputForm form, std::uint8_t* data, std::size_t size, std::size_t maxSize,
                            unsigned int seed, FuzzByteMutation byteMutation) {
    // Three seeds in four try a mutation that knows the format; multiples of 4 go straight to the
    // byte mutation. That is also the fallback when the mutator declines or its output exceeds
    // maxSize. The caller's buffer must hold maxSize bytes, because the result is written back
    // over the input.
    if (seed % 4 != 0) {
        PrcMutator mutator(seed);
        const std::vector<std::uint8_t> input(data, data + size);
        std::vector<std::uint8_t> out;
        std::vector<PrcMutation> made;
        const bool mutated = form == FuzzInputForm::PrcFile
                                 ? mutator.MutateFile(input, out, made)
                                 : mutator.MutateSection(PrcBlockKind::Geometry, input, kVersions[0], out, made);
        if (mutated && out.size() <= maxSize) {
            std::memcpy(data, out.data(), out.size());
            return out.size();
        }
    }
    return byteMutation(data, size, maxSize);
}

// These names are also the replay test's parameters and its input folder names, so a new target
// has to be added in both places. An unknown name gives null, which the caller must check.
FuzzTargetFunction FindFuzzTarget(const std::string& name) {
    if (name == "primitives")
        return &FuzzPrimitives;
    if (name == "section")
        return &FuzzSection;
    if (name == "qztess")
        return &FuzzCompressedTessellation;
    if (name == "qzwire")
        return &FuzzCompressedWireBody;
    if (name == "geometry")
        return &FuzzGeometry;
    if (name == "import")
        return &FuzzImport;
    return nullptr;
}
