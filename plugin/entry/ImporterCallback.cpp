#include "plugin/entry/PluginEntry.h"

#include "platform/hostapi/HostCommands.h"
#include "plugin/ImportDriver.h"

namespace {
const char kInformationKinds[] = "xml|zolka_info";
}

std::uintptr_t ImporterCallback(std::uint32_t command, j5_STREAM* stream, HostImportContext* context) {
    if (command == hostcommand::kInformationKinds)
        return reinterpret_cast<std::uintptr_t>(kInformationKinds);
    if (command != hostcommand::kImportStream)
        return 0;
    try {
        ImportHostStream(stream, context);
    } catch (...) {
        // The import's own objects are gone with the unwinding; the process-wide state is put back as after a
        // failed read so that the next import starts clean.
        RecoverFromEscapedException();
        ReportEscapedException("ImporterCallback");
    }
    return 0;
}
