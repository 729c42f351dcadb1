// The RFC 2279 UTF-8 forms of one value (up to 31 bits, one to six bytes) that SDK keys and compact integers use.
#pragma once

#include <cstdint>

// Writes the sequence of value (0 to 0x7FFFFFFF) into out (room for 6 bytes) and answers its length.
int EncodeUtf8Char(std::uint32_t value, std::uint8_t* out);

// The number of bytes that follow a lead byte (0 to 5), or -1 for 0xFE and 0xFF, which start no sequence.
int Utf8FollowerCount(std::uint8_t lead);

// The lead byte's payload bits.
std::uint32_t Utf8LeadPayload(std::uint8_t lead);

// Decodes the sequence at text, stopping at a NUL; *next is set past what was read. Continuation bytes give their
// low six bits whatever their top bits; 0xFE and 0xFF give their own value.
std::uint32_t DecodeUtf8Char(const char* text, const char** next);
