// Stand-ins for the Windows system services the kernel asks: the system language, the focus window, message boxes.
#pragma once

#include <cstdint>
#include <string>

// The system's default language id (a Windows LANGID); 0x0409, English (United States), unless set.
std::uint16_t GetSystemLanguageId();
void SetSystemLanguageId(std::uint16_t id);
// GetSystemDefaultLangID: the environment variable VORQ_LANGID (a number, 0x-prefixed for hexadecimal) when it
// holds a 16-bit value, else GetSystemLanguageId.
std::uint16_t GetSystemDefaultLangID();

// The window that has the keyboard focus: there is none here.
void* GetFocusWindow();

// Message box styles used by the kernel.
constexpr unsigned kMessageBoxIconInformation = 0x40;

// Shows nothing: records the request and answers 1 (OK).
int ShowMessageBox(void* owner, const char16_t* text, const char16_t* caption, unsigned style);

// The requests ShowMessageBox received: how many, and the last one.
struct MessageBoxRecord {
    int count = 0;
    void* owner = nullptr;
    std::u16string text;
    std::u16string caption;
    unsigned style = 0;
};
const MessageBoxRecord& GetMessageBoxRecord();
