// The kernel's counted UTF-16 string: copies share one text block until one of them is changed.
#pragma once

#include <cstddef>
#include <cstdint>

class KvString {
public:
    // A null string: no text at all (unlike the empty string, whose text is one NUL).
    KvString();
    KvString(std::nullptr_t);
    // Converts from the system's narrow code page; null gives a null string.
    KvString(const char* text);
    // Copies the text; null gives a null string.
    KvString(const char16_t* text);
    // Copies share the block.
    KvString(const KvString& other);
    KvString& operator=(const KvString& other);
    ~KvString();

    // The text, or null for a null string.
    const char16_t* GetText() const { return m_block->text; }
    bool IsNull() const { return m_block->text == nullptr; }
    // Length in 16-bit units; 0 for a null string.
    int GetLength() const;
    // Number of strings sharing this one's block.
    std::uint32_t GetShareCount() const { return m_block->count; }

    // 0 for the same pointer (two nulls included), 1 when this string is null, -1 when text is null, otherwise
    // the sign of the first differing unit.
    int Compare(const char16_t* text) const;
    // Compare after upper-casing every unit of both texts (towupper).
    int CompareNoCase(const char16_t* text) const;

    // Appends n units of chars; n = 0 changes nothing.
    void Append(std::uint32_t n, const char16_t* chars);
    // Index of the first occurrence of text; -1 when absent or when either text is null or empty.
    int Find(const char16_t* text) const;
    // The first n units: n above the length shares this block; n below 1 gives an empty string.
    KvString Left(int n) const;
    // The last n units: n at or above the length shares this block; n below 0 gives an empty string.
    KvString Right(int n) const;

    // Gives a shared non-null string a block of its own before it is written.
    void MakeUnique();
    // Hands the text to the caller (free with std::free) and leaves the string null; null for a null string.
    char16_t* DetachBuffer();

    // Replaces the string by the decoded text; a null or undecodable text gives a null string.
    void SetFromUtf8(const char* text);
    // A new UTF-8 text (free with std::free), each unit encoded on its own; null for a null string or no memory.
    char* ToUtf8() const;
    // Writes the UTF-8 form into buffer (size bytes, NUL included; three per unit plus one always suffice) and
    // answers the bytes before the NUL; a null string writes an empty text.
    std::size_t ToUtf8Buffer(char* buffer, std::size_t size) const;

private:
    struct Block {
        char16_t* text; // heap text ending in NUL, or null
        std::uint32_t count;
    };

    explicit KvString(Block* block) : m_block(block) {}
    // A new string owning text (heap, or null) in a block of its own.
    static KvString Adopt(char16_t* text);
    void Release();
    void FreeData();

    Block* m_block;
};
