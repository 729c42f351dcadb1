#include "KvKernel/base/KvUtf8.h"

#include <cstdlib>
#include <cstring>

namespace {

// Number of bytes EncodeUtf8CodePoint writes for a value.
int EncodedLength(std::uint32_t value) {
    if (value <= 0x7F)
        return 1;
    if (value <= 0x7FF)
        return 2;
    if (value <= 0xFFFF)
        return 3;
    if (value <= 0x1FFFFF)
        return 4;
    if (value <= 0x3FFFFFF)
        return 5;
    return 6;
}

// The converters' output buffers start empty and grow by 256 elements whenever the next character would not fit.
template <typename T> bool GrowConversionBuffer(T*& buffer, std::size_t& capacity, std::size_t needed) {
    if (needed <= capacity)
        return true;
    // Doubling keeps long texts linear; FitConversionBuffer trims the result to its text.
    std::size_t grown = capacity < 128 ? 256 : 2 * capacity;
    if (grown < needed)
        grown = needed;
    T* bigger = static_cast<T*>(std::realloc(buffer, grown * sizeof(T)));
    if (!bigger)
        return false;
    buffer = bigger;
    capacity = grown;
    return true;
}

// The finished text in a block of its own size (the conversion's working room is handed back).
template <typename T> T* FitConversionBuffer(T* buffer, std::size_t used) {
    T* fitted = static_cast<T*>(std::realloc(buffer, (used + 1) * sizeof(T)));
    return fitted ? fitted : buffer;
}

template <typename T> T* Fail(T* buffer) {
    std::free(buffer);
    return nullptr;
}

constexpr char16_t kReplacement = 0xFFFD;

// Writes a code point up to 0x10FFFF as one UTF-16 unit or a surrogate pair; answers the number of units.
std::size_t ToUtf16(std::uint32_t value, char16_t units[2]) {
    if (value <= 0xFFFF) {
        units[0] = static_cast<char16_t>(value);
        return 1;
    }
    value -= 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (value >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    return 2;
}

// Decodes one well-formed UTF-8 character (at most four bytes, shortest form, no surrogate, at most 0x10FFFF).
// Answers its code point and its length in *used, or -1 when the bytes at text start none.
std::int32_t DecodeStrictUtf8(const char* text, std::size_t length, std::size_t* used) {
    const char* next = text;
    const std::int32_t value = DecodeUtf8CodePoint(text, length, &next);
    if (value < 0)
        return -1;
    const std::size_t n = static_cast<std::size_t>(next - text);
    const bool overlong = n != static_cast<std::size_t>(EncodedLength(static_cast<std::uint32_t>(value)));
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF)
        return -1;
    *used = n;
    return value;
}

} // namespace

int EncodeUtf8CodePoint(std::uint32_t value, char* buffer, std::size_t room, char** next) {
    const int n = EncodedLength(value);
    if (next)
        *next = buffer + n;
    if (room < static_cast<std::size_t>(n))
        return 2;
    auto* out = reinterpret_cast<unsigned char*>(buffer);
    if (n == 1) {
        out[0] = static_cast<unsigned char>(value);
        return 0;
    }
    for (int i = n - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        value >>= 6;
    }
    // n leading one bits, a zero, then the highest value bits.
    const unsigned lead = (0xFF00u >> n) & 0xFF;
    out[0] = static_cast<unsigned char>(lead | (value & (0xFFu >> (n + 1))));
    return 0;
}

std::int32_t DecodeUtf8CodePoint(const char* text, std::size_t length, const char** next) {
    if (next)
        *next = text;
    if (length == 0)
        return -1;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const unsigned lead = in[0];
    if (lead < 0x80) {
        if (next)
            *next = text + 1;
        return static_cast<std::int32_t>(lead);
    }
    int n = 0;
    while (n < 8 && (lead & (0x80u >> n)))
        ++n;
    if (n == 1 || n > 6)
        return -2;
    std::uint32_t value = lead & (0xFFu >> (n + 1));
    for (int i = 1; i < n; ++i) {
        if (static_cast<std::size_t>(i) >= length)
            return -1;
        if ((in[i] & 0xC0) != 0x80)
            return -3;
        value = (value << 6) | (in[i] & 0x3F);
    }
    if (next)
        *next = text + n;
    return static_cast<std::int32_t>(value);
}

char16_t* ConvertUtf8ToWide(const char* text) {
    if (!text)
        return nullptr;
    std::size_t left = std::strlen(text);
    char16_t* out = nullptr;
    std::size_t capacity = 0, used = 0;
    while (left > 0) {
        const char* next = text;
        const std::int32_t value = DecodeUtf8CodePoint(text, left, &next);
        if (value < 0 || value > 0x10FFFF)
            return Fail(out);
        char16_t units[2];
        const std::size_t n = ToUtf16(static_cast<std::uint32_t>(value), units);
        if (!GrowConversionBuffer(out, capacity, used + n))
            return Fail(out);
        for (std::size_t i = 0; i < n; ++i)
            out[used++] = units[i];
        left -= static_cast<std::size_t>(next - text);
        text = next;
    }
    if (!GrowConversionBuffer(out, capacity, used + 1))
        return Fail(out);
    out[used] = 0;
    return FitConversionBuffer(out, used);
}

char* ConvertWideToUtf8(const char16_t* text) {
    if (!text)
        return nullptr;
    char* out = nullptr;
    std::size_t capacity = 0, used = 0;
    for (; *text; ++text) {
        if (!GrowConversionBuffer(out, capacity, used + static_cast<std::size_t>(EncodedLength(*text))))
            return Fail(out);
        char* next = nullptr;
        EncodeUtf8CodePoint(*text, out + used, capacity - used, &next);
        used = static_cast<std::size_t>(next - out);
    }
    if (!GrowConversionBuffer(out, capacity, used + 1))
        return Fail(out);
    out[used] = 0;
    return FitConversionBuffer(out, used);
}

std::size_t ConvertWideToUtf8Buffer(const char16_t* text, char* buffer, std::size_t size) {
    if (size == 0)
        return 0;
    std::size_t used = 0;
    for (; text && *text; ++text) {
        char* next = nullptr;
        if (EncodeUtf8CodePoint(*text, buffer + used, size - 1 - used, &next) != 0)
            break;
        used = static_cast<std::size_t>(next - buffer);
    }
    buffer[used] = 0;
    return used;
}

std::size_t ConvertAnsiToWide(const char* text, char16_t* out, std::size_t room) {
    std::size_t total = 0, written = 0;
    bool full = !out;
    // Writes whole characters only: a surrogate pair goes in both halves or not at all.
    auto put = [&](const char16_t* units, std::size_t n) {
        if (!full && written + n < room) {
            for (std::size_t i = 0; i < n; ++i)
                out[written++] = units[i];
        } else {
            full = true;
        }
        total += n;
    };
    if (text) {
        std::size_t left = std::strlen(text);
        while (left > 0) {
            std::size_t n = 1;
            const std::int32_t value = DecodeStrictUtf8(text, left, &n);
            char16_t units[2] = {kReplacement, 0};
            put(units, value < 0 ? 1 : ToUtf16(static_cast<std::uint32_t>(value), units));
            text += n;
            left -= n;
        }
    }
    if (out && room > 0)
        out[written] = 0;
    return total;
}
