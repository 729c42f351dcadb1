/*
 * Expands printf-style formats into UTF-16 by walking the format once: each conversion is parsed,
 * its argument taken and the padded result sent to an Output, which fills a bounded buffer or
 * appends to a string. Numbers pass through snprintf without a width and are padded afterwards;
 * text passes through the code-page converters when it is narrow. The same parser also yields a
 * signature of argument kinds, so two formats can be compared without any arguments. The narrow
 * functions widen the format, run the same engine with the other text default and convert the
 * result back to UTF-8.
 */
#include "platform/win/WideFormat.h"

#include "platform/win/CodePage.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// The size prefix by meaning, not spelling. A single l is 32 bits here, as on Windows, even where
// the platform's long is 64 bits.
enum class Length { None, Hh, H, L32, L64, LongDouble, Wide };

// One parsed conversion.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;     // -1 none, -2 taken from the arguments
    int precision = -1; // -1 none, -2 taken from the arguments
    Length length = Length::None;
    char conversion = 0;
};

// Stands only between parsing and Format, which replaces it with the real argument before any
// padding is worked out. ParseNumber yields no negative value, so a written width cannot be
// mistaken for it.
constexpr int kFromArgs = -2;

// Which kind of text %s and %c take without a size prefix: wide under the wide-printf rules, narrow under the
// narrow ones; %S and %C take the other kind.
enum class TextDefault { Wide, Narrow };

// The "C" locale, in which numbers are formatted whatever the process's LC_NUMERIC says.
locale_t ClassicLocale() {
    // A local static is initialised once even when several threads arrive together, and the locale
    // is kept until the process ends.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Makes the calling thread use the "C" locale while it lives.
class ScopedClassicLocale {
public:
    // uselocale affects just this thread and returns the setting it replaces. A null m_previous
    // means nothing was switched, either because the locale could not be made or because the
    // switch failed.
    ScopedClassicLocale() : m_previous(ClassicLocale() ? uselocale(ClassicLocale()) : static_cast<locale_t>(nullptr)) {}
    ~ScopedClassicLocale() {
        if (m_previous)
            uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, possibly too early.
    ScopedClassicLocale(const ScopedClassicLocale&) = delete;
    ScopedClassicLocale& operator=(const ScopedClassicLocale&) = delete;

private:
    locale_t m_previous;
};

// Reads decimal digits and leaves p at the first other character. Without digits the value is 0
// and p stays put, which is how a bare '.' comes to mean precision 0.
bool ParseNumber(const char16_t*& p, int& value) {
    long long v = 0;
    while (*p >= u'0' && *p <= u'9') {
        v = v * 10 + (*p++ - u'0');
        // Tested after every digit, so v stays far below the range of long long; 2147483648 is
        // refused.
        if (v > INT_MAX)
            return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Parses the conversion after a '%'; p is left after the conversion character.
bool ParseConversion(const char16_t*& p, Conversion& conv) {
    // Flags may come in any order and repeat. A leading 0 is taken here, so "%08d" gives the zero
    // flag and width 8.
    for (;; ++p) {
        if (*p == u'-')
            conv.left = true;
        else if (*p == u'+')
            conv.plus = true;
        else if (*p == u' ')
            conv.space = true;
        else if (*p == u'#')
            conv.alt = true;
        else if (*p == u'0')
            conv.zero = true;
        else
            break;
    }
    if (*p == u'*') {
        conv.width = kFromArgs;
        ++p;
    } else if (*p >= u'1' && *p <= u'9') {
        if (!ParseNumber(p, conv.width))
            return false;
        if (*p == u'$') // positional arguments are not supported
            return false;
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            conv.precision = kFromArgs;
            ++p;
        } else {
            // Replaces -1 before parsing, since a point alone already counts as a precision.
            conv.precision = 0;
            if (!ParseNumber(p, conv.precision))
                return false;
        }
    }
    switch (*p) {
    case u'h':
        ++p;
        conv.length = Length::H;
        if (*p == u'h') {
            ++p;
            conv.length = Length::Hh;
        }
        break;
    case u'l':
        ++p;
        conv.length = Length::L32;
        if (*p == u'l') {
            ++p;
            conv.length = Length::L64;
        }
        break;
    case u'w':
        ++p;
        conv.length = Length::Wide;
        break;
    case u'L':
        ++p;
        conv.length = Length::LongDouble;
        break;
    case u'z':
    case u'j':
    case u't':
        ++p;
        conv.length = Length::L64;
        break;
    case u'I':
        ++p;
        if (p[0] == u'6' && p[1] == u'4') {
            p += 2;
            conv.length = Length::L64;
        } else if (p[0] == u'3' && p[1] == u'2') {
            p += 2;
            conv.length = Length::L32;
        } else {
            conv.length = Length::L64; // pointer-sized on a 64-bit platform
        }
        break;
    default:
        break;
    }
    // The terminator is refused before p moves on, so a format ending inside a conversion leaves p
    // on the terminator.
    char16_t c = *p;
    if (c == 0)
        return false;
    ++p;
    switch (c) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
    case u'c':
    case u'C':
    case u's':
    case u'S':
    case u'p':
        conv.conversion = static_cast<char>(c);
        return true;
    default:
        // The caller has to stop here: with the argument's type unknown, the arguments after it
        // could not be taken correctly.
        return false; // %n and anything unknown
    }
}

// strchr also finds the terminating zero, so c must not be 0; ParseConversion accepts no such
// conversion. The same holds for IsFloat.
bool IsInteger(char c) {
    return std::strchr("diuoxX", c) != nullptr;
}
bool IsFloat(char c) {
    return std::strchr("fFeEgGaA", c) != nullptr;
}

// True when the conversion takes a narrow text or character: h always asks for narrow text, l and w for wide
// text, and without a prefix %s and %c take the default kind, %S and %C the other one.
bool IsNarrowText(const Conversion& conv, TextDefault textDefault) {
    bool lower = conv.conversion == 's' || conv.conversion == 'c';
    if (!lower && conv.conversion != 'S' && conv.conversion != 'C')
        return false;
    if (conv.length == Length::H)
        return true;
    if (conv.length == Length::L32 || conv.length == Length::Wide)
        return false;
    // Under the wide rules %s compares true with false and is wide, while %S compares false with
    // false and is narrow.
    return lower == (textDefault == TextDefault::Narrow);
}

// The argument kinds of a conversion, in the order they are taken.
std::string ArgumentKinds(const Conversion& conv, TextDefault textDefault) {
    std::string kinds;
    if (conv.width == kFromArgs)
        kinds += 'i';
    if (conv.precision == kFromArgs)
        kinds += 'i';
    char c = conv.conversion;
    if (IsInteger(c))
        kinds += conv.length == Length::L64 ? 'L' : 'i';
    else if (IsFloat(c))
        kinds += conv.length == Length::LongDouble ? 'D' : 'd';
    else if (c == 'c' || c == 'C')
        kinds += 'i';
    else if (c == 's' || c == 'S')
        kinds += IsNarrowText(conv, textDefault) ? 'N' : 'W';
    else
        kinds += 'p';
    return kinds;
}

// Receives the formatted units: stores up to a limit and counts them all.
class Output {
public:
    Output(char16_t* buffer, std::size_t limit) : buffer_(buffer), limit_(limit) {}
    explicit Output(std::u16string* text) : text_(text) {}

    void Put(const char16_t* s, std::size_t n) {
        if (text_) {
            text_->append(s, n);
        } else if (count_ < limit_) {
            // A run that only partly fits is cut at the limit.
            std::size_t room = limit_ - count_;
            std::memcpy(buffer_ + count_, s, (n < room ? n : room) * sizeof(char16_t));
        }
        count_ += n;
    }
    void Fill(char16_t c, std::size_t n) {
        if (text_) {
            text_->append(n, c);
        } else {
            // The loop ends at the limit, so a huge width costs no more than the buffer's size; in
            // string mode the whole padding is appended.
            for (std::size_t i = count_; i < limit_ && i < count_ + n; ++i)
                buffer_[i] = c;
        }
        count_ += n;
    }
    void PutAscii(const std::string& s) {
        for (char ch : s) {
            // Going through unsigned char keeps a byte above 0x7F from being sign-extended.
            char16_t u = static_cast<unsigned char>(ch);
            Put(&u, 1);
        }
    }
    std::size_t Count() const { return count_; }

private:
    // Either text_ is set, or buffer_ and limit_ are in use; the constructors set one or the
    // other.
    char16_t* buffer_ = nullptr;
    std::size_t limit_ = 0;
    std::u16string* text_ = nullptr;
    std::size_t count_ = 0;
};

// Writes a field of text padded to the width: spaces, or zeros with the 0 flag (as the Windows runtime pads
// every conversion); left-justified with the - flag.
void PutPadded(Output& out, const Conversion& conv, const char16_t* s, std::size_t n) {
    // The width may still be -1 for none, which must not reach the unsigned cast.
    std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    std::size_t pad = width > n ? width - n : 0;
    if (!conv.left)
        out.Fill(conv.zero ? u'0' : u' ', pad);
    out.Put(s, n);
    if (conv.left)
        out.Fill(u' ', pad);
}

// Writes a number that snprintf formatted without a width: pads it, putting zeros after its sign and radix
// prefix when the 0 flag asks for them.
void PutNumber(Output& out, const Conversion& conv, const std::string& digits, bool zeroAllowed) {
    std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    std::size_t pad = width > digits.size() ? width - digits.size() : 0;
    if (conv.left) {
        out.PutAscii(digits);
        out.Fill(u' ', pad);
        return;
    }
    // The zero flag gives way to spaces for an integer with a precision and for an infinity or
    // NaN.
    if (!conv.zero || !zeroAllowed) {
        out.Fill(u' ', pad);
        out.PutAscii(digits);
        return;
    }
    std::size_t prefix = 0;
    if (prefix < digits.size() && (digits[prefix] == '-' || digits[prefix] == '+' || digits[prefix] == ' '))
        ++prefix;
    if (prefix + 1 < digits.size() && digits[prefix] == '0' && (digits[prefix + 1] == 'x' || digits[prefix + 1] == 'X'))
        prefix += 2;
    out.PutAscii(digits.substr(0, prefix));
    out.Fill(u'0', pad);
    out.PutAscii(digits.substr(prefix));
}

// Formats one number with snprintf, the flags other than the width given to it, in the "C" locale: the decimal
// point is always a point.
template <typename T> std::string FormatNumber(const Conversion& conv, const char* lengthModifier, T value) {
    std::string f = "%";
    if (conv.plus)
        f += '+';
    if (conv.space)
        f += ' ';
    if (conv.alt)
        f += '#';
    if (conv.precision >= 0)
        f += "." + std::to_string(conv.precision);
    f += lengthModifier;
    f += conv.conversion;
    ScopedClassicLocale classic;
    char small[64];
    int n = std::snprintf(small, sizeof small, f.c_str(), value);
    if (n < 0)
        return std::string();
    // n leaves out the terminator, so up to 63 characters fit in small.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    // Long results are formatted again at their exact size: 1e300 with "%f" takes 308 characters.
    // The extra element is for snprintf's terminator and is then dropped.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), f.c_str(), value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

std::size_t BoundedLength(const char16_t* s, std::size_t max) {
    std::size_t n = 0;
    // The bound is tested before the read, so a text without a terminator works when the precision
    // covers no more than its length.
    while (n < max && s[n])
        ++n;
    return n;
}

// The formatting engine shared by all entry points; answers false for an invalid format.
bool Format(Output& out, const char16_t* format, va_list args, TextDefault textDefault = TextDefault::Wide) {
    if (!format)
        return false;
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            const char16_t* start = p;
            while (*p && *p != u'%')
                ++p;
            out.Put(start, static_cast<std::size_t>(p - start));
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.Put(p++, 1);
            continue;
        }
        Conversion conv;
        if (!ParseConversion(p, conv))
            return false;
        if (conv.width == kFromArgs) {
            int w = va_arg(args, int);
            if (w < 0) {
                // A negative width argument means left-justified at its absolute value. INT_MIN
                // has no positive counterpart, so INT_MAX is used.
                conv.left = true;
                w = w == INT_MIN ? INT_MAX : -w;
            }
            conv.width = w;
        }
        if (conv.precision == kFromArgs) {
            int pr = va_arg(args, int);
            // A negative precision argument counts as none given.
            conv.precision = pr < 0 ? -1 : pr;
        }
        char c = conv.conversion;
        if (IsInteger(c)) {
            bool isSigned = c == 'd' || c == 'i';
            std::string digits;
            // The 64-bit and 32-bit branches must take exactly the size that the prefix names, as
            // a wrong size would upset the arguments that follow.
            if (conv.length == Length::L64) {
                if (isSigned)
                    digits = FormatNumber(conv, "ll", static_cast<long long>(va_arg(args, std::int64_t)));
                else
                    digits = FormatNumber(conv, "ll", static_cast<unsigned long long>(va_arg(args, std::uint64_t)));
            } else {
                // With h or hh the argument is still a full int and snprintf narrows it: 65537
                // with "%hd" prints 1. The l prefix adds no modifier, because the value taken is
                // 32 bits.
                const char* mod = conv.length == Length::H ? "h" : conv.length == Length::Hh ? "hh" : "";
                if (isSigned)
                    digits = FormatNumber(conv, mod, static_cast<int>(va_arg(args, std::int32_t)));
                else
                    digits = FormatNumber(conv, mod, static_cast<unsigned>(va_arg(args, std::uint32_t)));
            }
            // With a precision given, 5 under "%08.3d" becomes "005" after five spaces.
            PutNumber(out, conv, digits, conv.precision < 0);
        } else if (IsFloat(c)) {
            std::string digits;
            bool finite;
            if (conv.length == Length::LongDouble) {
                long double v = va_arg(args, long double);
                // The difference is 0 for a finite value and NaN for an infinity or NaN, so those
                // are not padded with zeros.
                finite = v - v == 0;
                digits = FormatNumber(conv, "L", v);
            } else {
                double v = va_arg(args, double);
                finite = v - v == 0;
                digits = FormatNumber(conv, "", v);
            }
            PutNumber(out, conv, digits, finite);
        } else if (c == 'p') {
            char hex[32];
            // A pointer is written as sixteen upper-case hex digits with no 0x; flags and
            // precision do not change the digits.
            std::snprintf(hex, sizeof hex, "%016llX",
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(args, void*))));
            std::u16string text = Utf8ToUtf16String(hex);
            PutPadded(out, conv, text.data(), text.size());
        } else if (c == 'c' || c == 'C') {
            int v = va_arg(args, int);
            char16_t unit;
            if (IsNarrowText(conv, textDefault)) {
                char narrow = static_cast<char>(v);
                // The explicit length 1 lets a zero character through as a unit of its own. A byte
                // of 0x80 or above is not a whole UTF-8 character and becomes U+FFFD.
                if (ConvertUtf8ToUtf16(&narrow, 1, &unit, 1) != 1)
                    unit = 0xFFFD;
            } else {
                unit = static_cast<char16_t>(v);
            }
            PutPadded(out, conv, &unit, 1);
        } else { // s, S
            // The precision counts UTF-16 units, also for narrow text, which is therefore cut
            // after its conversion.
            std::size_t max = conv.precision >= 0 ? static_cast<std::size_t>(conv.precision) : SIZE_MAX;
            if (IsNarrowText(conv, textDefault)) {
                const char* s = va_arg(args, const char*);
                std::u16string text;
                if (!s) {
                    text = u"(null)";
                } else {
                    // A unit needs at most three bytes: read no further than the precision can use.
                    std::size_t bytes = max > SIZE_MAX / 3 ? std::strlen(s) : ::strnlen(s, max * 3);
                    text = Utf8ToUtf16String(s, bytes);
                }
                std::size_t n = text.size() < max ? text.size() : max;
                PutPadded(out, conv, text.data(), n);
            } else {
                const char16_t* s = va_arg(args, const char16_t*);
                if (!s)
                    s = u"(null)";
                PutPadded(out, conv, s, BoundedLength(s, max));
            }
        }
    }
    return true;
}

} // namespace

int WideFormatV(char16_t* buffer, std::size_t capacity, const char16_t* format, va_list args) {
    if (!buffer || capacity == 0)
        return -1;
    // One unit is held back for the terminator.
    Output out(buffer, capacity - 1);
    va_list copy;
    va_copy(copy, args);
    bool ok = Format(out, format, copy);
    va_end(copy);
    std::size_t count = out.Count();
    if (!ok || count > capacity - 1 || count > INT_MAX) {
        // The buffer is terminated on failure too: with capacity 4, "hello" leaves "hel" and the
        // answer is -1.
        buffer[count < capacity - 1 ? count : capacity - 1] = 0;
        return -1;
    }
    buffer[count] = 0;
    return static_cast<int>(count);
}

int WideFormat(char16_t* buffer, std::size_t capacity, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = WideFormatV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

std::u16string WideFormatStringV(const char16_t* format, va_list args) {
    std::u16string text;
    Output out(&text);
    va_list copy;
    va_copy(copy, args);
    // The result is not looked at: an invalid format yields the text produced before the bad
    // conversion, and a null format an empty text.
    Format(out, format, copy);
    va_end(copy);
    return text;
}

std::u16string WideFormatString(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = WideFormatStringV(format, args);
    va_end(args);
    return text;
}

bool GetWideFormatSignature(const char16_t* format, std::string* signature) {
    if (!format)
        return false;
    std::string kinds;
    for (const char16_t* p = format; *p;) {
        // p has moved past the '%' when this test falls through, which is where ParseConversion
        // expects it.
        if (*p++ != u'%')
            continue;
        if (*p == u'%') {
            ++p;
            continue;
        }
        Conversion conv;
        if (!ParseConversion(p, conv))
            return false;
        kinds += ArgumentKinds(conv, TextDefault::Wide);
    }
    // Set only on success; after an invalid format the caller's string is unchanged.
    if (signature)
        *signature = kinds;
    return true;
}

bool WideFormatsTakeSameArguments(const char16_t* first, const char16_t* second) {
    std::string a, b;
    // "%d %s" and "%i: %ls" both give "iW" and match, while "%s %d" gives "Wi" and does not. An
    // invalid or null format matches nothing, not even itself.
    return GetWideFormatSignature(first, &a) && GetWideFormatSignature(second, &b) && a == b;
}

std::string NarrowFormatStringV(const char* format, va_list args) {
    if (!format)
        return std::string();
    std::u16string wideFormat = Utf8ToUtf16String(format);
    std::u16string text;
    Output out(&text);
    va_list copy;
    va_copy(copy, args);
    // Here %s and %c take narrow arguments, and %S and %C wide ones.
    Format(out, wideFormat.c_str(), copy, TextDefault::Narrow);
    va_end(copy);
    // The size is passed along, so a zero character written by %c does not end the text.
    return Utf16ToUtf8String(text.data(), text.size());
}

std::string NarrowFormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = NarrowFormatStringV(format, args);
    va_end(args);
    return text;
}
