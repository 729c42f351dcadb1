#include "KvKernel/step30/KvStyleTextureLayer.h"

// The session's line-style and material tables are not part of the kernel yet: no style names a texture
// application until they are.
std::int32_t GetStyleTextureCoordinateSet(std::uint16_t) {
    return -1;
}
