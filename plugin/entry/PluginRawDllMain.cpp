#include "plugin/entry/PluginEntry.h"

#include "platform/vyxutils/VyxUtils.h"

#include <dlfcn.h>

int PluginRawDllMain(void* module, unsigned reason, void*) {
    if (reason == 1)
        SetModuleHandleForDLL(module);
    return 1;
}

namespace {

// Runs when the plug-in is loaded, before the other static initialisers of the library.
__attribute__((constructor(101))) void OnPluginLoad() {
    Dl_info info = {};
    void* handle = nullptr;
    if (dladdr(reinterpret_cast<void*>(&OnPluginLoad), &info) && info.dli_fname) {
        handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        // The handle stays valid while the library is loaded; the extra reference dlopen took is not kept.
        if (handle)
            dlclose(handle);
    }
    PluginRawDllMain(handle, 1, nullptr);
}

} // namespace
