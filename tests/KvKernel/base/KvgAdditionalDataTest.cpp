/*
 * Checks how an object carries a list of typed, reference-counted records: adding, searching by
 * type id, removing, and copying along with the object. The list exists only while there is
 * something in it, so tests look at the list pointer as well as its contents. Copying an owner
 * clones the records whose copy flag is set and skips the rest. Destructions are counted in one
 * static counter, which the fixture resets before each test.
 */
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A record of another class, counting its destructions.
class Record : public KvgAdditionalData {
public:
    // Shared by all instances, clones included, so a test that copies an owner also counts the
    // clones' destructions.
    static int destroyed;
    Record(std::int32_t typeId, bool copy, int payload) : KvgAdditionalData(typeId, copy), payload(payload) {}
    Record(const Record& other) = default;
    ~Record() override { ++destroyed; }
    // The copy constructor carries the payload over and creates a separate object, so a test can
    // tell a clone from a shared record.
    KvgAdditionalData* Clone() const override { return new Record(*this); }
    int payload;
};
int Record::destroyed = 0;

class Owner : public KvMemoryManageableObject {};

class AdditionalDataTest : public ::testing::Test {
protected:
    void SetUp() override { Record::destroyed = 0; }
};

// The cast is unchecked: the handle must be non-null and must hold a Record, not another kind of
// additional data.
int PayloadOf(const KvgAdditionalDataHandle& record) { return static_cast<Record*>(record.Get())->payload; }

TEST_F(AdditionalDataTest, ListIsMadeOnFirstRecordAndDeletedWhenEmptied) {
    Owner owner;
    // Adding null must not create a list. The lookups and removals that follow run with no list at
    // all, where even an index is answered with null or ignored instead of throwing.
    owner.AddAdditionalData(nullptr);
    EXPECT_EQ(owner.GetAdditionalDataList(), nullptr);
    EXPECT_TRUE(owner.GetAdditionalData(10150).IsNull());
    EXPECT_EQ(owner.FindAdditionalDataIndex(10150), -1);
    EXPECT_TRUE(owner.GetAdditionalDataAt(0).IsNull());
    owner.RemoveAdditionalData(10150);
    owner.RemoveAdditionalDataAt(0);

    Record* record = new Record(10150, true, 1);
    owner.AddAdditionalData(record);
    ASSERT_NE(owner.GetAdditionalDataList(), nullptr);
    // The list holds the one reference, so the raw pointer is valid only until the record is
    // removed below.
    EXPECT_EQ(record->GetReferenceCount(), 1u);
    EXPECT_EQ(owner.GetAdditionalData(10150).Get(), record);
    // Once a list exists, reading outside its count throws, although index 0 gave a null handle
    // while there was no list. Removing outside the count is still ignored.
    EXPECT_THROW(owner.GetAdditionalDataAt(1), KvStrongAssertFailed);
    EXPECT_THROW(owner.GetAdditionalDataAt(-1), KvStrongAssertFailed);
    owner.RemoveAdditionalDataAt(1); // past the count: nothing
    EXPECT_EQ(owner.FindAdditionalDataIndex(10150), 0);

    owner.RemoveAdditionalData(10150);
    EXPECT_EQ(owner.GetAdditionalDataList(), nullptr); // no empty list left behind
    EXPECT_EQ(Record::destroyed, 1);
}

TEST_F(AdditionalDataTest, SearchesTakeTheFirstRecordOfATypeId) {
    Owner owner;
    owner.AddAdditionalData(new Record(11000, true, 1));
    owner.AddAdditionalData(new Record(10403, false, 2));
    owner.AddAdditionalData(new Record(10403, false, 3));
    EXPECT_EQ(PayloadOf(owner.GetAdditionalData(10403)), 2);
    EXPECT_EQ(PayloadOf(FindAdditionalDataByType(owner.GetAdditionalDataList(), 10403)), 2);
    EXPECT_EQ(owner.FindAdditionalDataIndex(10403), 1);
    // Removes one record, not all of that type. From 11000, 10403, 10403 the record with payload 2
    // goes, and the one with payload 3 moves down to index 1.
    owner.RemoveAdditionalData(10403);
    EXPECT_EQ(PayloadOf(owner.GetAdditionalData(10403)), 3);
    EXPECT_EQ(PayloadOf(owner.GetAdditionalDataAt(1)), 3);
    EXPECT_EQ(owner.GetAdditionalDataList()->GetCount(), 2u);
    EXPECT_TRUE(FindAdditionalDataByType(nullptr, 11000).IsNull());
}

TEST_F(AdditionalDataTest, NullEntryMetBySearchThrows) {
    Owner owner;
    KvgArrayOfHandle* list = new KvgArrayOfHandle;
    // The null entry comes first, so each search meets it before the matching record. A search
    // that stopped earlier would not notice it.
    list->Append(KvHandle());
    list->Append(KvHandle(new Record(7, true, 0)));
    owner.SetAdditionalDataList(list, false);
    EXPECT_THROW(owner.GetAdditionalData(7), KvStrongAssertFailed);
    EXPECT_THROW(owner.FindAdditionalDataIndex(7), KvStrongAssertFailed);
    EXPECT_THROW(FindAdditionalDataIntegerTag(&owner, 1), KvStrongAssertFailed);
}

TEST_F(AdditionalDataTest, SetListDeletesTheOldOneUnlessKept) {
    Owner owner;
    owner.AddAdditionalData(new Record(1, true, 0));
    KvgArrayOfHandle* kept = owner.GetAdditionalDataList();
    // With true the old list survives the call, and kept is then the sole way to reach it until it
    // is handed back. With false the owner deletes the list it lets go, except when the new list
    // is the same one, which would otherwise be freed while still in use.
    owner.SetAdditionalDataList(nullptr, true);
    EXPECT_EQ(Record::destroyed, 0);
    owner.SetAdditionalDataList(kept, false);
    owner.SetAdditionalDataList(kept, false); // the same list again stays
    EXPECT_EQ(owner.GetAdditionalDataList(), kept);
    EXPECT_EQ(Record::destroyed, 0);
    owner.SetAdditionalDataList(nullptr, false);
    EXPECT_EQ(Record::destroyed, 1);
}

TEST_F(AdditionalDataTest, CopiesCarryClonesOfFlaggedRecordsOnly) {
    Owner* owner = new Owner;
    // Takes ownership of the heap object, so the owner and its list are released at the end of the
    // test.
    KvHandle keep(owner);
    // Flagged and unflagged records alternate, with unflagged ones first and last, so the copy
    // must filter and not just take a leading or trailing part.
    owner->AddAdditionalData(new Record(10403, false, 1));
    owner->AddAdditionalData(new Record(11000, true, 2));
    KvgAdditionalDataBaseTypes* tag = new KvgAdditionalDataBaseTypes(110, true, true);
    tag->GetIntegers().Append(42);
    // One element in room for seven: the clone must keep the capacity too, not just the contents.
    tag->GetDoubles().SetCapacity(7);
    tag->GetDoubles().Append(0.25);
    tag->GetBytes().Append(9);
    owner->AddAdditionalData(tag);
    owner->AddAdditionalData(new Record(10150, false, 3));

    Owner copy(*owner);
    const KvgArrayOfHandle* list = copy.GetAdditionalDataList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetCapacity(), 2u);
    EXPECT_TRUE(copy.GetAdditionalData(10403).IsNull());
    EXPECT_TRUE(copy.GetAdditionalData(10150).IsNull());
    KvgAdditionalDataHandle attributes = copy.GetAdditionalData(11000);
    ASSERT_FALSE(attributes.IsNull());
    EXPECT_NE(attributes, owner->GetAdditionalData(11000));
    EXPECT_EQ(PayloadOf(attributes), 2);
    EXPECT_EQ(attributes->GetReferenceCount(), 2u); // the list's and ours

    // The tag sits at index 2 in the source and at 1 in the copy, since the unflagged record
    // before it was skipped.
    KvgAdditionalDataHandle copied = copy.GetAdditionalDataAt(1);
    ASSERT_NE(copied.Get(), tag);
    // The class check has to stop the test on failure, because the cast below is unchecked.
    ASSERT_TRUE(copied->IsKindOf(KvgAdditionalDataBaseTypes::kClassId));
    auto* cloned = static_cast<KvgAdditionalDataBaseTypes*>(copied.Get());
    EXPECT_EQ(cloned->GetTypeId(), 110);
    EXPECT_TRUE(cloned->GetCopyFlag());
    EXPECT_TRUE(cloned->IsFromFile());
    EXPECT_EQ(cloned->GetIntegers()[0], 42);
    EXPECT_EQ(cloned->GetDoubles().GetCount(), 1u);
    EXPECT_EQ(cloned->GetDoubles().GetCapacity(), 7u);
    EXPECT_EQ(cloned->GetBytes()[0], 9);
    EXPECT_TRUE(FindAdditionalDataIntegerTag(&copy, 42));

    // Assignment replaces the list the same way.
    Owner assigned;
    // A flagged record in the target must go as well: assignment replaces the list and does not
    // merge the two.
    assigned.AddAdditionalData(new Record(5, true, 5));
    assigned = *owner;
    EXPECT_EQ(assigned.GetAdditionalDataList()->GetCount(), 2u);
    EXPECT_TRUE(assigned.GetAdditionalData(5).IsNull());
}

TEST_F(AdditionalDataTest, CopyWithNoFlaggedRecordHasNoList) {
    Owner owner;
    owner.AddAdditionalData(new Record(10403, false, 1));
    Owner copy(owner);
    EXPECT_EQ(copy.GetAdditionalDataList(), nullptr);
    EXPECT_EQ(CopyAdditionalDataList(nullptr), nullptr);
}

TEST_F(AdditionalDataTest, CloneFailsWithoutStorageAndTheCopyThrows) {
    KvgAdditionalDataBaseTypes big(110, true);
    big.GetDoubles().SetCapacity(1000);
    Owner owner;
    // The owner gets its copy before the limit is set. Afterwards a clone needs 8000 bytes for the
    // 1000 doubles, more than the 4000 allowed, even though the array holds no element.
    owner.AddAdditionalData(new KvgAdditionalDataBaseTypes(big));
    KvgScopedAllocationLimit limit(4000);
    // Clone reports the failure as null, and copying the owner turns it into an exception, so no
    // copy appears that silently lacks a flagged record.
    EXPECT_EQ(big.Clone(), nullptr);
    EXPECT_THROW(Owner copy(owner), KvgMallocException);
}

TEST_F(AdditionalDataTest, IntegerTagNeedsOneMatchingIntegerOnABaseTypesRecordOf110) {
    struct Case {
        const char* what;
        std::int32_t typeId;
        std::vector<std::int32_t> integers;
        bool baseTypes;
        bool found;
    };
    // Beside the one match, each row breaks a single condition: the number of integers, the value,
    // the type id or the record class.
    const Case cases[] = {
        {"one matching integer", 110, {42}, true, true},
        {"two integers", 110, {42, 42}, true, false},
        {"other value", 110, {41}, true, false},
        {"no integer", 110, {}, true, false},
        {"other type id", 109, {42}, true, false},
        {"other record class", 110, {42}, false, false},
    };
    for (const Case& c : cases) {
        Owner owner;
        if (c.baseTypes) {
            // The copy flag is off, which shows that the tag search does not depend on it.
            auto* record = new KvgAdditionalDataBaseTypes(c.typeId, false);
            for (std::int32_t value : c.integers)
                record->GetIntegers().Append(value);
            owner.AddAdditionalData(record);
        } else {
            owner.AddAdditionalData(new Record(c.typeId, false, 42));
        }
        EXPECT_EQ(FindAdditionalDataIntegerTag(&owner, 42), c.found) << c.what;
    }
    // A later record can match after one that does not.
    Owner owner;
    EXPECT_FALSE(FindAdditionalDataIntegerTag(&owner, 42));
    // This record has the right class and type id but two integers. The search must pass over it
    // and go on to the next one.
    auto* pair = new KvgAdditionalDataBaseTypes(110, false);
    pair->GetIntegers().Append(1);
    pair->GetIntegers().Append(2);
    owner.AddAdditionalData(pair);
    auto* single = new KvgAdditionalDataBaseTypes(110, false);
    single->GetIntegers().Append(42);
    owner.AddAdditionalData(single);
    EXPECT_TRUE(FindAdditionalDataIntegerTag(&owner, 42));
}

TEST_F(AdditionalDataTest, OwnerDestructionReleasesItsRecords) {
    Record* shared = new Record(1, true, 0);
    // A second reference that outlives the owner: when the owner goes, the record held by its list
    // alone is destroyed, while this one drops from two references to one.
    KvgAdditionalDataHandle keep(shared);
    {
        Owner owner;
        owner.AddAdditionalData(shared);
        owner.AddAdditionalData(new Record(2, true, 0));
        EXPECT_EQ(shared->GetReferenceCount(), 2u);
    }
    EXPECT_EQ(Record::destroyed, 1);
    EXPECT_EQ(shared->GetReferenceCount(), 1u);
}

} // namespace
