// Which texture coordinate set a session line style asks for, through the texture application it names.
#pragma once

#include <cstdint>

// The UV-coordinates index of the texture application that the session line style names as its material; -1 when
// the style is none (0xFFFF), unknown, names a colour or a material that is no texture application, or when the
// application has no index.
std::int32_t GetStyleTextureCoordinateSet(std::uint16_t style);
