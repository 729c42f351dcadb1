// The SDK's 16-byte identifier with its text and stream forms.
#pragma once

#include "sdk/J5Export.h"

#include <cstdint>

class j5_STREAM;

struct J5_EXPORT j5_GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    // True when all 16 bytes are equal.
    bool Compare(const j5_GUID& other) const;
    bool IsNull() const;
    void SetNull();

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters and a terminator); the fourth group is the 16-bit
    // value whose low byte is Data4[0], so it prints Data4[1] first.
    char* ToStr(char* buffer) const;
    // Reads the form ToStr writes; false when not all ten values are found (the GUID is then partly set).
    bool FromStr(const char* text);
    bool FromStr(const char16_t* text);

    // Data1, Data2, Data3, Data4, inside a chunk when chunkId is not 0.
    J5RESULT Save(j5_STREAM* stream, std::uint16_t chunkId) const;
    J5RESULT Load(j5_STREAM* stream);
};
