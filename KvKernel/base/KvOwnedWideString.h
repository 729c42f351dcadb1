// A wide text owned by its holder as a plain NUL-terminated buffer (entity names).
#pragma once

class KvString;

// Null allowed. Setting, copying and assigning store a fresh copy (the old buffer freed first); the destructor frees
// the buffer. Buffers come from the C heap (AllocateZeroed), so Attach accepts any buffer std::free can release.
class KvOwnedWideString {
public:
    KvOwnedWideString() noexcept = default;
    explicit KvOwnedWideString(const char16_t* text) { Set(text); }
    // Null when the string's text is null or empty.
    explicit KvOwnedWideString(const KvString& text);
    KvOwnedWideString(const KvOwnedWideString& other) { Set(other.m_text); }
    KvOwnedWideString(KvOwnedWideString&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
    ~KvOwnedWideString();

    KvOwnedWideString& operator=(const KvOwnedWideString& other);
    KvOwnedWideString& operator=(KvOwnedWideString&& other) noexcept;

    // The buffer itself; null when there is none.
    const char16_t* Get() const { return m_text; }
    // Frees the old buffer and stores a copy of the text (none for null).
    void Set(const char16_t* text);
    // Frees the old buffer and takes the given one over without copying.
    void Attach(char16_t* text) noexcept;

    // Equal when both are null, or both hold the same units; null differs from every text, even an empty one.
    friend bool operator==(const KvOwnedWideString& a, const KvOwnedWideString& b);
    friend bool operator!=(const KvOwnedWideString& a, const KvOwnedWideString& b) { return !(a == b); }

private:
    char16_t* m_text = nullptr;
};
