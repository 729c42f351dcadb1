/*
 * Orders the keys of a field map and recognises names that stand for numeric ids. VarKeyLess picks
 * a comparison by the kinds of the two keys, so a UTF-16 name can be looked up among UTF-8 names
 * without converting it first. All the name comparisons fold just a-z, independent of locale, and
 * must agree on one order for map look-ups to work.
 */
#include "sdk/VarKey.h"

#include "sdk/J5Utf8Char.h"

#include <climits>
#include <cstdlib>

namespace {

std::uint32_t FoldAz(std::uint32_t c) {
    return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

int CompareNarrowNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The cast to unsigned keeps bytes from 0x80 up above ASCII, as in code point order. A
        // shorter name sorts before its extensions, because its terminator compares as 0.
        const std::uint32_t x = FoldAz(static_cast<std::uint8_t>(*a));
        const std::uint32_t y = FoldAz(static_cast<std::uint8_t>(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int CompareWideNoCaseAz(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        const std::uint32_t x = FoldAz(*a), y = FoldAz(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

// The C "atoi" rules over the digits of an ASCII text, saturated to 32 bits.
std::int32_t ParseDecimal(const char* digits) {
    // strtoll saturates on overflow, so the clipping also holds for very long digit runs:
    // "99999999999" gives 2147483647.
    const long long value = std::strtoll(digits, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<std::int32_t>(value);
}

} // namespace

int CompareWideWithUtf8NoCase(const char16_t* wide, const char* utf8) {
    for (;;) {
        const std::uint32_t x = FoldAz(*wide);
        // At its terminator the UTF-8 pointer stays put and y stays 0, so a longer wide name
        // compares as greater without reading past the end.
        std::uint32_t y = 0;
        if (*utf8)
            y = FoldAz(DecodeUtf8Char(utf8, &utf8));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
        ++wide;
    }
}

bool VarKeyLess::operator()(const VarKey& a, const VarKey& b) const {
    const bool aId = a.kind == VarKey::kId, bId = b.kind == VarKey::kId;
    // Two ids compare as numbers. With one id, the answer is true just when a is that id, which
    // puts ids before names.
    if (aId || bId)
        return aId && bId ? a.id < b.id : aId;
    const bool aWide = a.kind == VarKey::kWide, bWide = b.kind == VarKey::kWide;
    int c;
    if (aWide && bWide)
        c = CompareWideNoCaseAz(static_cast<const char16_t*>(a.name), static_cast<const char16_t*>(b.name));
    else if (aWide)
        c = CompareWideWithUtf8NoCase(static_cast<const char16_t*>(a.name), static_cast<const char*>(b.name));
    else if (bWide)
        c = -CompareWideWithUtf8NoCase(static_cast<const char16_t*>(b.name), static_cast<const char*>(a.name));
    else
        c = CompareNarrowNoCase(static_cast<const char*>(a.name), static_cast<const char*>(b.name));
    return c < 0;
}

// Text after the digits is ignored and leading zeros do not count: "#12abc" gives 12 and "#007"
// gives 7. "#" and "#-1" are ordinary names, and *id is left untouched for them.
bool ParseIdName(const char* name, std::int32_t* id) {
    if (!name || name[0] != '#' || name[1] < '0' || name[1] > '9')
        return false;
    *id = ParseDecimal(name + 1);
    return true;
}

bool ParseIdName(const char16_t* name, std::int32_t* id) {
    if (!name || name[0] != u'#' || name[1] < u'0' || name[1] > u'9')
        return false;
    // An ASCII copy of the digits; the first other unit ends the number.
    std::string digits;
    for (const char16_t* p = name + 1; *p >= u'0' && *p <= u'9'; ++p)
        digits += static_cast<char>(*p);
    *id = ParseDecimal(digits.c_str());
    return true;
}

// Encoding unit by unit matches CompareWideWithUtf8NoCase, which sets one UTF-16 unit against one
// decoded code point.
std::string WideNameToUtf8(const char16_t* name) {
    std::string utf8;
    for (; *name; ++name) {
        std::uint8_t bytes[6];
        const int n = EncodeUtf8Char(*name, bytes);
        utf8.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    }
    return utf8;
}
