// Wide text on C streams: UTF-16 written as UTF-8, UTF-16 lines read from binary streams, the standard streams.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// The streams that wide output goes to in place of stdout and stderr; tests put their own in.
std::FILE* GetWideStdout();
std::FILE* GetWideStderr();
// Replaces a standard stream for wide output (null restores the process's own); answers the previous one.
std::FILE* SetWideStdout(std::FILE* stream);
std::FILE* SetWideStderr(std::FILE* stream);

// Writes count units of UTF-16 text (a null text writes nothing) to the stream as UTF-8; answers the number of
// units written, or -1 when the stream fails.
int WriteWideText(std::FILE* stream, const char16_t* text, std::size_t count);
// The same for a NUL-terminated text.
int WriteWideText(std::FILE* stream, const char16_t* text);

// Formats as WideFormatString does and writes the text; answers the number of units, or -1 when the format is
// invalid (nothing is written then) or the stream fails.
int WideFilePrintfV(std::FILE* stream, const char16_t* format, va_list args);
int WideFilePrintf(std::FILE* stream, const char16_t* format, ...);

// Reads one line of 16-bit little-endian units from a binary stream, as the wide line reader of the Windows
// runtime does: at most capacity - 1 units, up to and including the unit 0x000A, then a NUL. Answers the buffer,
// or null when the stream is at its end before any unit (a trailing odd byte is no unit).
char16_t* ReadWideLine(char16_t* buffer, int capacity, std::FILE* stream);
