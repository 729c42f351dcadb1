/*
 * Creates one "C" locale on first use and parses numbers through it, using plain strtod when
 * creation failed.
 */
#include "platform/win/ClassicLocale.h"

#include <cstdlib>
#include <stdlib.h>

locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

double ParseClassicDouble(const char* text, char** end) {
    locale_t classic = ClassicLocale();
    if (!classic)
        return std::strtod(text, end);
    return strtod_l(text, end, classic);
}
