#include "platform/win/WideStdio.h"

#include "platform/win/CodePage.h"
#include "platform/win/WideFormat.h"

#include <string>

namespace {

std::FILE* g_stdout = nullptr;
std::FILE* g_stderr = nullptr;

} // namespace

std::FILE* GetWideStdout() {
    return g_stdout ? g_stdout : stdout;
}
std::FILE* GetWideStderr() {
    return g_stderr ? g_stderr : stderr;
}

std::FILE* SetWideStdout(std::FILE* stream) {
    std::FILE* previous = g_stdout;
    g_stdout = stream;
    return previous;
}

std::FILE* SetWideStderr(std::FILE* stream) {
    std::FILE* previous = g_stderr;
    g_stderr = stream;
    return previous;
}

int WriteWideText(std::FILE* stream, const char16_t* text, std::size_t count) {
    if (!stream)
        return -1;
    if (!text || count == 0)
        return 0;
    std::string bytes = Utf16ToUtf8String(text, count);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return -1;
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

int WriteWideText(std::FILE* stream, const char16_t* text) {
    return WriteWideText(stream, text, text ? std::char_traits<char16_t>::length(text) : 0);
}

int WideFilePrintfV(std::FILE* stream, const char16_t* format, va_list args) {
    if (!GetWideFormatSignature(format, nullptr))
        return -1;
    std::u16string text = WideFormatStringV(format, args);
    return WriteWideText(stream, text.data(), text.size());
}

int WideFilePrintf(std::FILE* stream, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = WideFilePrintfV(stream, format, args);
    va_end(args);
    return n;
}

char16_t* ReadWideLine(char16_t* buffer, int capacity, std::FILE* stream) {
    if (!buffer || capacity < 1 || !stream)
        return nullptr;
    int count = 0;
    while (count < capacity - 1) {
        int low = std::fgetc(stream);
        if (low == EOF)
            break;
        int high = std::fgetc(stream);
        if (high == EOF)
            break;
        char16_t unit = static_cast<char16_t>(low | (high << 8));
        buffer[count++] = unit;
        if (unit == 0x000A)
            break;
    }
    if (count == 0 && capacity > 1)
        return nullptr;
    buffer[count] = 0;
    return buffer;
}
