/*
 * Checks the growable array family: how capacity grows, where it is refused, what happens to
 * elements beyond the count, and who owns the storage. Typed tests run the common rules over all
 * element types, with a helper that makes and compares values per type. Further tests cover the
 * operations one by one, then reference counts for handles and strings. Scoped allocation limits
 * and failures force the error paths, and the type of the exception tells whether the array's own
 * check or the allocator refused.
 */
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrayOfString.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A reference-counted object for handle arrays. The typed tests destroy instances too, so the
// counter means something only after the reset in HandleArrayTest.
class Counted : public KvMemoryManageableObject {
public:
    static int destroyed;
    explicit Counted(int v = 0) : value(v) {}
    ~Counted() override { ++destroyed; }
    int value;
};
int Counted::destroyed = 0;

// A distinct value per index for every member of the family.
template <class Array> struct Values {
    using T = typename Array::ElementType;
    // A byte wraps, for example index 85 gives 256 and is stored as 0, but the factor 3 is odd, so
    // any 256 consecutive indices still give distinct bytes.
    T Make(int i) { return static_cast<T>(i * 3 + 1); }
    bool Same(const T& a, const T& b) { return a == b; }
};
template <> struct Values<KvgArrayOfVector3d> {
    // Each member gets a different multiple of the index, so swapped or shifted members are
    // noticed. Halves are exact in binary, which allows comparing with ==.
    KvgVector3d Make(int i) { return {double(i), -double(i), 0.5 * i}; }
    bool Same(const KvgVector3d& a, const KvgVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};
template <> struct Values<KvgArrayOfVector2d> {
    KvgVector2d Make(int i) { return {double(i), 0.25 * i}; }
    bool Same(const KvgVector2d& a, const KvgVector2d& b) { return a == b; }
};
template <> struct Values<KvgArrayOfString> {
    KvString Make(int i) { return KvString(std::to_string(i).c_str()); }
    // Make builds a new string on each call, so the comparison goes by text and not by the address
    // of the text.
    bool Same(const KvString& a, const KvString& b) { return a.Compare(b.GetText()) == 0; }
};
template <> struct Values<KvgArrayOfPointer> {
    // The addresses serve as values, so one Values object must be used for both making and
    // comparing. An index must stay below 200.
    int cells[200];
    void* Make(int i) { return &cells[i]; }
    bool Same(void* a, void* b) { return a == b; }
};
template <> struct Values<KvgArrayOfHandle> {
    // Equal handles must name the same object, so the objects are kept here and an index always
    // yields the same one. Asking for index 6 first creates objects 0 to 6.
    std::vector<KvHandle> keep;
    KvHandle Make(int i) {
        while (int(keep.size()) <= i)
            keep.emplace_back(new Counted(int(keep.size())));
        return keep[i];
    }
    bool Same(const KvHandle& a, const KvHandle& b) { return a == b; }
};

template <class Array> class ArrayFamilyTest : public ::testing::Test {};
using Family =
    ::testing::Types<KvgArrayOfByte, KvgArrayOfUShort, KvgArrayOfUInt, KvgArrayOfInt, KvgArrayOfFloat, KvgArrayOfDouble,
                     KvgArrayOfVector2d, KvgArrayOfVector3d, KvgArrayOfPointer, KvgArrayOfHandle, KvgArrayOfString>;
TYPED_TEST_SUITE(ArrayFamilyTest, Family);

// Up to 50 the capacity goes to the next multiple of five. Beyond that it gains a tenth, rounded
// down: 60 becomes 66, 72 becomes 79 and 94 becomes 103.
TYPED_TEST(ArrayFamilyTest, AppendGrowsByFiveUpToFiftyThenByATenth) {
    // Capacity after appending element n (1-based), listed where it changes.
    const std::vector<std::pair<int, std::uint32_t>> steps = {
        {1, 5},   {6, 10},  {11, 15}, {16, 20}, {21, 25}, {26, 30}, {31, 35}, {36, 40}, {41, 45},
        {46, 50}, {51, 55}, {56, 60}, {61, 66}, {67, 72}, {73, 79}, {80, 86}, {87, 94}, {95, 103}};
    Values<TypeParam> values;
    TypeParam array;
    // A new array owns no storage until something needs it.
    EXPECT_EQ(array.GetData(), nullptr);
    std::size_t step = 0;
    std::uint32_t expected = 0;
    for (int n = 1; n <= 100; ++n) {
        // Between the listed elements the expected capacity stays as it is, so growing too early
        // fails just like growing too late.
        if (step < steps.size() && steps[step].first == n)
            expected = steps[step++].second;
        ASSERT_EQ(array.Append(values.Make(n - 1)), n - 1);
        ASSERT_EQ(array.GetCount(), std::uint32_t(n));
        ASSERT_EQ(array.GetCapacity(), expected) << "after element " << n;
    }
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(values.Same(array[i], values.Make(i))) << i;
    // The check goes by the count and not by the capacity: slot 100 lies within the 103 allocated
    // ones and is still refused.
    EXPECT_THROW(array[100], KvStrongAssertFailed);
    EXPECT_THROW(array[-1], KvStrongAssertFailed);
}

TYPED_TEST(ArrayFamilyTest, CopyKeepsCountAndCapacityAndAssignReusesStorage) {
    Values<TypeParam> values;
    TypeParam source;
    for (int i = 0; i < 7; ++i)
        source.Append(values.Make(i));
    TypeParam copy(source);
    EXPECT_EQ(copy.GetCount(), 7u);
    // Seven appends have grown the source to 10, and the copy takes that capacity over instead of
    // shrinking to 7.
    EXPECT_EQ(copy.GetCapacity(), 10u);
    EXPECT_TRUE(values.Same(copy[6], values.Make(6)));

    // Large enough: the storage stays; too small: replaced by exactly the source count.
    TypeParam big;
    big.SetCapacity(20);
    auto* storage = big.GetData();
    big.Assign(source);
    EXPECT_EQ(big.GetData(), storage);
    EXPECT_EQ(big.GetCount(), 7u);
    EXPECT_EQ(big.GetCapacity(), 20u);
    TypeParam small;
    // One append gives room for 5, too little for 7 elements. Assignment then allocates exactly 7,
    // not the 10 that appending would reach.
    small.Append(values.Make(0));
    small = source;
    EXPECT_EQ(small.GetCapacity(), 7u);
    EXPECT_TRUE(values.Same(small[6], values.Make(6)));

    // Assigning an array to itself must not drop the elements before they are read.
    small.Assign(small);
    EXPECT_EQ(small.GetCount(), 7u);
    small.Assign(TypeParam()); // a source without storage
    EXPECT_EQ(small.GetData(), nullptr);
    EXPECT_EQ(small.GetCapacity(), 0u);
}

// Exact limits of the members: the limit itself reaches the allocator, one more is refused before it.
template <class Array> void ExpectLimit(std::uint32_t limit) {
    // With about a million bytes allowed, a capacity at the limit passes the array's check and
    // fails in the allocator, while one more throws the assertion type. That pins the limit to a
    // single value without allocating gigabytes.
    KvgScopedAllocationLimit noRoom(1 << 20);
    Array array;
    EXPECT_THROW(array.SetCapacity(limit), KvgMallocException);
    EXPECT_THROW(array.SetCapacity(limit + 1), KvStrongAssertFailed);
    EXPECT_THROW(array.Resize(limit + 1), KvStrongAssertFailed);
    EXPECT_THROW(array.Reserve(limit + 1), KvStrongAssertFailed);
    EXPECT_THROW(Array(limit + 1), KvStrongAssertFailed);
    // None of the refused calls may leave a count or capacity behind.
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetCount(), 0u);
}

// Sizes that are no power of two test the rounding of the limit: 35791394 records of 120 bytes
// take 4294967280 bytes, and one more would no longer fit in 32 bits.
struct Record120 {
    unsigned char bytes[120];
};
struct Record248 {
    unsigned char bytes[248];
};

// Each limit is 0xFFFFFFFF divided by the element size, rounded down. A vector of three doubles
// takes 24 bytes, which gives 178956970 or 0xAAAAAAA.
TEST(ArrayLimits, CapacitiesAboveTheLimitThrow) {
    ExpectLimit<KvgArrayOfUInt>(0x3FFFFFFF);
    ExpectLimit<KvgArrayOfInt>(0x3FFFFFFF);
    ExpectLimit<KvgArrayOfFloat>(0x3FFFFFFF);
    ExpectLimit<KvgArrayOfUShort>(0x7FFFFFFF);
    ExpectLimit<KvgArrayOfDouble>(0x1FFFFFFF);
    ExpectLimit<KvgArrayOfVector3d>(0xAAAAAAA);
    ExpectLimit<KvgArrayOfVector2d>(268435455);
    ExpectLimit<KvgArray<Record120>>(35791394);
    ExpectLimit<KvgArray<Record248>>(17318416);
}

TEST(ArrayLimits, GrowthPastTheLimitThrowsAndKeepsTheArray) {
    // The second template argument caps the capacity at 12 elements, so the limit can be reached
    // with real elements.
    KvgArray<std::uint32_t, 12> array;
    for (std::uint32_t i = 0; i < 10; ++i)
        array.Append(i);
    EXPECT_THROW(array.Append(10), KvStrongAssertFailed); // would grow to 15
    EXPECT_THROW(array.InsertAt(0, 10), KvStrongAssertFailed);
    EXPECT_EQ(array.GetCount(), 10u);
    EXPECT_EQ(array.GetCapacity(), 10u);
    EXPECT_EQ(array[9], 9u);
    // Growth is not trimmed to the limit: the append above failed although 12 would have been
    // enough. Asking for exactly 12 makes the last two slots usable.
    array.SetCapacity(12);
    array.Append(10);
    array.Append(11);
    EXPECT_THROW(array.Append(12), KvStrongAssertFailed);
}

TEST(ArrayLimits, UnlimitedArraysRefuseCapacitiesBeyondThirtyTwoBits) {
    KvgScopedAllocationLimit noRoom(1 << 20);
    KvgArrayOfByte bytes;
    // Index 0xFFFFFFFF needs 2^32 elements: refused instead of wrapping to an empty resize.
    EXPECT_THROW(bytes.InsertAt(0xFFFFFFFFu, 1), KvStrongAssertFailed);
    // The largest 32-bit capacity passes the array's own check for bytes, so here the allocator is
    // the one that refuses.
    EXPECT_THROW(bytes.SetCapacity(0xFFFFFFFFu), KvgMallocException);
    KvgArrayOfPointer pointers;
    EXPECT_THROW(pointers.InsertAt(0xFFFFFFFFu, nullptr), KvStrongAssertFailed);
    EXPECT_EQ(pointers.GetCapacity(), 0u);
}

// Resize does not follow the append rule: going from 10 to 13 gives a capacity of 13, not 15.
TEST(KvgArray, ResizeKeepsStorageAndGrowsToExactlyN) {
    KvgArrayOfDouble array;
    for (int i = 0; i < 6; ++i)
        array.Append(i + 0.5);
    array.Resize(2); // lower count, same storage
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetCapacity(), 10u);
    array.Resize(6); // the values past the count come back
    EXPECT_EQ(array[5], 5.5);
    array.Resize(13); // exactly 13, the old elements copied, the new ones zero
    EXPECT_EQ(array.GetCapacity(), 13u);
    EXPECT_EQ(array[4], 4.5);
    EXPECT_EQ(array[12], 0.0);
}

TEST(KvgArray, GrowingKeepsTheCountZeroesTheRestAndAFailureLeavesTheArray) {
    // Small and large blocks (the heap extends large ones where they lie): the elements below the count stay,
    // those past it, also the ones a lowered count hid, are zero.
    for (const std::uint32_t n : {8u, 1u << 20}) {
        // Taken as the baseline because other blocks may already be counted. The tests compare
        // differences and, at the end, a return to this value.
        const std::int64_t held = GetAllocationsSinceCeiling();
        KvgArrayOfUInt array;
        array.Resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            array[int(i)] = i + 1;
        // Hides the upper half without erasing it. For n = 8 the slots 4 to 7 still hold 5 to 8.
        // Growing to 32 must turn them into zeros, unlike a Resize within the capacity, which
        // brings old values back.
        array.Resize(n / 2);
        array.Reserve(4 * n);
        array.Resize(4 * n);
        EXPECT_EQ(array.GetCapacity(), 4 * n);
        EXPECT_EQ(array[int(n / 2 - 1)], n / 2);
        std::uint32_t nonZero = 0;
        // Counts the mismatches and asserts once, since the large round visits millions of
        // elements.
        for (std::uint32_t i = n / 2; i < 4 * n; ++i)
            nonZero += array[int(i)] != 0;
        EXPECT_EQ(nonZero, 0u);
        {
            // The inner scope ends the forced failure before the checks that follow. They show
            // that the old block is still in place with its contents.
            KvgScopedAllocationFailure fail(0);
            EXPECT_THROW(array.Reserve(8 * n), KvgMallocException);
        }
        EXPECT_EQ(array.GetCapacity(), 4 * n);
        EXPECT_EQ(array[0], 1u);
        // 4 * n elements of four bytes are 16 * n bytes. The accounting may include more than the
        // request, so this is a lower bound.
        EXPECT_GE(GetAllocationsSinceCeiling() - held, std::int64_t(16) * n);
        array.Clear(); // the held bytes follow the block through every move
        EXPECT_EQ(GetAllocationsSinceCeiling(), held);
    }
}

TEST(KvgArray, GrowingUnfilledKeepsTheCountAndFailsLikeAFilledGrowth) {
    for (const std::uint32_t n : {8u, 1u << 20}) {
        const std::int64_t held = GetAllocationsSinceCeiling();
        KvgArrayOfUInt array;
        array.ReserveUnfilled(n); // from no storage
        EXPECT_EQ(array.GetCapacity(), n);
        EXPECT_EQ(array.GetCount(), 0u);
        // The test writes all n elements before reading them and later reads no others, so it
        // assumes nothing about what unfilled slots contain.
        array.Resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            array[int(i)] = i + 1;
        array.ReserveUnfilled(n / 2); // never shrinks
        EXPECT_EQ(array.GetCapacity(), n);
        array.ReserveUnfilled(4 * n);
        EXPECT_EQ(array.GetCapacity(), 4 * n);
        EXPECT_EQ(array.GetCount(), n);
        std::uint32_t moved = 0;
        for (std::uint32_t i = 0; i < n; ++i)
            moved += array[int(i)] != i + 1;
        EXPECT_EQ(moved, 0u);
        {
            KvgScopedAllocationFailure fail(0);
            EXPECT_THROW(array.ReserveUnfilled(8 * n), KvgMallocException);
        }
        {
            // The limit equals the 16 * n bytes the array already has, so a request for twice as
            // much must fail, this time by size and not by a forced failure.
            KvgScopedAllocationLimit limit(4 * n * sizeof(std::uint32_t));
            EXPECT_THROW(array.ReserveUnfilled(8 * n), KvgMallocException);
        }
        EXPECT_EQ(array.GetCapacity(), 4 * n);
        EXPECT_EQ(array[int(n - 1)], n);
        EXPECT_GE(GetAllocationsSinceCeiling() - held, std::int64_t(16) * n);
        // One past the limit is refused by the array's own check, as the exception type shows.
        EXPECT_THROW(array.ReserveUnfilled(KvgArrayOfUInt::kCapacityLimit + 1u), KvStrongAssertFailed);
        array.Clear();
        EXPECT_EQ(GetAllocationsSinceCeiling(), held);
    }
}

// A block handed to an array of another element type: grown or shrunk, the other array left empty, the held bytes
// following the one block, and a failure freeing it with nothing left held.
TEST(KvgArray, AdoptedStorageChangesTypeAndAFailureFreesIt) {
    // Three doubles, 24 bytes, against 4 for the elements of the adopting arrays, so the same
    // block has a very different capacity for each.
    struct Wide {
        double a, b, c;
    };
    for (const std::uint32_t n : {8u, 1u << 20}) {
        // The block has 24 * n bytes. The wanted floats take none, n or 12 * n of them, so these
        // rounds shrink it, while the 8 * n indices further down need 32 * n bytes and make it
        // grow.
        for (const std::uint32_t wanted : {0u, n / 4, 3 * n}) {
            const std::int64_t held = GetAllocationsSinceCeiling();
            KvgArray<Wide> wide;
            wide.Resize(n);
            KvgArrayOfFloat floats;
            // Without this block's release the held bytes could not return to the baseline at the
            // end of the round.
            floats.Resize(5); // its own block goes first
            floats.AdoptUnfilledStorage(wide, wanted);
            EXPECT_EQ(floats.GetCapacity(), wanted);
            EXPECT_EQ(floats.GetCount(), 0u);
            EXPECT_EQ(wide.GetData(), nullptr);
            EXPECT_EQ(wide.GetCapacity(), 0u);
            EXPECT_EQ(wide.GetCount(), 0u);
            EXPECT_GE(GetAllocationsSinceCeiling() - held, std::int64_t(sizeof(float)) * wanted);
            floats.Resize(wanted);
            for (std::uint32_t i = 0; i < wanted; ++i)
                floats.GetData()[i] = float(i);
            // Testing for zero first matters, because wanted - 1 would wrap to the largest index.
            // The values stay below 2^24, where a float still holds each integer exactly.
            EXPECT_EQ(wanted == 0 || floats.GetData()[wanted - 1] == float(wanted - 1), true);
            floats.Clear();
            EXPECT_EQ(GetAllocationsSinceCeiling(), held);
        }
        const std::int64_t held = GetAllocationsSinceCeiling();
        KvgArray<Wide> wide;
        wide.Resize(n);
        KvgArrayOfUInt indices;
        {
            KvgScopedAllocationFailure fail(0);
            // Unlike a failed Reserve, a failed adoption keeps nothing: both arrays end up without
            // storage and the bytes are given back. A caller must not count on the source
            // afterwards.
            EXPECT_THROW(indices.AdoptUnfilledStorage(wide, 8 * n), KvgMallocException);
        }
        EXPECT_EQ(indices.GetData(), nullptr);
        EXPECT_EQ(wide.GetData(), nullptr);
        EXPECT_EQ(GetAllocationsSinceCeiling(), held);
        wide.Resize(n);
        // A refusal by the limit also consumes the source, so its block is freed although no
        // allocation was tried.
        EXPECT_THROW(indices.AdoptUnfilledStorage(wide, KvgArrayOfUInt::kCapacityLimit + 1u), KvStrongAssertFailed);
        EXPECT_EQ(wide.GetData(), nullptr);
        EXPECT_EQ(GetAllocationsSinceCeiling(), held);
        KvgArrayOfUInt empty; // no block: a fresh one
        indices.AdoptUnfilledStorage(empty, n);
        EXPECT_EQ(indices.GetCapacity(), n);
    }
}

TEST(KvgArray, SetCapacityCutsTheCountAndZeroFrees) {
    KvgArrayOfUInt array;
    for (std::uint32_t i = 0; i < 8; ++i)
        array.Append(i);
    // Unlike Reserve, this reallocates downwards too: the elements from index 3 on are lost, and
    // raising the capacity again does not bring back the count.
    array.SetCapacity(3);
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.GetCapacity(), 3u);
    EXPECT_EQ(array[2], 2u);
    array.SetCapacity(9);
    EXPECT_EQ(array.GetCount(), 3u);
    array.Reserve(4); // never shrinks
    EXPECT_EQ(array.GetCapacity(), 9u);
    array.SetCapacity(0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(KvgArray, InsertAtShiftsOrExtends) {
    KvgArrayOfUInt array;
    // Index 3 needs four slots and gets exactly four, without rounding up to five.
    array.InsertAt(3, 7); // past the count: zeros in between
    ASSERT_EQ(array.GetCount(), 4u);
    EXPECT_EQ(array.GetCapacity(), 4u);
    EXPECT_EQ(array[0], 0u);
    EXPECT_EQ(array[3], 7u);
    // From a capacity of 4 the append rule goes to 5 and not to 9, since it takes the next
    // multiple of five.
    array.InsertAt(1, 5); // full: grows by the append rule
    EXPECT_EQ(array.GetCapacity(), 5u);
    array.InsertAt(0, 9); // full again
    EXPECT_EQ(array.GetCapacity(), 10u);
    // The steps are 0 0 0 7, then 0 5 0 0 7, then 9 0 5 0 0 7.
    const std::uint32_t expected[] = {9, 0, 5, 0, 0, 7};
    ASSERT_EQ(array.GetCount(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(array[i], expected[i]) << i;
    array.InsertAt(2, array[0]); // a value taken from the array itself
    EXPECT_EQ(array[2], 9u);
    EXPECT_EQ(array[3], 5u);
}

TEST(KvgArray, AppendAllAppendsInOrderAlsoFromItself) {
    KvgArrayOfVector3d points;
    points.Append({1, 2, 3});
    points.Append({4, 5, 6});
    KvgArrayOfVector3d more;
    more.Append({7, 8, 9});
    points.AppendAll(more);
    // The array is source and target at once. The number to copy has to be the three elements
    // present at the start, or the loop would chase its own end, and the sixth element does not
    // fit in the capacity of 5, so the storage grows during the call.
    points.AppendAll(points);
    ASSERT_EQ(points.GetCount(), 6u);
    EXPECT_EQ(points[2].x, 7);
    EXPECT_EQ(points[3].x, 1);
    EXPECT_EQ(points[5].z, 9);
}

TEST(KvgArray, ClearFreesAndResetKeepsStorage) {
    KvgArrayOfFloat array;
    array.Append(1.0f);
    array.Reset();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetCapacity(), 5u);
    EXPECT_NE(array.GetData(), nullptr);
    array.Clear();
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetData(), nullptr);
}

class HandleArrayTest : public ::testing::Test {
protected:
    // Handle tests check absolute numbers of destructions, so what earlier tests added has to go.
    void SetUp() override { Counted::destroyed = 0; }
};

TEST_F(HandleArrayTest, GrowthAndCopiesKeepReferenceCountsExact) {
    std::vector<Counted*> objects;
    {
        KvgArrayOfHandle array;
        for (int i = 0; i < 12; ++i) {
            // The raw pointers hold no reference. They let the test read the counts, and are valid
            // only while an array keeps the objects.
            objects.push_back(new Counted(i));
            array.Append(KvHandle(objects.back()));
        }
        // The array has grown at the sixth and eleventh append. A handle copied without releasing
        // the old slot would show as 2 here, and one released too often would have destroyed its
        // object.
        for (Counted* object : objects)
            ASSERT_EQ(object->GetReferenceCount(), 1u);
        KvgArrayOfHandle copy(array);
        // Growing the copy must move its references and not add any: one from each array makes 2.
        copy.Reserve(40);
        EXPECT_EQ(objects[11]->GetReferenceCount(), 2u);
    }
    EXPECT_EQ(Counted::destroyed, 12);
}

TEST_F(HandleArrayTest, RemoveAtShiftsAndTheVacatedSlotKeepsItsReference) {
    Counted* a = new Counted(1);
    Counted* b = new Counted(2);
    Counted* c = new Counted(3);
    {
        KvgArrayOfHandle array;
        array.Append(KvHandle(a));
        array.Append(KvHandle(b));
        array.Append(KvHandle(c));
        // Shifting assigns b to slot 0 and c to slot 1, which releases a. Slot 2 is not cleared
        // and still refers to c, so an object can outlive its removal from the array.
        array.RemoveAt(0);
        EXPECT_EQ(Counted::destroyed, 1); // a was overwritten
        EXPECT_EQ(array.GetCount(), 2u);
        EXPECT_EQ(array[0].Get(), b);
        EXPECT_EQ(c->GetReferenceCount(), 2u); // moved down, and still in the vacated slot
        array.RemoveAt(1);                     // the last one: only the count drops
        // An index outside the count is ignored here, whereas the index operator throws for it.
        array.RemoveAt(5);
        array.RemoveAt(-1);
        EXPECT_EQ(array.GetCount(), 1u);
        EXPECT_EQ(c->GetReferenceCount(), 2u);
        array.Append(KvHandle(b)); // reuses slot 1, releasing one reference of c
        EXPECT_EQ(c->GetReferenceCount(), 1u);
    }
    EXPECT_EQ(Counted::destroyed, 3);
}

TEST_F(HandleArrayTest, SetCapacityZeroReleasesSlotsPastTheCount) {
    KvgArrayOfHandle array;
    array.Append(KvHandle(new Counted));
    array.Append(KvHandle(new Counted));
    // Lowering the count releases nothing. The objects live on in the hidden slots until the
    // storage itself goes.
    array.Resize(0);
    EXPECT_EQ(Counted::destroyed, 0);
    array.SetCapacity(0);
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST_F(HandleArrayTest, ConstructorFromSourceSharesTheObjects) {
    // A null handle is a legal entry and is copied as null. For the other entry, the source and
    // the array hold one reference each.
    KvHandle source[2] = {KvHandle(new Counted), KvHandle()};
    KvgArrayOfHandle array(2, source);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetCapacity(), 2u);
    EXPECT_EQ(source[0]->GetReferenceCount(), 2u);
    EXPECT_TRUE(array[1].IsNull());
    // The constructor with just a number sets the count as well, so the entries exist at once as
    // null handles.
    KvgArrayOfHandle empty(3);
    EXPECT_EQ(empty.GetCount(), 3u);
    EXPECT_TRUE(empty[2].IsNull());
}

} // namespace

namespace {

TEST(StringArray, AppendSharesTheTextAndGrowthKeepsShareCountsExact) {
    KvString text(u"shared");
    {
        KvgArrayOfString array;
        // Twelve appends grow the storage through 5, 10 and 15 slots. Each move must hand the
        // shares over, so that the twelve slots and the local text make exactly 13.
        for (int i = 0; i < 12; ++i)
            array.Append(text);
        EXPECT_EQ(array.GetCapacity(), 15u);
        EXPECT_EQ(text.GetShareCount(), 13u);
        // The same text address shows that the characters were shared and not copied.
        EXPECT_EQ(array[11].GetText(), text.GetText());
        array.Resize(1); // slots past the count keep their strings until the storage goes
        EXPECT_EQ(text.GetShareCount(), 13u);
    }
    EXPECT_EQ(text.GetShareCount(), 1u);
}

} // namespace
