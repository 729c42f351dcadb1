/*
 * Registers the plug-in and its importer for prc files with the host, and keeps the registry,
 * module handle and module id for the rest of the process. String loading shares that module
 * handle and looks it up itself when registration has not supplied one.
 */
#include "plugin/PluginModule.h"

#include "platform/hostapi/HostCommands.h"
#include "platform/win/WinModule.h"
#include "sdk/J5HostRegistry.h"
#include "sdk/J5Registry.h"

#include <cstring>

const j5_GUID kVorqPluginClassId = {0x6f1c2a94, 0x3d57, 0x4b0e, {0x9a, 0x61, 0x27, 0xc4, 0x5e, 0x80, 0x13, 0xb2}};
const j5_GUID kVorqImporterClassId = {0x2b84e7d0, 0x91a6, 0x4c3f, {0x85, 0x1d, 0x6e, 0x02, 0xf9, 0x4a, 0xc7, 0x58}};

namespace {
void* g_moduleHandle = nullptr;
std::uintptr_t g_moduleId = 0;
const char kSignature[] = "#signature {0x50,0x52,0x43}";
} // namespace

j5_REGISTRY* GetHostRegistry() {
    return g_j5HostRegistry;
}
void* GetPluginModuleHandle() {
    return g_moduleHandle;
}
std::uintptr_t GetPluginModuleId() {
    return g_moduleId;
}

std::uint64_t RegisterWithHost(j5_REGISTRY* registry, void* moduleHandle, HostImporterCallback callback) {
    g_j5HostRegistry = registry;
    g_moduleHandle = moduleHandle;
    // Without a registry there is nothing to register with; the stored values are cleared.
    if (!registry) {
        g_moduleId = 0;
        return hostcommand::kRegistered;
    }
    // The module id has to be obtained first, because the importer's description is fetched with
    // it below.
    g_moduleId = registry->RegisterModule(moduleHandle);
    registry->RegisterPlugin(moduleHandle, u"VORQ", &kVorqPluginClassId);
    ImporterRecord record;
    // Clearing the whole record leaves 0 in any field or padding that is not set below.
    std::memset(&record, 0, sizeof record);
    record.recordSize = sizeof(ImporterRecord);
    record.flags = hostcommand::kImporterFlags;
    record.extension = u"prc";
    record.description = registry->GetModuleText(g_moduleId, hostcommand::kImporterDescription);
    record.pluginClassId = kVorqPluginClassId;
    record.moduleHandle = moduleHandle;
    record.signature = kSignature;
    record.callback = callback;
    record.importerClassId = kVorqImporterClassId;
    registry->RegisterImporter(&record);
    return hostcommand::kRegistered;
}

void CopyHostText(char16_t* buffer, std::uint64_t capacity, const char16_t* text) {
    if (!buffer)
        return;
    if (!text)
        text = u"";
    std::uint64_t n = 0;
    // The assignment inside the condition copies the terminator too, before the loop ends.
    if (capacity == 0) {
        while ((buffer[n] = text[n]) != 0)
            ++n;
        return;
    }
    // One unit stays reserved for the terminator: capacity 4 with "abcdef" copies "abc", and
    // capacity 1 gives an empty text.
    while (n + 1 < capacity && text[n]) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = 0;
}

bool LoadResourceString(unsigned id, char16_t* buffer, int capacity) {
    if (!buffer)
        return false;
    if (!g_moduleHandle) {
        // The handle found is stored, so later calls skip the search and GetPluginModuleHandle
        // returns it too.
        g_moduleHandle = GetModuleHandleW(u"vorq.kpx");
        if (!g_moduleHandle)
            return false;
    }
    // Emptied first because the result of LoadStringW is not checked. This write ignores the
    // capacity, so the buffer must hold at least one unit.
    buffer[0] = 0;
    LoadStringW(static_cast<HINSTANCE>(g_moduleHandle), id, buffer, capacity);
    return true;
}
