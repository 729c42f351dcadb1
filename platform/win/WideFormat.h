// Formatting of UTF-16 (char16_t) text with the Windows wide-printf conversion rules.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Conversions, as the Windows wide printf family reads them:
//   %s %ls %ws   a char16_t* text          %hs %S %hS   a narrow (UTF-8) text
//   %c %lc %wc   one 16-bit unit           %hc %C       one narrow character
//   %d %i %u %o %x %X with h/hh (short/char), none or l/I32 (32 bits), ll/I64/I/z/j/t (64 bits)
//   %f %F %e %E %g %G %a %A (double; L: long double)   %p a pointer   %% a percent sign
// Flags - + space # 0, width and precision (also as *). A null text prints "(null)".
// Numbers are formatted one conversion at a time by snprintf in the "C" locale (a decimal point whatever
// LC_NUMERIC says); widths and string padding are applied here.
// Unknown conversions, %n, positional arguments and a lone % at the end make the formatting fail.

// Formats into buffer, which holds capacity units. Answers the number of units written before the terminating
// NUL. When the text does not fit (or the format is invalid) it answers -1 and the buffer holds the text cut at
// capacity - 1 units and terminated; with capacity 0 nothing is written.
int WideFormatV(char16_t* buffer, std::size_t capacity, const char16_t* format, va_list args);
int WideFormat(char16_t* buffer, std::size_t capacity, const char16_t* format, ...);

// Formats into a string of any length; an invalid format gives the text formatted up to the failure.
std::u16string WideFormatStringV(const char16_t* format, va_list args);
std::u16string WideFormatString(const char16_t* format, ...);

// Formats 8-bit (UTF-8) text with the narrow printf rules of Windows: as above, except that %s and %c take a
// narrow text or character and %S and %C a char16_t one (%hs and %ls keep their meaning). The text formatted up
// to an invalid conversion.
std::string NarrowFormatStringV(const char* format, va_list args);
std::string NarrowFormatString(const char* format, ...);

// The kinds of the arguments a format takes, one letter each: i (32-bit integer or unit), L (64-bit integer),
// d (double), D (long double), W (char16_t text), N (narrow text), p (pointer). Answers false for an invalid format.
bool GetWideFormatSignature(const char16_t* format, std::string* signature);

// True when both formats are valid and take the same arguments in the same order, so that either can format
// the arguments meant for the other.
bool WideFormatsTakeSameArguments(const char16_t* first, const char16_t* second);
