#include "KvKernel/base/KvOwnedWideString.h"

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgMemory.h"

#include <cstring>

namespace {

std::size_t UnitCount(const char16_t* text) {
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

} // namespace

KvOwnedWideString::KvOwnedWideString(const KvString& text) {
    const char16_t* units = text.GetText();
    if (units && units[0] != 0)
        Set(units);
}

KvOwnedWideString::~KvOwnedWideString() { FreeMemoryNoThrow(m_text); }

KvOwnedWideString& KvOwnedWideString::operator=(const KvOwnedWideString& other) {
    if (this != &other)
        Set(other.m_text);
    return *this;
}

KvOwnedWideString& KvOwnedWideString::operator=(KvOwnedWideString&& other) noexcept {
    if (this != &other) {
        Attach(other.m_text);
        other.m_text = nullptr;
    }
    return *this;
}

void KvOwnedWideString::Set(const char16_t* text) {
    if (text == m_text)
        return;
    char16_t* copy = nullptr;
    if (text) {
        std::size_t bytes = (UnitCount(text) + 1) * sizeof(char16_t);
        copy = static_cast<char16_t*>(AllocateZeroed(bytes));
        std::memcpy(copy, text, bytes);
    }
    Attach(copy);
}

void KvOwnedWideString::Attach(char16_t* text) noexcept {
    if (text == m_text)
        return;
    FreeMemoryNoThrow(m_text);
    m_text = text;
}

bool operator==(const KvOwnedWideString& a, const KvOwnedWideString& b) {
    if (a.m_text == b.m_text)
        return true;
    if (!a.m_text || !b.m_text)
        return false;
    const char16_t* x = a.m_text;
    const char16_t* y = b.m_text;
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x == *y;
}
