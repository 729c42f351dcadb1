#include "KvKernel/base/KvImportBudget.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Kernel blocks and host-mesh bytes fill one ceiling; what was given back frees it again.
TEST(KvImportBudget, KernelBlocksAndHostMeshesShareTheCeiling) {
    KvImportBudget budget(1 << 20);
    KvScopedImportBudget installed(budget);
    EXPECT_EQ(GetImportBudget(), &budget);
    budget.AddHostBytes(600 << 10);
    EXPECT_THROW(AllocateZeroed(600 << 10), KvgMallocException) << "the host's bytes count for the kernel";
    void* block = AllocateZeroed(300 << 10);
    EXPECT_GE(budget.GetKernelBytes(), 300 << 10);
    EXPECT_GE(budget.GetHeldBytes(), 900u << 10);
    EXPECT_FALSE(budget.TakeHostBytes(200 << 10)) << "the kernel's bytes count for the host";
    EXPECT_EQ(budget.GetHostBytes(), 600u << 10) << "a refused take counts nothing";
    FreeMemory(block);
    EXPECT_TRUE(budget.TakeHostBytes(200 << 10));
    budget.ReturnHostBytes(800 << 10);
    EXPECT_EQ(budget.GetHostBytes(), 0u);
    void* again = AllocateZeroed(900 << 10);
    FreeMemory(again);
}

// Work that can be left out keeps an eighth of the ceiling back for the scene build, and the bytes expected of
// later work; the kernel's own requests may use all of it.
TEST(KvImportBudget, OptionalWorkKeepsTheReserveAndTheExpectedBytes) {
    KvImportBudget budget(8 << 20);
    KvScopedImportBudget installed(budget);
    EXPECT_EQ(budget.GetSceneReserve(), 1u << 20);
    EXPECT_TRUE(budget.FitsOptionalWork(6 << 20));
    EXPECT_FALSE(budget.FitsOptionalWork((7 << 20) + 1)) << "the reserve is kept back";
    EXPECT_TRUE(budget.Fits((7 << 20) + 1));
    EXPECT_TRUE(ImportBudgetFitsOptionalWork(6 << 20));
    budget.ExpectHostBytes(2 << 20);
    EXPECT_FALSE(budget.FitsOptionalWork(6 << 20)) << "the expected copies are kept back too";
    EXPECT_TRUE(budget.Fits(6 << 20));
    budget.MeetExpectedHostBytes(5 << 20);
    EXPECT_EQ(budget.GetExpectedHostBytes(), 0u);
    EXPECT_FALSE(budget.FitsOptionalWork(UINT64_MAX));
    EXPECT_FALSE(budget.Fits(UINT64_MAX));
}

// A budget belongs to the thread that installed it: another thread's blocks neither count nor are refused; at the
// end of its scope the outer budget is back, and without any the work is never refused.
TEST(KvImportBudget, TheBudgetIsTheInstallingThreadsAlone) {
    EXPECT_EQ(GetImportBudget(), nullptr);
    EXPECT_TRUE(ImportBudgetFitsOptionalWork(UINT64_MAX));
    KvImportBudget outer(256 << 10);
    KvScopedImportBudget installedOuter(outer);
    bool otherThreadRefused = true;
    std::thread other([&] {
        otherThreadRefused = GetImportBudget() != nullptr;
        void* large = AllocateZeroed(4 << 20);
        FreeMemory(large);
    });
    other.join();
    EXPECT_FALSE(otherThreadRefused);
    EXPECT_LT(outer.GetKernelBytes(), 4 << 20);
    {
        KvImportBudget inner(0);
        KvScopedImportBudget installedInner(inner);
        EXPECT_EQ(GetImportBudget(), &inner);
        void* large = AllocateZeroed(1 << 20);
        FreeMemory(large);
    }
    EXPECT_EQ(GetImportBudget(), &outer);
    EXPECT_THROW(AllocateZeroed(1 << 20), KvgMallocException);
}

} // namespace
