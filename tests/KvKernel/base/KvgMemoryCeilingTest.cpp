#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(KvgMemoryCeiling, HeldBytesCountAgainstTheCeilingAndReturnedOnesFreeIt) {
    KvgScopedAllocationCeiling ceiling(1 << 20);
    void* a = AllocateZeroed(600 << 10);
    EXPECT_GE(GetAllocationsSinceCeiling(), 600 << 10);
    // 600 KB held: another 600 KB would pass the ceiling.
    EXPECT_THROW(AllocateZeroed(600 << 10), KvgMallocException);
    FreeMemory(a);
    void* b = AllocateZeroed(600 << 10);
    FreeMemory(b);
    EXPECT_THROW(AllocateZeroed(std::size_t(2) << 20), KvgMallocException);
    EXPECT_THROW(AllocateZeroed(SIZE_MAX), KvgMallocException);
}

TEST(KvgMemoryCeiling, AScopeCountsFromItsStartAndPutsTheOuterCeilingBack) {
    void* before = AllocateZeroed(64 << 10);
    {
        KvgScopedAllocationCeiling outer(256 << 10);
        void* inOuter = AllocateZeroed(200 << 10);
        {
            // Blocks held before the inner scope do not count against it.
            KvgScopedAllocationCeiling inner(128 << 10);
            void* inInner = AllocateZeroed(100 << 10);
            FreeMemory(inInner);
        }
        EXPECT_THROW(AllocateZeroed(100 << 10), KvgMallocException);
        FreeMemory(inOuter);
        // A block from before the scope returned: the scope's count goes below zero and frees nothing extra.
        FreeMemory(before);
        EXPECT_LT(GetAllocationsSinceCeiling(), 0);
        EXPECT_THROW(AllocateZeroed(300 << 10), KvgMallocException);
    }
    // No ceiling outside the scopes.
    void* large = AllocateZeroed(8 << 20);
    FreeMemory(large);
}

} // namespace
