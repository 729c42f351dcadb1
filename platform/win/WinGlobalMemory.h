// Windows global memory as the plug-in hands blocks to the host: a block is a heap allocation the host frees with
// free(); locking gives its address, unlocking does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

using HGLOBAL = void*;

constexpr std::uint32_t GMEM_ZEROINIT = 0x40;

// Null when the memory runs out.
HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
