#include "plugin/ImportDriver.h"

#include "KvKernel/base/KvReport.h"
#include "platform/hostapi/J5Registry.h"
#include "plugin/PluginModule.h"

#include <cstdio>

namespace {
HostImportContext* g_importContext = nullptr;
} // namespace

void SetImportContext(HostImportContext* context) { g_importContext = context; }
HostImportContext* GetImportContext() { return g_importContext; }

void ImportHostStream(j5_STREAM*, HostImportContext* context) {
    SetImportContext(context);
    SetImportContext(nullptr);
}

void RecoverFromEscapedException() { SetImportContext(nullptr); }

void ReportEscapedException(const char* where) {
    PrintError(nullptr, u"An exception ended %hs: the file was not loaded\n", where);
    char line[160];
    std::snprintf(line, sizeof line, "vorq: %s ended by an exception; the file was not loaded", where);
    if (j5_REGISTRY* registry = GetHostRegistry())
        registry->Log(1, line);
}
