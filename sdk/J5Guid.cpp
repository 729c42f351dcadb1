/*
 * Converts a 16-byte identifier between memory, text and stream. Both text and stream forms depend
 * on field order: FromStr undoes the byte packing of ToStr, and Load reads in the order Save
 * writes.
 */
#include "sdk/J5Guid.h"

#include "sdk/J5Stream.h"
#include "sdk/J5TextConversion.h"

#include <cstdio>
#include <cstring>

// The fields add up to 4 + 2 + 2 + 8 bytes with no padding, so a raw memory comparison sees field
// bytes only.
bool j5_GUID::Compare(const j5_GUID& other) const {
    return std::memcmp(this, &other, sizeof(j5_GUID)) == 0;
}

bool j5_GUID::IsNull() const {
    static const j5_GUID null{};
    return Compare(null);
}

void j5_GUID::SetNull() {
    std::memset(this, 0, sizeof(j5_GUID));
}

char* j5_GUID::ToStr(char* buffer) const {
    // With Data4[0] = 0x12 and Data4[1] = 0x34 this gives 0x3412, printed as "3412"; FromStr
    // splits it back the same way.
    const unsigned fourth = Data4[0] | (Data4[1] << 8);
    std::snprintf(buffer, 39, "{%08X-%04X-%04X-%04X-%02X%02X%02X%02X%02X%02X}", Data1, Data2, Data3, fourth, Data4[2],
                  Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
    return buffer;
}

bool j5_GUID::FromStr(const char* text) {
    SetNull();
    if (!text)
        return false;
    // Starts at zero so that groups the scan does not reach leave their fields zero.
    unsigned long v[10] = {};
    const int read = std::sscanf(text, "{%08lX-%04lX-%04lX-%04lX-%02lX%02lX%02lX%02lX%02lX%02lX}", &v[0], &v[1], &v[2],
                                 &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
    Data1 = static_cast<std::uint32_t>(v[0]);
    Data2 = static_cast<std::uint16_t>(v[1]);
    Data3 = static_cast<std::uint16_t>(v[2]);
    Data4[0] = static_cast<std::uint8_t>(v[3]);
    Data4[1] = static_cast<std::uint8_t>(v[3] >> 8);
    for (int i = 2; i < 8; ++i)
        Data4[i] = static_cast<std::uint8_t>(v[i + 2]);
    return read == 10;
}

bool j5_GUID::FromStr(const char16_t* text) {
    char narrow[64];
    // Preset so that the parser gets an ended text even if the conversion writes nothing.
    narrow[0] = '\0';
    WtoAex(text, narrow, sizeof narrow);
    return FromStr(narrow);
}

J5RESULT j5_GUID::Save(j5_STREAM* stream, std::uint16_t chunkId) const {
    if (chunkId != 0)
        stream->BeginChunk(chunkId);
    stream->WriteU32(Data1);
    stream->WriteU16(Data2);
    stream->WriteU16(Data3);
    stream->WriteBytes(Data4, 8);
    if (chunkId != 0)
        stream->EndChunk();
    return J5_OK;
}

// Enters no chunk itself: when Save was given a chunk id, the caller must open that chunk first.
J5RESULT j5_GUID::Load(j5_STREAM* stream) {
    Data1 = stream->ReadU32();
    Data2 = stream->ReadU16();
    Data3 = stream->ReadU16();
    stream->ReadBytes(Data4, 8);
    return J5_OK;
}
