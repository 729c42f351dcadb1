/*
 * Checks object lifetime and memory rules: zero-filled allocation, reference counts under handles,
 * single-owner pointers, allocation limits, class ids and owned wide strings. The lifetime tests
 * watch a class whose destructor raises a static counter, and the fixture sets that counter to
 * zero before each test, so expected values count destructions within one test. Raw pointers are
 * kept beside the handles to read counts; they hold no reference, so they may be used only while
 * some holder keeps the object alive.
 */
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A counted object that reports its destruction and leaves its fields to the allocator.
class Probe : public KvMemoryManageableObject {
public:
    static int destroyed;

    Probe() {}
    // Copies value alone. The other fields of a copy are left as the allocator filled them, so
    // tests on copies look only at value.
    Probe(const Probe& other) : KvMemoryManageableObject(other), value(other.value) {}
    ~Probe() override { ++destroyed; }

    int value;
    double unsetDouble;
    void* unsetPointer;
    unsigned char unsetBytes[200];
};
int Probe::destroyed = 0;

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { Probe::destroyed = 0; }
};

TEST_F(ObjectsTest, NewObjectsAreZeroFilledWithCountZero) {
    // Leave a dirty block of the same size on the heap so a non-zeroing allocator would hand it back as it is.
    void* dirty = std::malloc(sizeof(Probe));
    std::memset(dirty, 0xA5, sizeof(Probe));
    std::free(dirty);

    Probe* probe = new Probe;
    // A fresh object belongs to nobody, and no handle takes it here, so the test must delete it
    // itself.
    EXPECT_EQ(probe->GetReferenceCount(), 0u);
    EXPECT_EQ(probe->value, 0);
    EXPECT_EQ(probe->unsetDouble, 0.0);
    EXPECT_EQ(probe->unsetPointer, nullptr);
    EXPECT_EQ(probe->GetAdditionalDataList(), nullptr);
    for (unsigned char byte : probe->unsetBytes)
        ASSERT_EQ(byte, 0);
    delete probe;
}

TEST_F(ObjectsTest, HandlesCountReferencesAndTheLastReleaseDestroys) {
    Probe* probe = new Probe;
    KvHandleT<Probe> first;
    first.Assign(probe);
    EXPECT_EQ(probe->GetReferenceCount(), 1u);

    first.Assign(probe); // the object it already holds: no change
    EXPECT_EQ(probe->GetReferenceCount(), 1u);
    {
        KvHandleT<Probe> second(first);
        // The handles first, second and base make three references. The last two end with the
        // block, which brings the count back to 1.
        KvHandle base = second; // handle of the root class
        EXPECT_EQ(probe->GetReferenceCount(), 3u);
    }
    EXPECT_EQ(probe->GetReferenceCount(), 1u);
    EXPECT_EQ(Probe::destroyed, 0);

    first.Release();
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_TRUE(first.IsNull());
    first.Release(); // a null handle releases nothing
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(ObjectsTest, AssignReleasesTheOldObject) {
    KvHandleT<Probe> handle(new Probe);
    Probe* second = new Probe;
    handle.Assign(second);
    // The handle held the only reference to the first object, so replacing it destroys that object
    // at once.
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(second->GetReferenceCount(), 1u);

    handle.Assign(nullptr);
    EXPECT_EQ(Probe::destroyed, 2);
    EXPECT_TRUE(handle.IsNull());
}

// An object kept alive only by the one a handle drops must survive being assigned to that handle.
class Holder : public KvMemoryManageableObject {
public:
    KvHandleT<Probe> child;
};

TEST_F(ObjectsTest, AssignKeepsAnObjectHeldOnlyByTheOldOne) {
    Holder* holder = new Holder;
    holder->child.Assign(new Probe);
    Probe* child = holder->child.Get();
    KvHandle handle(holder);
    // The new object must gain its reference before the old one loses its own. The child goes from
    // 1 to 2, then back to 1 when the holder dies; in the opposite order it would reach zero and
    // be destroyed before the handle took it.
    handle.Assign(child); // destroys the holder, whose handle held the child
    EXPECT_EQ(Probe::destroyed, 0);
    EXPECT_EQ(child->GetReferenceCount(), 1u);
}

TEST_F(ObjectsTest, NullHandleAccessThrows) {
    KvHandleT<Probe> handle;
    EXPECT_THROW(handle->value = 1, KvStrongAssertFailed);
    EXPECT_THROW((void)*handle, KvStrongAssertFailed);
    KvOwnedPtr<Probe> owned;
    EXPECT_THROW(owned->value = 1, KvStrongAssertFailed);
}

TEST_F(ObjectsTest, OwnedObjectSurvivesOneHandleCopyAndDiesWithItsHolder) {
    Probe* probe = new Probe;
    {
        KvOwnedPtr<Probe> owned(probe);
        EXPECT_EQ(owned.Get(), probe); // nobody held it: taken over as it is
        // Sole ownership is the count one below zero, which wraps to 0xFFFFFFFF in unsigned
        // arithmetic. A handle raises it to 0 and its release lowers it to 0xFFFFFFFF again, so
        // the release does not look like the last one and the owner keeps the object.
        EXPECT_EQ(probe->GetReferenceCount(), 0xFFFFFFFFu);
        {
            KvHandleT<Probe> handle(probe);
            EXPECT_EQ(probe->GetReferenceCount(), 0u);
        }
        EXPECT_EQ(probe->GetReferenceCount(), 0xFFFFFFFFu);
        EXPECT_EQ(Probe::destroyed, 0);
    }
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(ObjectsTest, OwnedPtrCopiesSharedObjectsAndReplacesItsObject) {
    KvHandleT<Probe> shared(new Probe);
    shared->value = 7;
    KvOwnedPtr<Probe> owned;
    // The handle already holds a reference, so the owner cannot take this object over. It gets a
    // copy, and the shared count stays 1.
    owned.Assign(shared.Get());
    ASSERT_NE(owned.Get(), shared.Get());
    EXPECT_EQ(owned->value, 7);
    EXPECT_EQ(owned->GetReferenceCount(), 0xFFFFFFFFu);
    EXPECT_EQ(shared->GetReferenceCount(), 1u);

    // A copy of the holder owns its own copy of the object.
    KvOwnedPtr<Probe> copy(owned);
    ASSERT_NE(copy.Get(), owned.Get());
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->GetReferenceCount(), 0xFFFFFFFFu);

    // Assigning the object already held must neither copy nor destroy it, or the owner would be
    // left with a dangling pointer.
    owned.Assign(owned.Get()); // the object it already holds
    EXPECT_EQ(Probe::destroyed, 0);
    owned.Assign(new Probe); // the old copy goes
    EXPECT_EQ(Probe::destroyed, 1);
    owned.Assign(nullptr);
    // The first copy and its replacement are gone. The objects in shared and copy are still alive
    // and do not count here.
    EXPECT_EQ(Probe::destroyed, 2);
    EXPECT_TRUE(owned.IsNull());
}

TEST_F(ObjectsTest, AllocationFailureThrowsMallocException) {
    {
        // The limit applies to the size of one request: 1024 bytes pass and 1025 throw.
        KvgScopedAllocationLimit limit(1024);
        EXPECT_THROW(AllocateZeroed(1025), KvgMallocException);
        // Eight probes need at least 1600 bytes for their byte arrays alone, so the array form of
        // new meets the limit too.
        EXPECT_THROW(new Probe[8], KvgMallocException);
        KvgArrayOfDouble doubles;
        // 1000 doubles take 8000 bytes. The failed growth must leave the array as it was, with no
        // data and capacity 0.
        EXPECT_THROW(doubles.SetCapacity(1000), KvgMallocException);
        EXPECT_EQ(doubles.GetData(), nullptr);
        EXPECT_EQ(doubles.GetCapacity(), 0u);
        void* fits = AllocateZeroed(1024);
        EXPECT_NE(fits, nullptr);
        FreeMemory(fits);
    }
    // A request for zero bytes still gives a real block, which has to be freed like the others.
    void* empty = AllocateZeroed(0);
    EXPECT_NE(empty, nullptr);
    FreeMemory(empty);
    FreeMemory(nullptr);
    FreeMemoryNoThrow(nullptr);
}

TEST_F(ObjectsTest, ClassIdsAndIsKindOf) {
    struct Case {
        const KvgCountedObjectWithType* object;
        std::uint32_t classId;
        // The arrays have a fixed length, so a row with a single matching id repeats it.
        std::uint32_t isA[2];
        std::uint32_t notA[3];
    };
    KvgObjectWithAdditionalData plain;
    KvMemoryManageableObject manageable;
    KvgAdditionalDataBaseTypes baseTypes(110, true);
    const Case cases[] = {
        {&plain, 0, {0, 0}, {1000040, 12070, 12073}},
        {&manageable, 1000040, {1000040, 1000040}, {0, 12070, 12073}},
        {&baseTypes, 12073, {12073, 12070}, {0, 1000040, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->GetClassId(), c.classId);
        EXPECT_EQ(c.object->GetPRCType(), 0u);
        for (std::uint32_t id : c.isA)
            EXPECT_TRUE(c.object->IsKindOf(id)) << c.classId << " is a " << id;
        for (std::uint32_t id : c.notA)
            EXPECT_FALSE(c.object->IsKindOf(id)) << c.classId << " is no " << id;
    }
}

} // namespace

namespace {

TEST(KvOwnedWideString, OwnsACopyAndComparesNullApartFromEmpty) {
    char16_t source[] = u"name";
    KvOwnedWideString name(source);
    ASSERT_NE(name.Get(), source);
    // Changing the source afterwards shows that the text was copied, not referenced.
    source[0] = u'X';
    EXPECT_EQ(std::u16string(name.Get()), u"name");

    KvOwnedWideString copy(name);
    EXPECT_NE(copy.Get(), name.Get());
    EXPECT_TRUE(copy == name);
    copy.Set(u"other");
    EXPECT_FALSE(copy == name);
    copy = KvOwnedWideString();
    EXPECT_EQ(copy.Get(), nullptr);

    KvOwnedWideString empty(u"");
    KvOwnedWideString none;
    EXPECT_FALSE(empty == none);
    EXPECT_TRUE(none == KvOwnedWideString());
    EXPECT_TRUE(empty == KvOwnedWideString(u""));

    // From a kernel string: null for a null or empty text.
    EXPECT_EQ(KvOwnedWideString(KvString()).Get(), nullptr);
    EXPECT_EQ(KvOwnedWideString(KvString(u"")).Get(), nullptr);
    EXPECT_EQ(std::u16string(KvOwnedWideString(KvString(u"abc")).Get()), u"abc");

    KvString detached(u"taken");
    char16_t* buffer = detached.DetachBuffer();
    // Attach takes over the detached buffer itself, without copying, so the pointer stays the
    // same.
    name.Attach(buffer);
    EXPECT_EQ(name.Get(), buffer);
    // Freeing the old text before copying would read freed memory here, so the same pointer has to
    // be recognised first.
    name.Set(name.Get()); // its own text: kept as it is
    EXPECT_EQ(name.Get(), buffer);
}

} // namespace
