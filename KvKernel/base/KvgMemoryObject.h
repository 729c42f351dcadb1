// Root of the kernel object tree: storage from the zero-filling allocator.
#pragma once

#include "KvKernel/base/KvgMemory.h"

#include <cstddef>
#include <new>

// Every object derived from this class lives in zero-filled storage, so a field its constructor does not set starts
// as 0, null or false. No data and no virtual operations.
class KvgMemoryObject {
public:
    static void* operator new(std::size_t size) { return AllocateZeroed(size); }
    static void* operator new[](std::size_t size) { return AllocateZeroed(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept { FreeMemoryNoThrow(block); }
    static void operator delete[](void* block) noexcept { FreeMemoryNoThrow(block); }
    static void operator delete(void*, void*) noexcept {}
};
