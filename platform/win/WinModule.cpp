#include "platform/win/WinModule.h"

#include <dlfcn.h>
#include <string>

namespace {

struct StringResource {
    UINT id;
    const char16_t* text;
};

// The plug-in's string table (language 1033), named by the markup and view builders.
const StringResource kStringTable[] = {
    {101, u"View"},
    {102, u"Views"},
    {103, u"Datums"},
    {104, u"Geometrical Tolerances"},
    {105, u"Dimensions"},
    {106, u"Roughness"},
    {107, u"Notes"},
    {108, u"Others"},
    {109, u"3D Annotations"},
    {110, u"Tolerance Set"},
};

std::string ToUtf8(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        unsigned cp = *s;
        if (cp >= 0xD800 && cp < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[1] - 0xDC00);
            ++s;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace

HMODULE GetModuleHandleW(const char16_t* moduleName) {
    if (!moduleName)
        return dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    void* handle = dlopen(ToUtf8(moduleName).c_str(), RTLD_LAZY | RTLD_NOLOAD);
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
