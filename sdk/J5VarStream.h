// Encodings of variants on host streams: compact integers, counted texts, field keys and variant records.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/J5HostTypes.h"

#include <cstdint>
#include <string>

class j5_STREAM;
struct j5_var;

// Chunk ids of the SDK's records.
enum : std::uint16_t {
    J5_CHUNK_OBJECT = 4112,  // a nested host object
    J5_CHUNK_ARRAY = 4113,   // an array of variants
    J5_CHUNK_FIELDS = 4114,  // an object of fields
    J5_CHUNK_ELEMENT = 4115, // one array element
    J5_CHUNK_FIELD = 4116,   // one object field
    J5_CHUNK_NULL = 4117,    // a null container
};

// A value n >= 0 as its one- to six-byte UTF-8 form; a negative value as the byte 0xFF.
void WriteCompactInt(j5_STREAM* stream, std::int32_t value);
// 0xFF and 0xFE read as -1.
std::int32_t ReadCompactInt(j5_STREAM* stream);

// Compact length, then the bytes; a negative length means the text's full length.
void WriteCountedString(j5_STREAM* stream, const char* text, int length);
// The byte 0xFF, then the id as a compact integer.
void WriteIdKey(j5_STREAM* stream, std::int32_t id);
enum class KeyRead { kName, kId, kUnreadable };
// Reads a key: an id key gives *id (kId), or, when id is null, the name "#" and the id; a name key gives the name.
// kUnreadable, with nothing read past the length, when the length is more than the current chunk can hold.
KeyRead ReadKey(j5_STREAM* stream, std::string& name, std::int32_t* id);

// The tag word as a compact integer, then the payload of the type. Throws "j5_var: unknown type during save"
// for types 8, 13 and 18 and above (after the tag word).
void SaveVariant(j5_STREAM* stream, const j5_var& value, j5_CONTEXT context);
// Reads a record into value (cleared first); -4 for a negative tag word, an unknown type or a count the current
// chunk cannot hold (value is then empty), else 1.
J5RESULT LoadVariant(j5_STREAM* stream, j5_var& value, j5_CONTEXT context);
