// A font of the vector-font manager: family, style and size indices into the current import's font table.
#pragma once

#include <cstdint>

// Copied by value; valid only during the import that made it.
struct KvFontHandle {
    std::int32_t family = -1;
    std::int32_t style = -1;
    std::int32_t size = -1;
    // The low byte is the flag byte: 0x01 set at construction, 0x02 bold, 0x04 italic, 0x08 to 0x20 requested
    // attributes, 0x40 substituted family.
    std::uint32_t flags = 1;

    void AddStyleFlags(std::uint8_t b) { flags |= b; }
    void SetStyleFlags(std::uint8_t b) { flags = (flags & ~0xFFu) | b; }
};
