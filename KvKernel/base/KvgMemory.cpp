/*
 * Wraps the C heap so that a request passes one gate, CheckRequest, before memory is taken, and a
 * refusal or an empty heap both surface as KvgMallocException. The thread's balance is kept in
 * usable block sizes, added after a successful call and subtracted before the free. The limit and
 * the countdown are shared by the whole process, while the balance belongs to one thread.
 */
#include "KvKernel/base/KvgMemory.h"

#include "KvKernel/base/KvgExceptions.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {
std::size_t g_allocationLimit = 0;
// Bytes of the blocks the thread holds, as the heap sizes them.
thread_local std::int64_t t_heldBytes = 0;
// Allocations left before the one that fails; negative when none is to fail.
std::int64_t g_failureCountdown = -1;

void Release(void* block) noexcept {
    if (!block)
        return;
    t_heldBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
    std::free(block);
}

// The failure countdown, the size limit and the ceiling, as one request of size bytes meets them.
void CheckRequest(std::size_t size) {
    // The countdown drops with each request until it passes zero: a count of 2 lets two requests
    // through, fails the third and rests at -1, which turns it off.
    if (g_failureCountdown >= 0 && g_failureCountdown-- == 0)
        throw KvgMallocException();
    if (g_allocationLimit != 0 && size > g_allocationLimit)
        throw KvgMallocException();
    if (const KvImportBudget* budget = GetImportBudget(); budget && !budget->Fits(size))
        throw KvgMallocException();
}
} // namespace

void* AllocateZeroed(std::size_t size) {
    CheckRequest(size);
    void* block = std::calloc(size != 0 ? size : 1, 1);
    if (!block)
        throw KvgMallocException();
    t_heldBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    return block;
}

void* Reallocate(void* block, std::size_t size) {
    CheckRequest(size);
    // The old size must be read before realloc, which may give the block back.
    const std::size_t before = block ? malloc_usable_size(block) : 0;
    void* moved = std::realloc(block, size != 0 ? size : 1);
    if (!moved)
        throw KvgMallocException();
    // Only the difference is booked, and only after success, since a failed realloc leaves the old
    // block alive and still counted.
    t_heldBytes += static_cast<std::int64_t>(malloc_usable_size(moved)) - static_cast<std::int64_t>(before);
    return moved;
}

void* ReallocateZeroed(void* block, std::size_t kept, std::size_t size) {
    if (!block)
        return AllocateZeroed(size);
    void* moved = Reallocate(block, size);
    if (kept < size)
        std::memset(static_cast<char*>(moved) + kept, 0, size - kept);
    return moved;
}

void FreeMemory(void* block) {
    Release(block);
}

void FreeMemoryNoThrow(void* block) noexcept {
    Release(block);
}

std::int64_t GetAllocationsSinceCeiling() {
    const KvImportBudget* budget = GetImportBudget();
    return budget ? budget->GetKernelBytes() : t_heldBytes;
}

std::int64_t GetThreadKernelBytes() {
    return t_heldBytes;
}

std::size_t SetAllocationLimit(std::size_t maxBytes) {
    std::size_t previous = g_allocationLimit;
    g_allocationLimit = maxBytes;
    return previous;
}

std::int64_t SetAllocationFailureAfter(std::int64_t count) {
    const std::int64_t previous = g_failureCountdown;
    // Any negative count becomes -1, the value the countdown itself ends on.
    g_failureCountdown = count < 0 ? -1 : count;
    return previous;
}
