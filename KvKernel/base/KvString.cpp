#include "KvKernel/base/KvString.h"

#include "KvKernel/base/KvUtf8.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <new>

namespace {

std::size_t TextLength(const char16_t* text) {
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Texts live on the C heap so that DetachBuffer, ToUtf8 and the codec hand out buffers freed the same way.
char16_t* AllocateText(std::size_t units) {
    void* p = std::malloc((units + 1) * sizeof(char16_t));
    if (!p)
        throw std::bad_alloc();
    return static_cast<char16_t*>(p);
}

char16_t* CopyText(const char16_t* text, std::size_t n) {
    char16_t* copy = AllocateText(n);
    std::memcpy(copy, text, n * sizeof(char16_t));
    copy[n] = 0;
    return copy;
}

char16_t UpperUnit(char16_t unit) {
    const std::wint_t upper = std::towupper(unit);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

template <typename Fold> int CompareTexts(const char16_t* own, const char16_t* text, Fold fold) {
    if (own == text)
        return 0;
    if (!own)
        return 1;
    if (!text)
        return -1;
    for (;; ++own, ++text) {
        const char16_t a = fold(*own), b = fold(*text);
        if (a != b)
            return a < b ? -1 : 1;
        if (!a)
            return 0;
    }
}

} // namespace

KvString::KvString() : m_block(new Block{nullptr, 1}) {}

KvString::KvString(std::nullptr_t) : KvString() {}

KvString::KvString(const char* text) : KvString() {
    if (!text)
        return;
    // The length is asked first, then the text converted into a buffer of that length plus one.
    const std::size_t n = ConvertAnsiToWide(text, nullptr, 0);
    char16_t* wide = AllocateText(n);
    ConvertAnsiToWide(text, wide, n + 1);
    m_block->text = wide;
}

KvString::KvString(const char16_t* text) : KvString() {
    if (text)
        m_block->text = CopyText(text, TextLength(text));
}

KvString::KvString(const KvString& other) : m_block(other.m_block) {
    ++m_block->count;
}

KvString& KvString::operator=(const KvString& other) {
    ++other.m_block->count; // first, so that assigning a string to itself keeps its block
    Release();
    m_block = other.m_block;
    return *this;
}

KvString::~KvString() {
    Release();
}

void KvString::Release() {
    if (--m_block->count == 0)
        FreeData();
}

void KvString::FreeData() {
    std::free(m_block->text);
    delete m_block;
    m_block = nullptr;
}

KvString KvString::Adopt(char16_t* text) {
    Block* block = nullptr;
    try {
        block = new Block{text, 1};
    } catch (...) {
        std::free(text);
        throw;
    }
    return KvString(block);
}

int KvString::GetLength() const {
    return IsNull() ? 0 : static_cast<int>(TextLength(m_block->text));
}

int KvString::Compare(const char16_t* text) const {
    return CompareTexts(m_block->text, text, [](char16_t c) { return c; });
}

int KvString::CompareNoCase(const char16_t* text) const {
    return CompareTexts(m_block->text, text, UpperUnit);
}

void KvString::Append(std::uint32_t n, const char16_t* chars) {
    if (n == 0)
        return;
    const std::size_t old = static_cast<std::size_t>(GetLength());
    char16_t* text = AllocateText(old + n);
    if (old)
        std::memcpy(text, m_block->text, old * sizeof(char16_t));
    std::memcpy(text + old, chars, n * sizeof(char16_t));
    text[old + n] = 0;
    *this = Adopt(text);
}

int KvString::Find(const char16_t* text) const {
    const int length = GetLength();
    if (length == 0 || !text || !*text)
        return -1;
    const std::size_t n = TextLength(text);
    for (std::size_t i = 0; i + n <= static_cast<std::size_t>(length); ++i)
        if (std::memcmp(m_block->text + i, text, n * sizeof(char16_t)) == 0)
            return static_cast<int>(i);
    return -1;
}

KvString KvString::Left(int n) const {
    const int length = GetLength();
    if (n > length)
        return *this;
    if (n >= 1)
        return Adopt(CopyText(m_block->text, static_cast<std::size_t>(n)));
    return KvString(u"");
}

KvString KvString::Right(int n) const {
    const int length = GetLength();
    if (n < 0)
        return KvString(u"");
    if (n >= length)
        return *this;
    return Adopt(CopyText(m_block->text + (length - n), static_cast<std::size_t>(n)));
}

void KvString::MakeUnique() {
    if (IsNull() || m_block->count == 1)
        return;
    *this = Adopt(CopyText(m_block->text, TextLength(m_block->text)));
}

char16_t* KvString::DetachBuffer() {
    if (IsNull())
        return nullptr;
    MakeUnique();
    char16_t* text = m_block->text;
    m_block->text = nullptr;
    return text;
}

void KvString::SetFromUtf8(const char* text) {
    *this = Adopt(ConvertUtf8ToWide(text));
}

char* KvString::ToUtf8() const {
    return ConvertWideToUtf8(m_block->text);
}

std::size_t KvString::ToUtf8Buffer(char* buffer, std::size_t size) const {
    return ConvertWideToUtf8Buffer(m_block->text, buffer, size);
}
