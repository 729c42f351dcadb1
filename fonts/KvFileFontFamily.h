// One font family of a file structure's font list.
#pragma once

#include "KvKernel/base/KvString.h"
#include "fonts/KvFontHandle.h"

#include <cstdint>
#include <vector>

struct KvFileFontFamily {
    KvString name{u""};
    std::uint32_t charset = 0x40000000;
    std::vector<KvFontHandle> fonts;
};
