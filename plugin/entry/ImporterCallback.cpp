#include "plugin/entry/PluginEntry.h"

#include "plugin/ImportDriver.h"

namespace {
const char kInformationKinds[] = "xml|zolka_info";
}

std::uintptr_t ImporterCallback(std::uint32_t command, j5_STREAM* stream, HostImportContext* context) {
    if (command == 14)
        return reinterpret_cast<std::uintptr_t>(kInformationKinds);
    if (command != 1)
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
