// The printer of law debug output and law diagnostics: printf-style 8-bit text to standard output.
#pragma once

#include <cstdarg>

// Formats with the Windows narrow printf rules (numbers always with a decimal point) and writes the UTF-8 result
// to the wide standard output stream. Answers the number of bytes written, or -1 when the stream fails.
int PrintLawMessage(const char* format, ...);
int PrintLawMessageV(const char* format, va_list args);
