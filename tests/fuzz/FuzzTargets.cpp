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
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTopoContext.h"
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

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// Authoring versions the targets read as: the current one and the thresholds where the readers change.
constexpr std::uint32_t kVersions[] = {8137, 7094, 7045, 7043, 7031, 6300, 6100, 8500};
constexpr std::size_t kVersionCount = sizeof kVersions / sizeof kVersions[0];

// The steps a primitive script may take: every step consumes at least one bit, so this bounds nothing a short
// input could reach; it only keeps a long input's run short.
constexpr int kMaxScriptSteps = 100000;

// A reading context bound to one file structure of a header context, as the walk binds a phase.
struct StructureReader {
    StructureReader(const std::uint8_t* bytes, std::size_t size, std::uint32_t version)
        : reader(new KvDeserializationStream(bytes, static_cast<std::uint32_t>(size))) {
        top.GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        top.CreateModelFileContext();
        auto child = std::make_unique<KvFileStructureContext>();
        child->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        KvUniqueId id;
        id.words[0] = 0x10;
        id.words[3] = 1;
        child->GetDescriptor().fileStructure->SetIdentifier(id);
        child->GetVersionRecord().authoring = version;
        child->SetOwnIndex(0);
        child->CreateModelFileContext();
        structure = child.get();
        top.AddChild(std::move(child));
        top.GetRows().push_back({id, 0});
        top.SortRows();
        reader.Begin(structure, modelFile.Get());
    }
    ~StructureReader() {
        // Sons and fathers hold each other; nothing else clears the fathers of what a section read. What the
        // globals merged into the session and the fonts they asked for go too, as at the end of an import.
        ReleaseTreeLinks(top);
        ImportCleanup();
        GetStepSession().Reset();
    }

    KvFileStructureContext top;
    KvFileStructureContext* structure = nullptr;
    KvHandleT<KvModelFile> modelFile{new KvModelFile};
    KvDeserialization reader;
};

// Runs a read the way a phase of the walk runs it: the failures the reader signals by exception end it.
template <class Body> int Guarded(Body&& body) {
    try {
        return body();
    } catch (const KvgMallocException&) {
    } catch (const std::bad_alloc&) {
    } catch (const KvStrongAssertFailed&) {
    }
    return 0;
}

// Reads primitives as the stream itself directs: three bits choose the next one, until a read fails.
int RunPrimitiveScript(KvDeserialization& reader) {
    for (int step = 0; step < kMaxScriptSteps; ++step) {
        std::uint32_t op = 0;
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
        default: {
            char* text = nullptr;
            ok = reader.ReadCString(text);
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
    const std::uint32_t version = kVersions[(data[0] >> 1) % kVersionCount];
    if ((data[0] & 1) == 0) {
        StructureReader in(data + 1, size - 1, version);
        return Guarded([&] { return RunPrimitiveScript(in.reader); });
    }
    // zlib blocks: the second byte splits the rest into two blocks.
    if (size < 2)
        return 0;
    KvMemoryStreamAdapter memory(data + 2, static_cast<std::uint32_t>(size - 2));
    const std::uint32_t rest = static_cast<std::uint32_t>(size - 2);
    const std::uint32_t first = rest * data[1] / 255;
    const std::uint32_t sizes[2] = {first, rest - first};
    KvFileStructureContext context;
    context.GetVersionRecord().authoring = version;
    KvDeserialization reader(memory.GetCallbacks(), 0);
    reader.Begin(&context, nullptr);
    return Guarded([&] {
        reader.GetStream()->SetBlocks(0, sizes, 2);
        int result = RunPrimitiveScript(reader);
        // The second block from its start.
        if (reader.GetStream()->Seek(first, kKvSeekSet) != 0xFFFFFFFFu) {
            reader.ResetStream();
            result += RunPrimitiveScript(reader);
        }
        return result;
    });
}

int FuzzSection(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned kind = data[0] % 7;
    const std::uint32_t version = kVersions[(data[0] / 7) % kVersionCount];
    StructureReader in(data + 1, size - 1, version);
    KvFileStructure& structure = *in.structure->GetDescriptor().fileStructure;
    KvDeserialization& reader = in.reader;
    return Guarded([&]() -> int {
        KvFileStructureSection* sections[] = {&structure.GetGlobals(), &structure.GetTree(),
                                              &structure.GetTessellation(), &structure.GetGeometry(),
                                              &structure.GetExtraGeometry()};
        if (kind < 5) {
            // As the walk reads a section: the globals after the file structure's schema, then the type code and
            // the section, or whatever the schema says of another code.
            if (kind == 0 && !ReadSchemaMap(in.structure->GetSchemaMap(), reader))
                return 0;
            std::uint32_t code = 0;
            if (!reader.ReadUnsignedInteger(code))
                return 0;
            KvFileStructureSection& section = *sections[kind];
            return code == section.GetPRCType() ? section.Read(reader) : (reader.ReadUnknownBySchema(code) ? 1 : 0);
        }
        if (kind == 5) {
            if (version >= 7094 && !ReadSchemaMap(in.structure->GetSchemaMap(), reader))
                return 0;
            return ReadModelFileSection(reader, in.modelFile.Get());
        }
        // A schema, then codes read past through it until one fails.
        if (!ReadSchemaMap(in.structure->GetSchemaMap(), reader))
            return 0;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t code = 0;
            if (!reader.ReadUnsignedInteger(code))
                return 0;
            if (!((code & 1) ? reader.ReadUnknownBySchema(code >> 1) : reader.ReadSchemaExtension(code >> 1)))
                return 0;
        }
        return 1;
    });
}

int FuzzCompressedTessellation(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    StructureReader in(data + 1, size - 1, kVersions[data[0] % kVersionCount]);
    // A line-style table for the line attributes to index.
    in.structure->GetLineStyleTable() = {0, 1, 2};
    return Guarded([&] {
        std::unique_ptr<Kv3DTessData> tess(new Kv3DTessData());
        return ReadCompressed3DTessData(in.reader, *tess) == 0 ? 1 : 0;
    });
}

int FuzzCompressedWireBody(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint32_t version = kVersions[data[0] % kVersionCount];
    StructureReader in(data + 1, size - 1, version);
    in.structure->GetVersionRecord().legacy = version;
    const int wire = Guarded([&] {
        const KvHandleT<KvSingleWireBody> body(new KvSingleWireBody);
        return ReadQZSingleWireBody(in.reader, body.Get()) ? 1 : 0;
    });
    // The same bits as a compressed B-rep body, in a context of its own.
    StructureReader brep(data + 1, size - 1, version);
    brep.structure->GetVersionRecord().legacy = version;
    const int body = Guarded([&] {
        const KvHandleT<KvTopoContext> context(new KvTopoContext);
        brep.reader.SetCurrentTopoContext(context.Get());
        const KvHandleT<KvBrepData> made(new KvBrepData);
        const int read = ReadQZBrepData(brep.reader, made.Get()) ? 1 : 0;
        brep.reader.SetCurrentTopoContext(nullptr);
        return read;
    });
    return wire | body;
}

int FuzzImport(const std::uint8_t* data, std::size_t size) {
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

FuzzTargetFunction FindFuzzTarget(const std::string& name) {
    if (name == "primitives")
        return &FuzzPrimitives;
    if (name == "section")
        return &FuzzSection;
    if (name == "qztess")
        return &FuzzCompressedTessellation;
    if (name == "qzwire")
        return &FuzzCompressedWireBody;
    if (name == "import")
        return &FuzzImport;
    return nullptr;
}
