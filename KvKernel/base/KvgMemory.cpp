#include "KvKernel/base/KvgMemory.h"

#include "KvKernel/base/KvgExceptions.h"

#include <cstdlib>

namespace {
std::size_t g_allocationLimit = 0;
}

void* AllocateZeroed(std::size_t size) {
    if (g_allocationLimit != 0 && size > g_allocationLimit)
        throw KvgMallocException();
    void* block = std::calloc(size != 0 ? size : 1, 1);
    if (!block)
        throw KvgMallocException();
    return block;
}

void FreeMemory(void* block) { std::free(block); }

void FreeMemoryNoThrow(void* block) noexcept { std::free(block); }

std::size_t SetAllocationLimit(std::size_t maxBytes) {
    std::size_t previous = g_allocationLimit;
    g_allocationLimit = maxBytes;
    return previous;
}
