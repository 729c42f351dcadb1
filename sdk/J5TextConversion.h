// Text conversions between the ANSI code page (UTF-8 here), UTF-8 and UTF-16, and the wide formatter.
#pragma once

#include "sdk/J5Export.h"

#include <cstddef>

// Capacity rule of the sized forms: with n >= 1 the unit at index n - 1 is set to 0 first and n - 1 units are
// available; with n < 1, -n - 1 units are available and nothing is pre-terminated. They answer the units (bytes)
// written including the terminator, or 0 when the text does not fit. A null source gives an empty destination
// (when a unit is available) and 0.

// ANSI to UTF-16 into a 260-unit buffer (259 units and the terminator).
J5_EXPORT void AtoW(const char* source, char16_t* destination);
J5_EXPORT int AtoWex(const char* source, char16_t* destination, int n);
// UTF-16 to ANSI into a 260-byte buffer (259 bytes and the terminator).
J5_EXPORT void WtoA(const char16_t* source, char* destination);
J5_EXPORT int WtoAex(const char16_t* source, char* destination, int n);

// Units (bytes) the converted text needs, terminator included; 0 for a null source.
J5_EXPORT int QueryAtoWBufSize(const char* source);
J5_EXPORT int QueryWtoABufSize(const char16_t* source);

// UTF-8 <-> UTF-16 with the capacity rule above; a null destination answers the size needed.
J5_EXPORT int UTF8toWideString(const char* source, char16_t* destination, int n);
J5_EXPORT int WidetoUTF8String(const char16_t* source, char* destination, int n);

// Formats a wide text with the Windows wide-printf rules (%s takes a UTF-16 text) into count units. Answers the
// units written before the terminator, or -1 when the text does not fit or the format is invalid.
J5_EXPORT int j5sprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
