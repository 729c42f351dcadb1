#include "sdk/J5TextCase.h"

#include <cwctype>

namespace {

int LowerUnit(char16_t unit) {
    const std::wint_t lower = std::towlower(unit);
    return lower <= 0xFFFF ? static_cast<int>(lower) : unit;
}

int LowerByte(char c) {
    const int b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
}

} // namespace

int CompareWideNoCase(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        const int x = LowerUnit(*a), y = LowerUnit(*b);
        if (x != y || x == 0)
            return x - y;
    }
}

int CompareNarrowNoCase(const char* a, const char* b, unsigned limit) {
    for (unsigned i = 0; i < limit; ++i) {
        const int x = LowerByte(a[i]), y = LowerByte(b[i]);
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}
