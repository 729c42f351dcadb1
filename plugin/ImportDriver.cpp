#include "plugin/ImportDriver.h"

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/KvKGeom/serialization/KvStreamCallbacks.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvImportBudget.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvUtf8.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvGlobalsReader.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostMeshSink.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/HostStreamAdapters.h"
#include "plugin/ImportResults.h"
#include "plugin/ImportSummary.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/MarkupFonts.h"
#include "plugin/ModelUnitsAttributes.h"
#include "plugin/PluginModule.h"
#include "plugin/ViewBuildContext.h"
#include "sdk/J5Registry.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The kernel memory one import may hold: the host's ceiling in megabytes (VORQ_IMPORT_MEMORY_MB, a positive decimal
// number), else the default.
std::uint64_t ImportMemoryCeiling() {
    const char* text = std::getenv("VORQ_IMPORT_MEMORY_MB");
    if (!text || !*text)
        return kKvDefaultImportMemoryCeiling;
    char* end = nullptr;
    const unsigned long long megabytes = std::strtoull(text, &end, 10);
    if (*end != 0 || megabytes == 0 || megabytes > (UINT64_MAX >> 20))
        return kKvDefaultImportMemoryCeiling;
    return std::uint64_t(megabytes) << 20;
}

// A failed import in one line of the host log (level 1): the text (a catalogue message, its line end dropped) and
// that the file was not loaded.
void LogImportFailure(const char16_t* text) {
    char reason[128];
    std::size_t end = ConvertWideToUtf8Buffer(text, reason, sizeof reason);
    while (end > 0 && (reason[end - 1] == '\n' || reason[end - 1] == '\r'))
        --end;
    reason[end] = 0;
    char line[192];
    std::snprintf(line, sizeof line, "vorq: %s; the file was not loaded", reason);
    if (j5_REGISTRY* registry = GetHostRegistry())
        registry->Log(1, line);
}

// What the import left out to stay within its memory ceiling, in one warning and one line (level 2) of the host
// log; nothing when everything fit.
void ReportSkippedForMemory(const KvImportBudget& budget) {
    if (budget.GetSkipCount() == 0)
        return;
    const unsigned long long megabytes = budget.GetCeiling() >> 20;
    PrintWarning(nullptr,
                 u"%u faces, %u bodies and %u meshes were left out to stay within the import's memory "
                 u"ceiling of %llu MB\n",
                 budget.GetSkippedFaces(), budget.GetSkippedBodies(), budget.GetSkippedMeshes(), megabytes);
    char line[192];
    std::snprintf(line, sizeof line,
                  "vorq: %u faces, %u bodies and %u meshes were left out to stay within the import's memory ceiling "
                  "of %llu MB",
                  budget.GetSkippedFaces(), budget.GetSkippedBodies(), budget.GetSkippedMeshes(), megabytes);
    if (j5_REGISTRY* registry = GetHostRegistry())
        registry->Log(2, line);
}

// The scene build; its memory running out ends it with the memory status, the nodes made so far left to the host.
[[nodiscard]] bool BuildSceneWithinMemory(KvModelFile* modelFile, KvVorqCascadedAttributes& root, double scale,
                                          ImportSummary* summary, unsigned char& unitKnown) {
    try {
        BuildHostScene(modelFile, root, scale, summary, unitKnown);
        return true;
    } catch (const KvgMallocException&) {
    } catch (const std::bad_alloc&) {
    }
    LogImportFailure(GetLoadStatusMessage(kKvLoadNoMemory));
    return false;
}

// The host's import context, which the edge holds while the import runs, goes with it.
void ClearImportGlobals() {
    SetImportContext(nullptr);
}

// The read parameters of every import: the default size ratio and angle with faces sampled, interior lines and
// shared edge samples; part definitions tessellated after reading, each result sent to the tessellation callback,
// exact data that tessellation replaced let go (the geometry section may be skipped); the file's tolerances go into
// the graphic parameters. The reserved settings keep the values the host has always been given.
void SetUpReadParameters(KvReadPrcParameters& parameters) {
    parameters.reservedFlag = 0;
    parameters.copyFileTolerances = 1;
    KvGraphicParameters graphics(kKvDefaultSizeRatio, kKvDefaultTessellationAngle,
                                 kKvTessSampleFaces | kKvTessInteriorLines);
    graphics.modeBits |= kKvTessShareEdges;
    parameters.graphicParameters = graphics;
    parameters.tessellation.tessellate = 1;
    parameters.tessellation.reservedFlag = 0;
    parameters.tessellation.releaseLevel = kKvReleaseExactData;
    parameters.tessellation.reservedWord = 2;
    parameters.tessellation.sendToCallback = 1;
}

// Steps 8 to 13: reads the host stream into the model file, its part definitions tessellated in the run as they
// are read; true on success. Notifies the host of a file that needs a newer reader. The reading objects are
// destroyed when this returns.
[[nodiscard]] bool ReadModelFile(j5_STREAM* stream, HostImportContext* context, KvModelFile* modelFile,
                                 KvTessellationRun& tessellationRun) {
    KvReadPrcParameters parameters;
    SetUpReadParameters(parameters);
    parameters.tessellationRun = &tessellationRun;
    KvInfoLoadFile loadInfo(KvString(u"stream"), &parameters);
    KvStreamCallbacks callbacks;
    callbacks.seek = &HostStreamSeek;
    callbacks.tell = &HostStreamTell;
    callbacks.read = &HostStreamRead;
    callbacks.user = stream;
    KvDeserialization reader(&callbacks, 0);
    reader.GetReportTarget()->loadInfo = &loadInfo;
    reader.GetReportTarget()->flag = 0;
    KvFileStructureContext fileStructureContext;
    fileStructureContext.SetUniqueNaming(true);
    const bool read = reader.Begin(&fileStructureContext, modelFile) && modelFile->Read(reader);
    if (!read) {
        const std::int32_t status = loadInfo.GetLoadStatus();
        if (status == kKvLoadNewerFormat) {
            if (context)
                context->Notify(hostop::kNotifyNewerFormat);
        } else {
            // Every other failure reaches the host as its message: an empty scene alone would read as success.
            const char16_t* message = GetLoadStatusMessage(status);
            LogImportFailure(message ? message : GetLoadStatusMessage(kKvLoadUndocumented));
        }
    }
    return read;
}

} // namespace

void ImportHostStream(j5_STREAM* stream, HostImportContext* context) {
    SetImportContext(context);
    // The globals reader takes the file's default font through the markup fonts while this import runs.
    struct ScopedFontServices {
        const KvGlobalsFontServices* previous = SetGlobalsFontServices(&MarkupFontServices());
        ~ScopedFontServices() { SetGlobalsFontServices(previous); }
    } fontServices;
    KvStepSession::SetCallbacks(MakeKernelReportCallbacks());
    // Kernel memory and host meshes count against one ceiling while this import runs on this thread.
    KvImportBudget budget(ImportMemoryCeiling());
    KvScopedImportBudget installedBudget(budget);
    {
        KvHandleT<KvModelFile> modelFile(new KvModelFile());
        GetStepSession().SetCurrentModelFile(modelFile.Get());
        InitMarkupFonts(nullptr);
        ImportSummary summary;
        summary.Clear();
        // The read tessellates each part definition once read; the meshes go to the host through the sink. The run
        // is this thread's while the import runs, so that the scene build's own triangulations use it too.
        HostMeshSink meshSink(&summary);
        KvTessellationRun tessellationRun(&meshSink);
        const KvScopedTessellationRun installedRun(tessellationRun);
        unsigned char unitKnown = 0;
        ViewBuildContext viewBuildContext(modelFile.Get());
        KvVorqCascadedAttributes root(&summary, &viewBuildContext);

        if (ReadModelFile(stream, context, modelFile.Get(), tessellationRun)) {
            const double unit = modelFile->GetUnit();
            double type = 0, value = 0;
            ReadModelUnitsAttributes(modelFile.Get(), type, value);
            unitKnown = (modelFile->GetProductInformation().HasKey(kKvProductKeyUnit) || type != 0) ? 1 : 0;
            if (BuildSceneWithinMemory(modelFile.Get(), root, value, &summary, unitKnown))
                SetImportResults(context, summary, ComputeUnitScale(type, unitKnown != 0, unit));
        }
        ReportSkippedForMemory(budget);
        ImportCleanup();
    }
    GetStepSession().Reset();
    ClearImportGlobals();
}

void RecoverFromEscapedException() {
    ImportCleanup();
    GetStepSession().Reset();
    ClearImportGlobals();
}

void ReportEscapedException(const char* where) {
    PrintError(nullptr, u"An exception ended %hs: the file was not loaded\n", where);
    char line[160];
    std::snprintf(line, sizeof line, "vorq: %s ended by an exception; the file was not loaded", where);
    if (j5_REGISTRY* registry = GetHostRegistry())
        registry->Log(1, line);
}
