// The SDK's owned UTF-16 string.
#pragma once

#include "sdk/J5Export.h"

#include <cstdint>

class j5_STREAM;

class J5_EXPORT j5_STRING {
public:
    j5_STRING() = default;
    j5_STRING(const j5_STRING& other);
    ~j5_STRING();
    j5_STRING& operator=(const j5_STRING& other);

    // Frees the text; the string is then empty.
    void Done();

    // Replace the text; a null or empty text empties the string. False only when memory runs out (the old text
    // stays). The narrow form converts from the ANSI code page.
    bool Set(const char16_t* text);
    bool Set(const j5_STRING& other);
    bool Set(const char* text);
    // Append a text; appending nothing succeeds. False only when memory runs out (the old text stays).
    bool Add(const j5_STRING& other);
    bool Add(const char16_t* text);
    bool Add(const char* text);
    // Appends one unit; the unit 0 is refused.
    bool Add(char16_t unit);

    int Length() const;
    // The text, or null when the string is empty.
    const char16_t* GetBuffer() const;
    // The text, or an empty text (never null).
    const char16_t* GetCStr() const;
    // Copies at most size - 1 units and a terminator; answers the units copied.
    int Get(char16_t* out, int size) const;
    // Converts to ANSI with WtoAex (out, size) and answers its result.
    int Get(char* out, int size) const;

    // True for a non-empty text of digits 0-9 only.
    bool IsNumeric() const;
    // Parse a decimal integer or a floating-point number (C "wcstol"/"wcstod" rules, trailing characters ignored).
    // The error flag, when given, is set when the string is empty.
    int ToInt(bool* error = nullptr) const;
    double ToFloat(bool* error = nullptr) const;

    // -1, 0 or 1 by the first differing unit; an empty string sorts before any text.
    int Compare(const j5_STRING& other) const;
    // -1 when this string is empty, 1 for a null text, else as above.
    int Compare(const char16_t* text) const;
    // Case-insensitive, negative, zero or positive; the same rules for empty strings.
    int CompareNoCase(const j5_STRING& other) const;

    // Writes the text as a 16-bit length and its bytes (narrow form, every unit up to 255) or as the negated
    // length and its units (wide form), inside a chunk when chunkId is not 0. An empty string writes a zero length
    // (only without a chunk) and answers 0; a text above 32767 units answers -4 and writes nothing.
    J5RESULT Save(j5_STREAM* stream, std::uint16_t chunkId) const;
    // Reads what Save wrote; -12 when memory runs out.
    J5RESULT Load(j5_STREAM* stream);

private:
    // n = 0 frees the buffer; otherwise n + 1 units and length n. False (nothing changed) on allocation failure.
    bool Resize(int n);
    bool Append(const char16_t* text, int count);

    std::int32_t m_length = 0;
    char16_t* m_buffer = nullptr;
};
