/*
 * Formats law text in full before writing it, so that the answer is a byte count, not a character
 * count.
 */
#include "KvKernel/KvKGeom/law/KvgLawMessage.h"

#include "platform/win/WideFormat.h"
#include "platform/win/WideStdio.h"

#include <cstdio>
#include <string>

int PrintLawMessageV(const char* format, va_list args) {
    va_list copy;
    // Formatting consumes a va_list, so it works on a copy and the caller's stays usable.
    va_copy(copy, args);
    std::string text = NarrowFormatStringV(format, copy);
    va_end(copy);
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), GetWideStdout()) != text.size())
        return -1;
    return static_cast<int>(text.size());
}

int PrintLawMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int count = PrintLawMessageV(format, args);
    va_end(args);
    return count;
}
