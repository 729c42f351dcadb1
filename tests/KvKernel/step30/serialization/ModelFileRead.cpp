/*
 * Runs one whole import of in-memory PRC bytes and gathers its outcome. The chosen section readers
 * are installed first, then the stream, parameters, load info and reader are built on top of each
 * other, and a fresh context and model file are bound with Begin before the read starts. Load
 * status, parameter values, printed text and the list of passed sections are collected only after
 * the read. The result owns the context and the model file, so both outlive the call.
 */
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "support/TextTestSupport.h"

#include <optional>

// Returns its argument unchanged, so a reader can wrap its return value in it. Results other than
// kPassed leave no entry.
KvSectionRead PassingSectionReaders::Log(const char* name, KvSectionRead result) {
    if (result == KvSectionRead::kPassed)
        log.push_back(name);
    return result;
}

KvSectionRead PassingSectionReaders::ReadGlobalsContent(KvFileStructureGlobals& section, KvDeserialization& reader) {
    // This path bypasses Log, so "globals" stays out of the log even if the base reader passes the
    // section.
    if (m_readGlobals)
        return KvSectionContentReaders::ReadGlobalsContent(section, reader);
    return Log("globals", PassSection(reader));
}

KvSectionRead PassingSectionReaders::ReadTreeContent(KvFileStructureTree&, KvDeserialization& reader) {
    return Log("tree", PassSection(reader));
}

KvSectionRead PassingSectionReaders::ReadTessellationContent(KvFileStructureTessellation&, KvDeserialization& reader) {
    return Log("tessellation", PassSection(reader));
}

KvSectionRead PassingSectionReaders::ReadGeometryContent(KvFileStructureGeometry& section, KvDeserialization& reader) {
    return Log("geometry", KvSectionContentReaders::ReadGeometryContent(section, reader));
}

KvSectionRead PassingSectionReaders::ReadExtraGeometryContent(KvFileStructureExtraGeometry& section,
                                                              KvDeserialization& reader) {
    return Log("extra geometry", KvSectionContentReaders::ReadExtraGeometryContent(section, reader));
}

ModelFileReadResult ReadModelFileBytes(std::vector<std::uint8_t> bytes, const ModelFileReadOptions& options) {
    ModelFileReadResult result;
    PassingSectionReaders passing(options.readGlobals);
    // The caller's readers win over passContents. When they are used, or when passContents is
    // false and the pointer is null, readGlobals has no effect.
    KvSectionContentReaders* readers = options.readers ? options.readers : options.passContents ? &passing : nullptr;
    // Declared after passing, so the previous readers are back in place before passing is
    // destroyed.
    ScopedSectionReaders installed(readers);
    ScopedWideCapture capture;

    KvMemoryStreamAdapter adapter(std::move(bytes));
    KvReadPrcParameters parameters;
    if (options.bridgeParameters) {
        parameters.tessellation.releaseLevel = 2;
        parameters.tessellation.reservedWord = 2;
        parameters.tessellation.sendToCallback = 1;
        parameters.copyFileTolerances = 1;
    }
    // Set outside the block above, so the option applies to both parameter sets.
    parameters.tessellation.tessellate = options.tessellate ? 1 : 0;
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    KvDeserialization reader(adapter.GetCallbacks(), 0);
    reader.GetReportTarget()->loadInfo = &info;
    reader.GetReportTarget()->flag = 0;
    reader.GetProgress().observer = options.observer;
    result.top = std::make_unique<KvFileStructureContext>();
    result.top->SetUniqueNaming(options.uniqueNaming);
    result.modelFile = std::make_unique<KvModelFile>();
    reader.Begin(result.top.get(), result.modelFile.get());
    {
        // The optional makes the limit conditional, and the inner scope lifts it before the
        // results are copied. With allocationLimit 0 nothing is installed.
        std::optional<KvgScopedAllocationLimit> limit;
        if (options.allocationLimit != 0)
            limit.emplace(options.allocationLimit);
        result.result = result.modelFile->Read(reader);
    }
    result.loadStatus = info.GetLoadStatus();
    result.chordHeightRatio = parameters.graphicParameters.sizeRatio;
    result.angle = parameters.graphicParameters.angleDegrees;
    result.printed = capture.Text();
    // The cast gives null for null readers and for those of another class, and passed then stays
    // empty. Caller-supplied readers derived from PassingSectionReaders are logged too.
    if (auto* logging = dynamic_cast<PassingSectionReaders*>(readers))
        result.passed = logging->log;
    return result;
}
