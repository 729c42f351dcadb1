#include "platform/win/WinModule.h"

#include "platform/win/CodePage.h"

#include <dlfcn.h>
#include <string>

namespace {

struct StringResource {
    UINT id;
    const char16_t* text;
};

// The plug-in's string table (language 1033), named by the markup and view builders.
const StringResource kStringTable[] = {
    {101, u"View"},      {102, u"Views"}, {103, u"Datums"}, {104, u"Geometrical Tolerances"}, {105, u"Dimensions"},
    {106, u"Roughness"}, {107, u"Notes"}, {108, u"Others"}, {109, u"3D Annotations"},         {110, u"Tolerance Set"},
};

} // namespace

HMODULE GetModuleHandleW(const char16_t* moduleName) {
    if (!moduleName)
        return dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    void* handle = dlopen(Utf16ToUtf8String(moduleName).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // dlopen counted a reference that GetModuleHandle does not take; the module stays loaded by its own loader.
    if (handle)
        dlclose(handle);
    return handle;
}

int LoadStringW(HINSTANCE, UINT id, char16_t* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return 0;
    for (const StringResource& r : kStringTable) {
        if (r.id != id)
            continue;
        int n = 0;
        while (n < capacity - 1 && r.text[n]) {
            buffer[n] = r.text[n];
            ++n;
        }
        buffer[n] = 0;
        return n;
    }
    return 0;
}
