// The kernel's UTF-8 codec (sequences of up to six bytes, UTF-16 encoded unit by unit) and the narrow-text decoder.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes value as 1 to 6 bytes (1 up to 0x7F, 2 up to 0x7FF, 3 up to 0xFFFF, 4 up to 0x1FFFFF, 5 up to 0x3FFFFFF,
// else 6; bits above the 31st are dropped). Answers 0, or 2 when room is too small (nothing written). Either way
// *next (when next is not null) is buffer plus the length of the sequence.
int EncodeUtf8CodePoint(std::uint32_t value, char* buffer, std::size_t room, char** next);

// Reads the sequence at text (length bytes available) and answers its code point, with *next after it; or
// -1 at the end of the input or when the sequence is cut off, -2 when the first byte cannot start a sequence
// (a continuation byte 10xxxxxx, or 0xFE / 0xFF), -3 when a following byte is not a continuation byte.
// On failure *next is text. next may be null.
std::int32_t DecodeUtf8CodePoint(const char* text, std::size_t length, const char** next);

// Decodes a NUL-terminated UTF-8 text into a new UTF-16 text (free with std::free). Code points above 0xFFFF become
// surrogate pairs. Null for a null text, a decoding error, a code point above 0x10FFFF or an exhausted heap.
char16_t* ConvertUtf8ToWide(const char* text);

// Encodes every 16-bit unit on its own (a surrogate pair becomes two three-byte sequences) into a new NUL-terminated
// text (free with std::free). Null for a null text or an exhausted heap.
char* ConvertWideToUtf8(const char16_t* text);

// The same encoding into buffer (size bytes, NUL included): whole sequences while they fit, then the NUL. Answers
// the number of bytes before the NUL. Three bytes per unit plus one always suffice. A null text writes an empty text.
std::size_t ConvertWideToUtf8Buffer(const char16_t* text, char* buffer, std::size_t size);

// Converts a text of the system's narrow code page (UTF-8 on this platform) to UTF-16. Every byte that starts no
// valid sequence (overlong forms, encoded surrogates and values above 0x10FFFF included) becomes U+FFFD.
// Answers the number of units of the whole text without the NUL; when out is not null, writes at most room - 1 of
// them and a NUL (room 0 writes nothing). A null text answers 0.
std::size_t ConvertAnsiToWide(const char* text, char16_t* out, std::size_t room);
