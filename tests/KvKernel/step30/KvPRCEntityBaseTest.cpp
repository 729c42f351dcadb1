/*
 * Checks what entities of the two bases, KvPRCBase and KvStep, share: names, copying, comparison,
 * additional data, and the records of who refers to whom. A target keeps a counted list of its
 * fathers in its additional data, and that list holds the fathers in turn, so a linked pair forms
 * a cycle that has to be released explicitly or by destroying the target. Small local classes
 * count destructions to show that this happens. The later tests cover linked objects, the sorted
 * list of origins and the comparison of unique ids.
 */
#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvFileStructureOrigins.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/KvStepEntityReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A representation item: referenceable, and it counts its destructions.
class Item : public KvStep {
public:
    // Shared by all items and set back to 0 by the fixture before each test.
    static int destroyed;
    ~Item() override { ++destroyed; }
    std::uint32_t GetClassId() const override { return 1000050; }
    // Answers for the id that IsReferenceableEntity accepts, and passes other ids on to the base.
    bool IsKindOf(std::uint32_t id) const override { return id == 1000050 || KvStep::IsKindOf(id); }
};
int Item::destroyed = 0;

// A markup-like father: its linked items are entity references, and each link records it as a father of the
// target, as the markup does.
class Father : public KvStep {
public:
    static int destroyed;
    ~Father() override { ++destroyed; }

    // Closes a cycle: this father holds the reference, the reference holds the target, and the
    // target's list of fathers holds this father. The returned pointer is borrowed and stays valid
    // as long as the father keeps the reference.
    KvStepEntityReference* Link(KvStep* target) {
        auto* reference = new KvStepEntityReference;
        m_references.Append(KvHandle(reference));
        reference->GetTargetHandle().Assign(target);
        // Goes with the assignment above: the target needs this record to find the father, and
        // through it the references to clear. A second link to the same target raises the counter
        // of the one record.
        AddCyclicReferenceFather(target, this);
        return reference;
    }
    // Hands out the array itself and not a copy, so that a caller can reach the very references
    // that point to a target. The pointer is good only until the array changes.
    KvHandle* GetReferences(std::uint32_t& count) override {
        count = m_references.GetCount();
        return m_references.GetData();
    }
    KvStepEntityReference* ReferenceAt(int i) { return static_cast<KvStepEntityReference*>(m_references[i].Get()); }

private:
    KvgArrayOfHandle m_references;
};
int Father::destroyed = 0;

// Adds nothing of its own, so the tests see the plain behaviour of KvPRCBase.
class PlainBase : public KvPRCBase {};

std::u16string Text(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

class EntityBaseTest : public ::testing::Test {
protected:
    // The counters are static and would otherwise carry over from one test to the next.
    void SetUp() override { Item::destroyed = Father::destroyed = 0; }
};

TEST_F(EntityBaseTest, NameOperationsOfBothBases) {
    // Without a record, KvStep makes one only for a non-empty KvString or a non-null C string (whose empty text
    // leaves the new record's name null); KvPRCBase keeps empty names as empty.
    struct Case {
        // Each row is tried on both bases, through either the KvString or the C string overload.
        // The two differ at the empty text: KvPRCBase keeps it as a name, while KvStep ends with a
        // null name and has a record just in the C string case.
        const char* what;
        bool cString;
        const char16_t* text;
        const char16_t* baseName;
        const char16_t* stepName;
        bool stepHasRecord;
    } cases[] = {
        {"KvString null", false, nullptr, nullptr, nullptr, false},
        {"KvString empty", false, u"", u"", nullptr, false},
        {"KvString text", false, u"Bolt", u"Bolt", u"Bolt", true},
        {"C string null", true, nullptr, nullptr, nullptr, false},
        {"C string empty", true, u"", u"", nullptr, true},
        {"C string text", true, u"Bolt", u"Bolt", u"Bolt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainBase base;
        KvStep step;
        if (c.cString) {
            base.SetName(c.text);
            step.SetName(c.text);
        } else {
            base.SetName(KvString(c.text));
            step.SetName(KvString(c.text));
        }
        // Text shows null as "<null>", so a missing name cannot pass for an empty one.
        EXPECT_EQ(Text(base.GetName()), Text(c.baseName));
        EXPECT_EQ(base.HasName(), c.baseName != nullptr);
        EXPECT_EQ(Text(step.GetName()), Text(c.stepName));
        EXPECT_EQ(step.GetNameInfo() != nullptr, c.stepHasRecord);
        EXPECT_EQ(step.HasName(), c.stepName != nullptr);
        EXPECT_EQ(step.GetNameString().IsNull(), c.stepName == nullptr);
    }

    // With a record, both forms replace the name, empty and null included.
    KvStep step;
    step.SetName(u"Bolt");
    // In the table above an empty KvString had no effect on a KvStep. Here the record already
    // exists, so the empty name is stored.
    step.SetName(KvString(u""));
    EXPECT_EQ(Text(step.GetName()), u"");
    // The cast selects the C string overload.
    step.SetName(static_cast<const char16_t*>(nullptr));
    EXPECT_FALSE(step.HasName());
    // Clearing the name keeps the record, so its other fields, such as the layer, still have a
    // place.
    EXPECT_NE(step.GetNameInfo(), nullptr);
}

TEST_F(EntityBaseTest, CopiesCarryFlaggedDataAndDeepNameRecords) {
    KvStep step;
    // Naming the step also creates its name record, which the next line needs before it can set
    // the layer.
    step.SetName(u"Nut");
    step.GetNameInfo()->layer = 3;
    // The third argument is the copy flag. Record 500 has it and follows the entity into the copy;
    // record 501 lacks it and stays behind.
    step.AddAdditionalData(new KvPointerAttribute(500, nullptr, true, false));
    step.AddAdditionalData(new KvPointerAttribute(501, nullptr, false, false));
    KvStep copy(step);
    ASSERT_NE(copy.GetNameInfo(), nullptr);
    // The copy has its own record and its own text, so renaming one entity cannot reach the other.
    EXPECT_NE(copy.GetNameInfo(), step.GetNameInfo());
    EXPECT_NE(copy.GetName(), step.GetName());
    EXPECT_EQ(Text(copy.GetName()), u"Nut");
    EXPECT_EQ(copy.GetNameInfo()->layer, 3);
    EXPECT_TRUE(copy.GetAdditionalData(500));
    EXPECT_FALSE(copy.GetAdditionalData(501));

    PlainBase base;
    base.SetName(u"Washer");
    base.GetIdentifiers() = {1, 2, 3};
    base.AddAdditionalData(new KvPointerAttribute(500, nullptr, true, false));
    KvgArrayOfHandle* list = base.GetAdditionalDataList();
    const auto& same = base; // self-assignment through a reference, which the compiler does not flag
    base = same;
    // The same list pointer shows that self-assignment left the data alone. Releasing the old list
    // before copying would have destroyed the source as well.
    EXPECT_EQ(base.GetAdditionalDataList(), list);
    EXPECT_EQ(Text(base.GetName()), u"Washer");
    EXPECT_EQ(base.GetUniqueId(), 3u);
}

TEST_F(EntityBaseTest, SameEntityComparesListNameAndIdentifiers) {
    PlainBase a, b;
    a.GetIdentifiers() = {1, 2, 3};
    b.GetIdentifiers() = {1, 2, 3};
    EXPECT_TRUE(KvPRCBase::IsSameEntity(&a, &b));
    // An empty name counts as different from no name at all; the entities are equal again once
    // both have the empty one.
    b.SetName(u"");
    EXPECT_FALSE(KvPRCBase::IsSameEntity(&a, &b));
    a.SetName(u"");
    EXPECT_TRUE(KvPRCBase::IsSameEntity(&a, &b));
    b.GetIdentifiers().cadId2 = 9;
    EXPECT_FALSE(KvPRCBase::IsSameEntity(&a, &b));
    // Restores the identifier, so that the additional data added next is the one remaining
    // difference.
    b.GetIdentifiers().cadId2 = 2;
    a.AddAdditionalData(new KvPointerAttribute(500, nullptr, true, false));
    EXPECT_FALSE(KvPRCBase::IsSameEntity(&a, &b));
    // An entity equals itself also when it carries additional data.
    EXPECT_TRUE(KvPRCBase::IsSameEntity(&a, &a));
}

TEST_F(EntityBaseTest, FatherCountersFollowReferences) {
    KvHandle target(new Item);
    KvHandle father(new Father);
    auto* item = static_cast<Item*>(target.Get());
    auto* markup = static_cast<Father*>(father.Get());

    AddCyclicReferenceFather(item, markup);
    // The second call for the same father adds no entry but raises its counter to 2, so one
    // removal is not enough to forget the father.
    AddCyclicReferenceFather(item, markup);
    KvArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(item);
    ASSERT_NE(fathers, nullptr);
    ASSERT_EQ(fathers->GetCount(), 1u);
    EXPECT_EQ(fathers->GetCounter(0), 2u);
    // The father list holds the father: one reference besides ours.
    EXPECT_EQ(markup->GetReferenceCount(), 2u);

    EXPECT_EQ(RemoveCyclicReferenceFather(item, markup), 0);
    ASSERT_EQ(fathers->GetCount(), 1u);
    EXPECT_EQ(fathers->GetCounter(0), 1u);
    // The second removal brings the counter from 1 to 0. That drops the entry, then the empty
    // father list, then the item's whole data list, so the pointer in fathers must not be used
    // after this.
    EXPECT_EQ(RemoveCyclicReferenceFather(item, markup), 0);
    EXPECT_EQ(GetCyclicReferenceFathers(item), nullptr);
    EXPECT_EQ(item->GetAdditionalDataList(), nullptr);
    EXPECT_EQ(markup->GetReferenceCount(), 1u);
    // With no record left the removal reports -1, where the successful ones gave 0.
    EXPECT_EQ(RemoveCyclicReferenceFather(item, markup), -1);
}

TEST_F(EntityBaseTest, ReleasingCyclicReferencesClearsEveryLinkedItem) {
    KvHandle target(new Item);
    KvHandle father(new Father);
    auto* item = static_cast<Item*>(target.Get());
    auto* markup = static_cast<Father*>(father.Get());
    KvStepEntityReference* first = markup->Link(item);
    KvStepEntityReference* second = markup->Link(item);
    // One reference is the test's handle, and each of the two links adds another.
    EXPECT_EQ(item->GetReferenceCount(), 3u);

    // One call clears both links, although the father has a single entry in the list. The
    // reference objects survive, held by the father, and merely lose their target.
    item->ReleaseCyclicReferences();
    EXPECT_EQ(first->GetTarget(), nullptr);
    EXPECT_EQ(second->GetTarget(), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(item), nullptr);
    // Both counts are back to the test's own handles, which means the cycle is gone.
    EXPECT_EQ(item->GetReferenceCount(), 1u);
    EXPECT_EQ(markup->GetReferenceCount(), 1u);

    // With the cycle broken, dropping the handles destroys both objects. Otherwise the father list
    // and the references would keep the two alive.
    target.Release();
    father.Release();
    EXPECT_EQ(Item::destroyed, 1);
    EXPECT_EQ(Father::destroyed, 1);
}

TEST_F(EntityBaseTest, DestroyingAnOwnedTargetClearsTheReferencesToIt) {
    KvHandle father(new Father);
    auto* markup = static_cast<Father*>(father.Get());
    // Declared outside the block, so that it can be examined after the target has been destroyed;
    // the father keeps the reference object alive.
    KvStepEntityReference* reference = nullptr;
    {
        // This pointer destroys the item at the end of the block although a reference still points
        // to it. The destruction therefore has to clear that reference, or it would be left
        // pointing to a dead object.
        KvOwnedPtr<Item> owned(new Item);
        reference = markup->Link(owned.Get());
        EXPECT_EQ(markup->GetReferenceCount(), 2u);
    }
    EXPECT_EQ(Item::destroyed, 1);
    EXPECT_EQ(reference->GetTarget(), nullptr);
    // The dead target's father list went with it.
    EXPECT_EQ(markup->GetReferenceCount(), 1u);
}

TEST_F(EntityBaseTest, AssignmentOntoAReferencedBaseDropsItsFathers) {
    // Assignment replaces what the base was: the fathers recorded on it go, the source's flagged data comes.
    class Target : public KvPRCBase {};
    KvHandle target(new Target);
    KvHandle father(new Father);
    auto* base = static_cast<Target*>(target.Get());
    auto* markup = static_cast<Father*>(father.Get());
    AddCyclicReferenceFather(base, markup);
    // One reference is the test's handle, the other the father list recorded on the base.
    EXPECT_EQ(markup->GetReferenceCount(), 2u);

    Target source;
    source.SetName(u"Source");
    source.AddAdditionalData(new KvPointerAttribute(500, nullptr, true, false));
    *base = source;
    EXPECT_EQ(GetCyclicReferenceFathers(base), nullptr);
    ASSERT_NE(base->GetAdditionalDataList(), nullptr);
    // The one record is the source's 500: the father list was replaced and not merged with the new
    // data.
    EXPECT_EQ(base->GetAdditionalDataList()->GetCount(), 1u);
    // The lists must be separate, since each entity manages its own.
    EXPECT_NE(base->GetAdditionalDataList(), source.GetAdditionalDataList());
    EXPECT_EQ(Text(base->GetName()), u"Source");
    EXPECT_EQ(markup->GetReferenceCount(), 1u);
}

TEST_F(EntityBaseTest, ReferenceableKinds) {
    // Stands for an entity of any class id, so one local type covers the whole list below.
    struct Kind : public KvStep {
        std::uint32_t id;
        explicit Kind(std::uint32_t i) : id(i) {}
        bool IsKindOf(std::uint32_t c) const override { return c == id || KvStep::IsKindOf(c); }
    };
    // Each of these ids is accepted on its own merit: the 1000903 tested afterwards directly
    // follows the last one and is refused.
    for (std::uint32_t id : {1000046u, 1000050u, 1000001u, 1000601u, 1000618u, 1000077u, 1000901u, 1000902u}) {
        Kind kind(id);
        EXPECT_TRUE(IsReferenceableEntity(&kind)) << id;
    }
    Kind other(1000903);
    EXPECT_FALSE(IsReferenceableEntity(&other));
}

TEST_F(EntityBaseTest, PointerAttributesHoldTheirObjects) {
    KvStep owner;
    KvHandle first(new Item);
    KvHandle second(new Item);
    EXPECT_EQ(GetLinkedObject(&owner), nullptr);
    // The link is kept as a record in the owner's additional data and holds the object, hence the
    // second reference.
    SetLinkedObject(&owner, first.Get());
    EXPECT_EQ(GetLinkedObject(&owner), first.Get());
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    SetLinkedObject(&owner, second.Get());
    EXPECT_EQ(GetLinkedObject(&owner), second.Get());
    // Replacing the link releases the object that was linked before.
    EXPECT_EQ(first->GetReferenceCount(), 1u);
    // Setting null releases the object but keeps the record, now empty, as the count below shows.
    SetLinkedObject(&owner, nullptr);
    EXPECT_EQ(GetLinkedObject(&owner), nullptr);
    EXPECT_EQ(second->GetReferenceCount(), 1u);
    // Only one record of the id stays.
    EXPECT_EQ(owner.GetAdditionalDataList()->GetCount(), 1u);

    // A clone shares the object.
    KvPointerAttribute attribute(10000, first.Get(), true, true);
    // The clone is a new record with the same type id and the same from-file flag, the fourth
    // constructor argument.
    KvgAdditionalDataHandle clone(attribute.Clone());
    EXPECT_EQ(static_cast<KvPointerAttribute*>(clone.Get())->GetObject(), first.Get());
    EXPECT_EQ(clone->GetTypeId(), 10000);
    EXPECT_TRUE(clone->IsFromFile());
    EXPECT_TRUE(clone->IsKindOf(12070));
}

// Sets just the last word of the id, so small numbers are enough to control the sort order.
KvPRCBaseWithFileStructure Origin(std::uint32_t last, const char16_t* name) {
    KvPRCBaseWithFileStructure origin;
    KvUniqueId id;
    id.words[3] = last;
    origin.SetFileStructureId(id);
    origin.SetName(name);
    return origin;
}

TEST_F(EntityBaseTest, OriginsStaySortedWithTheFirstPerFileStructure) {
    KvFileStructureOrigins origins;
    EXPECT_EQ(origins.Insert(Origin(2, u"two")), 0u);
    // Insert returns the position: id 1 goes before id 2 and gets 0, which moves id 2 to 1.
    EXPECT_EQ(origins.Insert(Origin(1, u"one")), 0u);
    // Id 2 is already listed, so its position 1 comes back and the new origin is dropped: the name
    // stays "two" and not "again".
    EXPECT_EQ(origins.Insert(Origin(2, u"again")), 1u);
    ASSERT_EQ(origins.GetCount(), 2u);
    EXPECT_EQ(origins.GetAt(0).GetFileStructureId().words[3], 1u);
    EXPECT_EQ(Text(origins.GetAt(1).GetName()), u"two");
    // An id of all zeros is refused with 0xFFFFFFFF, and the list stays at two entries.
    EXPECT_EQ(origins.Insert(Origin(0, u"zero")), 0xFFFFFFFFu);

    // Order is by unsigned words, the first difference deciding.
    KvPRCBaseWithFileStructure high = Origin(0, u"high");
    KvUniqueId id;
    // As a signed number this word would be negative and sort first. Compared as unsigned it is
    // the largest, so the origin goes to the end, at position 2.
    id.words[0] = 0x80000000u;
    high.SetFileStructureId(id);
    EXPECT_EQ(origins.Insert(high), 2u);

    // Positions outside the list, below 0 or at the count, give a reference to one common empty
    // origin. The equal addresses on the next line show that it is the same object both times.
    const KvPRCBaseWithFileStructure& empty = origins.GetAt(-1);
    EXPECT_EQ(&origins.GetAt(static_cast<std::int32_t>(origins.GetCount())), &empty);
    EXPECT_TRUE(empty.GetFileStructureId().IsZero());
    EXPECT_EQ(empty.GetName(), nullptr);

    KvFileStructureOrigins copy;
    // The assignment carries over all three origins in their sorted order.
    copy = origins;
    ASSERT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(Text(copy.GetAt(2).GetName()), u"high");
}

TEST_F(EntityBaseTest, UniqueIdsCompareAsUnsignedWords) {
    KvUniqueId a, b;
    a.words[3] = 1;
    // Read as signed this would be -1 and lie below 1; as an unsigned word it is the larger one.
    b.words[3] = 0xFFFFFFFFu;
    EXPECT_EQ(CompareUniqueIds(a, b), -1);
    EXPECT_EQ(CompareUniqueIds(b, a), 1);
    b = a;
    EXPECT_EQ(CompareUniqueIds(a, b), 0);
    EXPECT_FALSE(UniqueIdsDiffer(a, b));
    // The last words are equal at this point, so the first word alone decides: 0 against 1 gives
    // -1.
    b.words[0] = 1;
    EXPECT_EQ(CompareUniqueIds(a, b), -1);
}

} // namespace
