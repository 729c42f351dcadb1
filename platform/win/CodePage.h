// Conversions between the narrow code pages (the ANSI code page is UTF-8 here) and UTF-16.
#pragma once

#include <string>

// Both converters follow the size rules of the Windows code-page conversions:
// - sourceLength is the number of source elements, or -1 for a NUL-terminated source, whose terminator is then
//   converted too and counted in the result; a length of 0 fails.
// - capacity 0 asks for the size: nothing is written and the answer is the number of elements needed.
// - otherwise the answer is the number of elements written; when they do not fit in capacity the conversion
//   fails and answers 0 (what the destination holds then is unspecified).
// Ill-formed input (a broken UTF-8 sequence, a lone surrogate) becomes U+FFFD, as the system converters do.
int ConvertUtf8ToUtf16(const char* source, int sourceLength, char16_t* destination, int capacity);
int ConvertUtf16ToUtf8(const char16_t* source, int sourceLength, char* destination, int capacity);

// The ANSI code page of this platform is UTF-8.
inline int ConvertAnsiToUtf16(const char* source, int sourceLength, char16_t* destination, int capacity) {
    return ConvertUtf8ToUtf16(source, sourceLength, destination, capacity);
}
inline int ConvertUtf16ToAnsi(const char16_t* source, int sourceLength, char* destination, int capacity) {
    return ConvertUtf16ToUtf8(source, sourceLength, destination, capacity);
}

// Whole-text conversions; a null source gives an empty text.
std::u16string Utf8ToUtf16String(const char* source);
std::u16string Utf8ToUtf16String(const char* source, std::size_t length);
std::string Utf16ToUtf8String(const char16_t* source);
std::string Utf16ToUtf8String(const char16_t* source, std::size_t length);
