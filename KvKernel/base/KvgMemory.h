// The kernel's zero-filling allocator and its release functions.
#pragma once

#include "KvKernel/base/KvImportBudget.h"

#include <cstddef>
#include <cstdint>

// Takes size bytes from the C heap, all of them zero; throws KvgMallocException when the heap gives nothing.
// A size of 0 still answers a distinct block.
void* AllocateZeroed(std::size_t size);

// Moves a block of AllocateZeroed to size bytes: the first kept bytes stay, every later one is zero. The heap may
// extend the block where it lies instead of copying it, so that growing a large block does not hold two copies.
// Fails as AllocateZeroed does, leaving the block as it was; a null block is a fresh allocation.
void* ReallocateZeroed(void* block, std::size_t kept, std::size_t size);

// The same move without the zero fill: bytes past kept hold anything, for a caller that writes all of them before
// they are read (a large block freshly taken from the system is zero anyway; the fill would only touch its pages).
void* Reallocate(void* block, std::size_t size);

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

// Makes the allocation after the next count ones fail once, as if the heap were empty; a negative count (the
// default) turns this off. Answers the previous setting. Lets tests fail each allocation site of a work in turn.
std::int64_t SetAllocationFailureAfter(std::int64_t count);

// Sets a failure count for the lifetime of the object and puts the previous one back at its end.
class KvgScopedAllocationFailure {
public:
    explicit KvgScopedAllocationFailure(std::int64_t count) : m_previous(SetAllocationFailureAfter(count)) {}
    ~KvgScopedAllocationFailure() { SetAllocationFailureAfter(m_previous); }
    KvgScopedAllocationFailure(const KvgScopedAllocationFailure&) = delete;
    KvgScopedAllocationFailure& operator=(const KvgScopedAllocationFailure&) = delete;

private:
    std::int64_t m_previous;
};

// A ceiling on the kernel memory held from now on, for the lifetime of the object: a budget of its own installed
// for the thread (the outer one put back at its end). A request beyond it fails as if the heap were empty. 0 means
// no ceiling.
class KvgScopedAllocationCeiling {
public:
    explicit KvgScopedAllocationCeiling(std::uint64_t maxBytes) : m_budget(maxBytes), m_installed(m_budget) {}
    KvgScopedAllocationCeiling(const KvgScopedAllocationCeiling&) = delete;
    KvgScopedAllocationCeiling& operator=(const KvgScopedAllocationCeiling&) = delete;

private:
    KvImportBudget m_budget;
    KvScopedImportBudget m_installed;
};

// Kernel bytes held since the thread's budget was installed (may be negative when older blocks were returned);
// without a budget, all the thread holds.
std::int64_t GetAllocationsSinceCeiling();

// Kernel bytes the calling thread holds: taken through AllocateZeroed, as the heap sizes the blocks, less those
// returned.
std::int64_t GetThreadKernelBytes();
