// The "C" locale object, for number parsing and formatting that must not follow the process's LC_NUMERIC.
#pragma once

#include <locale.h>

// Made once for the process; null when the C library cannot make it.
locale_t ClassicLocale();

// strtod in the "C" locale: a point is the decimal separator whatever the process locale says.
double ParseClassicDouble(const char* text, char** end);
