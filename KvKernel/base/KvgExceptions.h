// The kernel's two exceptions: a failed assertion or bound check, and a failed allocation.
#pragma once

// Thrown by every index bound check, null-handle check and internal assertion of the kernel.
class KvStrongAssertFailed {};

// Thrown by AllocateZeroed when the heap gives nothing.
class KvgMallocException {};

// Throws KvStrongAssertFailed; never returns.
[[noreturn]] void ThrowStrongAssertFailed();

// Checks a condition the kernel relies on.
#define KV_STRONG_ASSERT(cond)                                                                                         \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ThrowStrongAssertFailed();                                                                                 \
    } while (0)
