/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Both converters run the same
 * decoding helper twice, first to add up the output size and then to write, so the writing loop
 * has to produce exactly what the counting loop counted. The whole-string functions likewise call
 * a converter twice, once for the size and once to fill a string of that size.
 */
#include "platform/win/CodePage.h"

#include <cstring>
#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at s[i] (n bytes in all) and advances i. A broken sequence gives U+FFFD and advances past
// its longest valid beginning (at least one byte), as the Unicode recommendation for substitution says.
char32_t DecodeOne(const unsigned char* s, std::size_t n, std::size_t& i) {
    // The lead byte is consumed before any check, so a bad byte still moves i forward and the
    // callers' loops end.
    unsigned char b = s[i++];
    if (b < 0x80)
        return b;
    int follow;
    char32_t value;
    // The range for the next byte. It is narrowed after E0 and F0 to refuse overlong forms, after
    // ED to refuse surrogates and after F4 to refuse values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        follow = 1;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        follow = 2;
        value = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        follow = 3;
        value = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < follow; ++k) {
        // The offending byte is not consumed: E2 82 41 gives one U+FFFD for the first two bytes,
        // and 41 is then decoded as 'A'.
        if (i >= n || s[i] < low || s[i] > high)
            return kReplacement;
        // Each following byte adds six bits: E2 82 AC starts at 2, becomes 0x82 and ends as
        // 0x20AC.
        value = (value << 6) | (s[i++] & 0x3F);
        // Only the first following byte has a special range.
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

} // namespace

int ConvertUtf8ToUtf16(const char* source, int sourceLength, char16_t* destination, int capacity) {
    if (!source || sourceLength == 0 || sourceLength < -1 || capacity < 0)
        return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    std::size_t n = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
    // First pass: the size needed.
    std::size_t needed = 0;
    for (std::size_t i = 0; i < n;)
        needed += DecodeOne(s, n, i) > 0xFFFF ? 2 : 1;
    if (needed > 0x7FFFFFFF)
        return 0;
    if (capacity == 0)
        return static_cast<int>(needed);
    if (!destination || needed > static_cast<std::size_t>(capacity))
        return 0;
    std::size_t out = 0;
    for (std::size_t i = 0; i < n;) {
        char32_t c = DecodeOne(s, n, i);
        if (c > 0xFFFF) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
            // D83D and lower ten bits DE00.
            c -= 0x10000;
            destination[out++] = static_cast<char16_t>(0xD800 + (c >> 10));
            destination[out++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            destination[out++] = static_cast<char16_t>(c);
        }
    }
    return static_cast<int>(out);
}

namespace {

// Reads one character of UTF-16 at s[i] and advances i; a lone surrogate gives U+FFFD.
char32_t ReadUtf16(const char16_t* s, std::size_t n, std::size_t& i) {
    char32_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF) {
        // The bound is tested first, so a high surrogate at the very end reads nothing past the
        // source.
        if (i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
            return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
        return kReplacement;
    }
    if (c >= 0xDC00 && c <= 0xDFFF)
        return kReplacement;
    return c;
}

int Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

int ConvertUtf16ToUtf8(const char16_t* source, int sourceLength, char* destination, int capacity) {
    if (!source || sourceLength == 0 || sourceLength < -1 || capacity < 0)
        return 0;
    std::size_t n =
        sourceLength == -1 ? std::char_traits<char16_t>::length(source) + 1 : static_cast<std::size_t>(sourceLength);
    std::size_t needed = 0;
    for (std::size_t i = 0; i < n;)
        needed += Utf8Length(ReadUtf16(source, n, i));
    if (needed > 0x7FFFFFFF)
        return 0;
    if (capacity == 0)
        return static_cast<int>(needed);
    if (!destination || needed > static_cast<std::size_t>(capacity))
        return 0;
    std::size_t out = 0;
    for (std::size_t i = 0; i < n;) {
        char32_t c = ReadUtf16(source, n, i);
        int len = Utf8Length(c);
        if (len == 1) {
            destination[out++] = static_cast<char>(c);
            continue;
        }
        // Indexed by sequence length; one-byte characters were handled above. U+20AC has length 3
        // and becomes E2 82 AC.
        static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        destination[out] = static_cast<char>(kLead[len] | (c >> (6 * (len - 1))));
        for (int k = 1; k < len; ++k)
            destination[out + k] = static_cast<char>(0x80 | ((c >> (6 * (len - 1 - k))) & 0x3F));
        out += len;
    }
    return static_cast<int>(out);
}

std::u16string Utf8ToUtf16String(const char* source) {
    return source ? Utf8ToUtf16String(source, std::strlen(source)) : std::u16string();
}

std::u16string Utf8ToUtf16String(const char* source, std::size_t length) {
    if (!source || length == 0 || length > 0x7FFFFFFF)
        return std::u16string();
    int n = static_cast<int>(length);
    // The size query needs no destination. If it answers 0, the string is empty and the second
    // call, with capacity 0, writes nothing.
    std::u16string text(static_cast<std::size_t>(ConvertUtf8ToUtf16(source, n, nullptr, 0)), u'\0');
    ConvertUtf8ToUtf16(source, n, text.data(), static_cast<int>(text.size()));
    return text;
}

std::string Utf16ToUtf8String(const char16_t* source) {
    return source ? Utf16ToUtf8String(source, std::char_traits<char16_t>::length(source)) : std::string();
}

std::string Utf16ToUtf8String(const char16_t* source, std::size_t length) {
    // The converters take an int length, so a longer source is refused before the cast.
    if (!source || length == 0 || length > 0x7FFFFFFF)
        return std::string();
    int n = static_cast<int>(length);
    std::string text(static_cast<std::size_t>(ConvertUtf16ToUtf8(source, n, nullptr, 0)), '\0');
    ConvertUtf16ToUtf8(source, n, text.data(), static_cast<int>(text.size()));
    return text;
}
