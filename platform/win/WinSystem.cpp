#include "platform/win/WinSystem.h"

#include <cstdlib>

namespace {

std::uint16_t g_languageId = 0x0409;
MessageBoxRecord g_messageBox;

} // namespace

std::uint16_t GetSystemLanguageId() {
    return g_languageId;
}

void SetSystemLanguageId(std::uint16_t id) {
    g_languageId = id;
}

std::uint16_t GetSystemDefaultLangID() {
    if (const char* text = std::getenv("VORQ_LANGID")) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(text, &end, 0);
        if (end != text && *end == 0 && id <= 0xFFFF)
            return static_cast<std::uint16_t>(id);
    }
    return GetSystemLanguageId();
}

void* GetFocusWindow() {
    return nullptr;
}

int ShowMessageBox(void* owner, const char16_t* text, const char16_t* caption, unsigned style) {
    ++g_messageBox.count;
    g_messageBox.owner = owner;
    g_messageBox.text = text ? text : u"";
    g_messageBox.caption = caption ? caption : u"";
    g_messageBox.style = style;
    return 1;
}

const MessageBoxRecord& GetMessageBoxRecord() {
    return g_messageBox;
}
