#include "platform/win/WinGlobalMemory.h"

#include <cstdlib>

HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t bytes) {
    return (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
}

void* GlobalLock(HGLOBAL block) {
    return block;
}

bool GlobalUnlock(HGLOBAL) {
    return true;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    std::free(block);
    return nullptr;
}
