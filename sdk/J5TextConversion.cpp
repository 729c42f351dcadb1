#include "sdk/J5TextConversion.h"

#include "platform/win/CodePage.h"
#include "platform/win/WideFormat.h"

#include <cstdarg>
#include <cstdint>
#include <string>

namespace {

// The capacity rule shared by the sized conversions. A text that does not fit leaves the part that does in the
// destination (with the pre-set terminator behind it when n >= 1) and answers 0, as the system converters do.
template <typename Src, typename Dst, typename Convert>
int ConvertSized(const Src* source, Dst* destination, int n, Convert convert) {
    if (!destination)
        return 0;
    std::int64_t available;
    if (n >= 1) {
        destination[n - 1] = 0;
        available = static_cast<std::int64_t>(n) - 1;
    } else {
        available = -static_cast<std::int64_t>(n) - 1;
    }
    if (!source) {
        if (available > 0)
            destination[0] = 0;
        return 0;
    }
    if (available <= 0)
        return 0;
    const int needed = convert(source, -1, nullptr, 0);
    if (needed <= 0)
        return 0;
    if (needed <= available)
        return convert(source, -1, destination, static_cast<int>(available));
    std::basic_string<Dst> whole(static_cast<std::size_t>(needed), Dst(0));
    if (convert(source, -1, whole.data(), needed) == needed)
        whole.copy(destination, static_cast<std::size_t>(available));
    return 0;
}

} // namespace

void AtoW(const char* source, char16_t* destination) {
    AtoWex(source, destination, 260);
}

int AtoWex(const char* source, char16_t* destination, int n) {
    return ConvertSized(source, destination, n, ConvertAnsiToUtf16);
}

void WtoA(const char16_t* source, char* destination) {
    WtoAex(source, destination, 260);
}

int WtoAex(const char16_t* source, char* destination, int n) {
    return ConvertSized(source, destination, n, ConvertUtf16ToAnsi);
}

int QueryAtoWBufSize(const char* source) {
    return source ? ConvertAnsiToUtf16(source, -1, nullptr, 0) : 0;
}

int QueryWtoABufSize(const char16_t* source) {
    return source ? ConvertUtf16ToAnsi(source, -1, nullptr, 0) : 0;
}

int UTF8toWideString(const char* source, char16_t* destination, int n) {
    if (!destination)
        return source ? ConvertUtf8ToUtf16(source, -1, nullptr, 0) : 0;
    return ConvertSized(source, destination, n, ConvertUtf8ToUtf16);
}

int WidetoUTF8String(const char16_t* source, char* destination, int n) {
    if (!destination)
        return source ? ConvertUtf16ToUtf8(source, -1, nullptr, 0) : 0;
    return ConvertSized(source, destination, n, ConvertUtf16ToUtf8);
}

int j5sprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = WideFormatV(buffer, count, format, args);
    va_end(args);
    return written;
}
