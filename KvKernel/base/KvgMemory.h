// The kernel's zero-filling allocator and its release functions.
#pragma once

#include <cstddef>

// Takes size bytes from the C heap, all of them zero; throws KvgMallocException when the heap gives nothing.
// A size of 0 still answers a distinct block.
void* AllocateZeroed(std::size_t size);

// Returns a block of AllocateZeroed to the heap; a null pointer is ignored.
void FreeMemory(void* block);

// The same, for deleting destructors: raises nothing.
void FreeMemoryNoThrow(void* block) noexcept;

// The largest single request AllocateZeroed serves; larger ones fail as if the heap were empty. 0 (the default)
// means no limit. Answers the previous limit. Lets tests reach the allocation failure paths.
std::size_t SetAllocationLimit(std::size_t maxBytes);

// Sets an allocation limit for the lifetime of the object and puts the previous one back at its end.
class KvgScopedAllocationLimit {
public:
    explicit KvgScopedAllocationLimit(std::size_t maxBytes) : m_previous(SetAllocationLimit(maxBytes)) {}
    ~KvgScopedAllocationLimit() { SetAllocationLimit(m_previous); }
    KvgScopedAllocationLimit(const KvgScopedAllocationLimit&) = delete;
    KvgScopedAllocationLimit& operator=(const KvgScopedAllocationLimit&) = delete;

private:
    std::size_t m_previous;
};
