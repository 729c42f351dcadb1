/*
 * Writes small blocks of linked items, leaders, markups and annotations as bit streams, reads them
 * back through the part definition's markup helper and checks the resulting objects and the
 * reader's status. The four lists follow each other in that order, and a reference names its
 * entity by type code and id, which the helper resolves to an object. The part definition exists
 * before its helper and receives the annotations, while the markups are listed in the helper.
 * Other tests read filters, check what the end of a helper releases, and attach tessellations to
 * markups without any stream.
 */
#include "support/PrcPmiStreams.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The cast is unchecked and the pointer is borrowed from the helper's list, so assert the list's
// count before calling this.
KvMarkup* MarkupAt(KvProductMarkupSerializationHelper& helper, int i) {
    return static_cast<KvMarkup*>(helper.GetMarkups()[i].Get());
}

// Unchecked in the same way: the markup must list an item at this index.
KvMarkupLinkedItem* ItemOf(KvMarkup* markup, int i) {
    return static_cast<KvMarkupLinkedItem*>(markup->GetLinkedItems()[i].Get());
}

// Resolving references is tested in both directions: a leader and a markup that point back to
// earlier entities, and an item that points forward to a markup not yet read.
TEST(MarkupReadTest, MarkupBlocks) {
    // (a) one item, one leader pointing at it, one markup listing both.
    {
        PrcTestWriter w;
        // The descriptor reads as id 3, type 2, subtype 19, linked items {1}, leaders {2}. The
        // leader with id 2 names item 1 as well, so one item is reached by two paths.
        WriteBlock(w, {{[](PrcTestWriter& x) { WriteLinkedItem(x, 1); }},
                       {[](PrcTestWriter& x) { WriteLeader(x, 2, 1); }},
                       {MarkupDesc{3, 2, 19, {1}, {2}}},
                       {}});
        // Compared with what the reader consumed: a read that stops short or runs on into later
        // data fails here even if its objects look right.
        const std::uint64_t bits = w.GetBitCount();
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        ASSERT_EQ(helper.Read(*file.reader), 1);
        EXPECT_EQ(file.Consumed(), bits);
        ASSERT_EQ(helper.GetMarkups().GetCount(), 1u);
        KvMarkup* markup = MarkupAt(helper, 0);
        ASSERT_EQ(markup->GetLinkedItems().GetCount(), 1u);
        ASSERT_EQ(markup->GetLeaders().GetCount(), 1u);
        auto* leader = static_cast<KvMarkupLeader*>(markup->GetLeaders()[0].Get());
        // Pointer equality matters: id 1 must resolve to one shared object, not to a second item
        // with the same content.
        EXPECT_EQ(leader->GetLinkedItem(), ItemOf(markup, 0));
        EXPECT_EQ(ItemOf(markup, 0)->GetControlFlags(), 0x5);
        std::uint32_t type = 0, subType = 0;
        markup->GetTypeAndSubType(type, subType);
        EXPECT_EQ(type, 2u);
        EXPECT_EQ(subType, 19u);
        const KvMarkupLinkRecord* record = helper.FindRecord(ItemOf(markup, 0));
        ASSERT_NE(record, nullptr);
        // The record of a linked item names the markup that lists it as its owner.
        EXPECT_EQ(record->owner.Get(), markup);
        // The current markup helper is put back.
        EXPECT_EQ(file.Context(0)->GetCurrentMarkupHelper(), nullptr);
    }
    // (b) an item whose target is a markup later in the block; (c) an item listed by two markups.
    {
        PrcTestWriter w;
        // Item 1 targets the entity of type 502 with id 5, which is the second markup below. When
        // the item is read that markup does not exist yet, so the link has to be completed later.
        WriteBlock(w, {{[](PrcTestWriter& x) { WriteLinkedItem(x, 1, 502, 5); }},
                       {},
                       {MarkupDesc{4, 0, 0, {1}, {}}, MarkupDesc{5, 0, 0, {1}, {}}},
                       {}});
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        ASSERT_EQ(helper.Read(*file.reader), 1);
        ASSERT_EQ(helper.GetMarkups().GetCount(), 2u);
        KvMarkupLinkedItem* item = ItemOf(MarkupAt(helper, 0), 0);
        EXPECT_EQ(item, ItemOf(MarkupAt(helper, 1), 0));
        EXPECT_EQ(item->GetTarget(), MarkupAt(helper, 1));
        // Both markups list the item, but its record keeps the first of them, id 4, as owner.
        EXPECT_EQ(helper.FindRecord(item)->owner.Get(), MarkupAt(helper, 0));
        // A target resolved late gets no list of cyclic reference fathers, so a null result is
        // expected here, not an empty list.
        EXPECT_EQ(GetCyclicReferenceFathers(MarkupAt(helper, 1)), nullptr);
        ASSERT_EQ(helper.GetRecords().size(), 2u);
        // The forward reference to id 5 has a record of its own, placed before the item's. It has
        // no owner, since nothing lists markup 5 as an item.
        EXPECT_EQ(helper.GetRecords()[0].uniqueId, 5);
        EXPECT_TRUE(helper.GetRecords()[0].owner.IsNull());
        // The late target holds no father; break the markup's own cycle before the helper goes.
        item->GetTargetHandle().Release();
    }
    // (d) pairs out of range are mended; (e) an empty block reads four counts.
    {
        PrcTestWriter w;
        // Subtype 19 was accepted for type 2 in block (a). Here 20 is out of range, so (2, 20)
        // becomes (2, 0), while type 16 is itself out of range and (16, 3) becomes (0, 0).
        WriteBlock(w, {{}, {}, {MarkupDesc{1, 2, 20}, MarkupDesc{2, 16, 3}}, {}});
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        ASSERT_EQ(helper.Read(*file.reader), 1);
        // Starting from 9 shows that the call writes both outputs, because an untouched variable
        // would not match the expected values.
        std::uint32_t type = 9, subType = 9;
        MarkupAt(helper, 0)->GetTypeAndSubType(type, subType);
        EXPECT_EQ(type, 2u);
        EXPECT_EQ(subType, 0u);
        MarkupAt(helper, 1)->GetTypeAndSubType(type, subType);
        EXPECT_EQ(type, 0u);
        EXPECT_EQ(subType, 0u);
    }
    {
        PrcTestWriter w;
        WriteBlock(w, {});
        PrcTestWriter zero;
        zero.WriteUnsignedInteger(0);
        const std::uint64_t bits = w.GetBitCount();
        // Four empty lists still cost four zero counts, so a reader may not skip the count of a
        // list that has no entries.
        EXPECT_EQ(bits, 4 * zero.GetBitCount());
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        ASSERT_EQ(helper.Read(*file.reader), 1);
        EXPECT_EQ(file.Consumed(), bits);
    }
    // (f) a markup whose linked-item reference names a leader fails with status 1.
    {
        PrcTestWriter w;
        // Id 2 does exist in the block, but as a leader. The read has to fail on the kind of
        // entity named, not on a missing id.
        MarkupDesc bad{3, 0, 0, {2}, {}};
        bad.itemType = 503;
        WriteBlock(w, {{}, {[](PrcTestWriter& x) { WriteLeader(x, 2, 0); }}, {bad}, {}});
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        EXPECT_EQ(helper.Read(*file.reader), 0);
        EXPECT_EQ(file.reader->GetStatus(), 1u);
        // The current markup helper is put back on the failing path too; otherwise the context
        // would keep pointing at a helper that is about to be destroyed.
        EXPECT_EQ(file.Context(0)->GetCurrentMarkupHelper(), nullptr);
    }
}

// Puts a count of 2^32 - 1 in each of the four lists in turn, with nothing after it. For list = 2
// the stream is 0, 0, 0xFFFFFFFF, so the markup count is the one that cannot be met.
TEST(MarkupReadTest, HostileCountsFail) {
    for (int list = 0; list < 4; ++list) {
        SCOPED_TRACE(list);
        PrcTestWriter w;
        for (int i = 0; i < list; ++i)
            w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0xFFFFFFFFu);
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        EXPECT_EQ(helper.Read(*file.reader), 0);
        EXPECT_EQ(file.reader->GetStatus(), 1u);
    }
}

TEST(MarkupReadTest, ALeaderWhoseNextIsItselfFails) {
    // With next = 1 the second leader follows one already read, and the block reads. With next = 2
    // it names its own id, which would make a chain without end, so the read fails with status 1.
    for (std::uint32_t next : {1u, 2u}) {
        SCOPED_TRACE(next);
        PrcTestWriter w;
        WriteBlock(w, {{},
                       {[](PrcTestWriter& x) { WriteLeader(x, 1, 0); },
                        [next](PrcTestWriter& x) { WriteLeader(x, 2, 0, next); }},
                       {},
                       {}});
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        // An earlier leader is a sound next one.
        EXPECT_EQ(helper.Read(*file.reader), next == 1 ? 1 : 0);
        EXPECT_EQ(file.reader->GetStatus(), next == 1 ? 0u : 1u);
    }
}

// Builds the links by hand, without a stream, and then lets the helper go. The handles declared
// outside the inner scope keep the objects alive, so their links can still be examined afterwards.
TEST(MarkupReadTest, MarkupsNothingReachesLetGoAndTheOthersKeepTheirLinks) {
    KvHandleT<KvPartDefinition> part(new KvPartDefinition);
    KvHandleT<KvMarkup> shown(new KvMarkup), designated(new KvMarkup), orphan(new KvMarkup);
    KvHandleT<KvMarkupLinkedItem> shownItem(new KvMarkupLinkedItem), sharedItem(new KvMarkupLinkedItem);
    KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
    KvHandleT<KvView> view(new KvView);
    {
        // The helper lives in this inner scope because its end is what is under test; the checks
        // after the brace look at what it leaves behind.
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        // Only a view's annotation shows this markup; its item designates another markup of the block.
        shownItem->GetTargetHandle().Assign(designated.Get());
        shown->GetLinkedItems().Append(KvHandle(shownItem.Get()));
        // Enters the markup among the cyclic reference fathers of the item's target, here
        // designated. The target has to be assigned before this call, or there is nothing to
        // register with.
        shownItem->AddFatherToTargets(shown.Get(), true);
        KvHandleT<KvAnnotationItem> annotation(new KvAnnotationItem);
        annotation->SetMarkup(shown.Get());
        view->AddAnnotation(annotation.Get());
        // Nothing reaches this one: it shares its item with the view, and its leader's item leads back to it.
        sharedItem->GetTargetHandle().Assign(designated.Get());
        orphan->GetLinkedItems().Append(KvHandle(sharedItem.Get()));
        sharedItem->AddFatherToTargets(orphan.Get(), true);
        // No father is registered by hand for the view, yet the checks below expect to find it
        // among the target's fathers.
        view->AddLinkedItem(sharedItem.Get());
        KvHandleT<KvMarkupLinkedItem> back(new KvMarkupLinkedItem);
        // Closes a ring of handles: orphan holds the leader, the leader its item, and the item
        // orphan again. Unless a link is cut, these objects would keep each other alive after the
        // outer handles are gone.
        back->GetTargetHandle().Assign(orphan.Get());
        leader->SetLinkedItem(back.Get());
        orphan->GetLeaders().Append(KvHandle(leader.Get()));
        part->AddView(view.Get());
        // The helper is given all three markups, so it must tell by itself which of them are still
        // reached from the part's view.
        for (KvMarkup* markup : {shown.Get(), designated.Get(), orphan.Get()})
            helper.GetMarkups().Append(KvHandle(markup));
    }
    EXPECT_EQ(shown->GetLinkedItems().GetCount(), 1u);
    EXPECT_EQ(shownItem->GetTarget(), designated.Get());
    // Emptying the orphan's two lists is what breaks its ring; shown, reached through the view's
    // annotation, keeps its item.
    EXPECT_EQ(orphan->GetLinkedItems().GetCount(), 0u);
    EXPECT_EQ(orphan->GetLeaders().GetCount(), 0u);
    // The view keeps its item's target and its place among the target's fathers; the orphan left them.
    EXPECT_EQ(sharedItem->GetTarget(), designated.Get());
    // The list can be null when a markup has no father, so it is asserted before use. Find gives
    // an index, and a negative one means absent.
    const KvArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(designated.Get());
    ASSERT_NE(fathers, nullptr);
    EXPECT_GE(fathers->Find(view.Get()), 0);
    EXPECT_GE(fathers->Find(shown.Get()), 0);
    EXPECT_LT(fathers->Find(orphan.Get()), 0);
}

TEST(MarkupReadTest, Annotations) {
    // A set of an item naming the markup, a code-0 entry and an item naming a linked item.
    {
        PrcTestWriter w;
        WriteBlock(w, {{[](PrcTestWriter& x) { WriteLinkedItem(x, 1); }},
                       {},
                       {MarkupDesc{3, 0, 0, {1}, {}}},
                       {[](PrcTestWriter& x) {
                           // The head announces three entries, but the code-0 entry holds no
                           // entity and is dropped, so the set ends up with two annotations.
                           WriteSetHead(x, 10, 3);
                           x.WriteUnsignedInteger(504);
                           WriteStepHead(x, "", 11);
                           WriteRef(x, 502, 3);
                           WriteNoUserData(x);
                           x.WriteUnsignedInteger(0);
                           x.WriteUnsignedInteger(504);
                           WriteStepHead(x, "", 12);
                           WriteRef(x, 204, 1);
                           WriteNoUserData(x);
                           WriteNoUserData(x);
                       }}});
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        ASSERT_EQ(helper.Read(*file.reader), 1);
        ASSERT_EQ(part->GetAnnotations().GetCount(), 1u);
        auto* set = static_cast<KvAnnotationSet*>(part->GetAnnotations()[0].Get());
        ASSERT_TRUE(set->IsAnnotationSet());
        ASSERT_EQ(set->GetAnnotations().GetCount(), 2u);
        EXPECT_EQ(static_cast<KvAnnotationItem*>(set->GetAnnotations()[0].Get())->GetMarkup(), MarkupAt(helper, 0));
        // Type 204 names a linked item, not a markup. The annotation is kept with a null markup
        // and the read goes on, unlike a markup's item list, where a reference of the wrong kind
        // fails.
        EXPECT_EQ(static_cast<KvAnnotationItem*>(set->GetAnnotations()[1].Get())->GetMarkup(), nullptr);
    }
    // Sets nested 100,000 deep fail with status 1 and no stack overflow.
    {
        PrcTestWriter w;
        for (int i = 0; i < 3; ++i)
            w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(1);
        // Each head announces one entry, which is the next head, and the stream stops after the
        // last one. Reading them by unbounded recursion could exhaust the stack long before that
        // end is reached.
        for (int i = 0; i < 100000; ++i)
            WriteSetHead(w, 0, 1);
        TreeFile file;
        file.Start(w);
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        EXPECT_EQ(helper.Read(*file.reader), 0);
        EXPECT_EQ(file.reader->GetStatus(), 1u);
    }
}

TEST(MarkupReadTest, Filters) {
    // The count is kept apart from the layers so that a case can announce more than it writes. The
    // second case claims 2^32 - 1 layers with none present; the third has no layers but names the
    // entity code 999, which is refused.
    struct Case {
        std::uint32_t count;
        std::vector<std::uint32_t> layers;
        std::uint32_t entityCode;
        int result;
    } cases[] = {
        {2, {3, 70000}, 0, 1},
        {0xFFFFFFFFu, {}, 0, 0},
        {0, {}, 999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PrcTestWriter w;
        w.WriteUnsignedInteger(0); // attributes
        w.WriteName("f");
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(7);
        w.WriteBoolean(true);
        w.WriteBoolean(true);
        w.WriteUnsignedInteger(c.count);
        for (std::uint32_t l : c.layers)
            w.WriteUnsignedInteger(l);
        w.WriteBoolean(false);
        w.WriteUnsignedInteger(c.entityCode ? 1 : 0);
        if (c.entityCode)
            w.WriteUnsignedInteger(c.entityCode);
        WriteNoUserData(w);
        TreeFile file;
        file.Start(w);
        KvHandleT<KvFilter> filter(new KvFilter);
        ASSERT_EQ(filter->Read(*file.reader), c.result);
        if (!c.result) {
            EXPECT_EQ(file.reader->GetStatus(), 1u);
            continue;
        }
        EXPECT_TRUE(filter->IsActive());
        ASSERT_EQ(filter->GetLayers().GetCount(), 2u);
        // Layers are kept in 16 bits: 70000 - 65536 = 4464. The acceptance checks below therefore
        // ask for 4464, and layer 4, which is not listed, is refused.
        EXPECT_EQ(filter->GetLayers()[1], 4464u);
        EXPECT_TRUE(filter->IsLayerAccepted(3, 1));
        EXPECT_TRUE(filter->IsLayerAccepted(4464, 1));
        EXPECT_FALSE(filter->IsLayerAccepted(4, 1));
    }
}

TEST(MarkupReadTest, TheOldReadOfFilterItemsReadsNothingAndFails) {
    // The colour, layer and type items set status 1 unless a status is set; the base and the entity item leave
    // the status alone.
    KvFilter filter;
    KvFilterItem base;
    struct Case {
        const char* name;
        KvFilterItem* item;
        std::uint32_t classId;
        bool setsStatus;
    } cases[] = {
        {"base", &base, 1000071, false},
        {"colour", &filter.GetColorItem(), 1000072, true},
        {"layer", &filter.GetLayerItem(), 1000073, true},
        {"type", &filter.GetTypeItem(), 1000074, true},
        {"entity", &filter.GetEntityItem(), 1000075, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item->GetClassId(), c.classId);
        EXPECT_TRUE(c.item->IsKindOf(c.classId));
        EXPECT_TRUE(c.item->IsKindOf(KvFilterItem::kClassId));
        // Besides its own id, an item must answer to the filter item base and to 1000040, but not
        // to the filter that contains it.
        EXPECT_TRUE(c.item->IsKindOf(1000040));
        EXPECT_FALSE(c.item->IsKindOf(KvFilter::kClassId));
        EXPECT_EQ(c.item->GetPRCType(), 0u);
        // Run once with a clear status and once with 4 already set, to show that an earlier status
        // is not overwritten.
        for (const std::uint32_t before : {0u, 4u}) {
            PrcTestWriter w;
            // Gives the reader eight bits it could take, so that a consumed count of 0 proves that
            // nothing was read.
            w.WriteBits(0xFF, 8);
            TreeFile file;
            file.Start(w);
            if (before)
                file.reader->SetStatusOnce(before);
            EXPECT_FALSE(c.item->ReadOld(*file.reader));
            // With 4 set beforehand, 4 remains for all five items. From a clear status, colour,
            // layer and type give 1 while base and entity leave 0, so a caller has to test the
            // return value, not the status alone.
            EXPECT_EQ(file.reader->GetStatus(), before ? before : (c.setsStatus ? 1u : 0u));
            EXPECT_EQ(file.Consumed(), 0u);
        }
    }
    // A copy of the filter copies the items' lists and flags.
    filter.GetColors().Append(3);
    filter.GetTypes().Append(232);
    filter.GetTypeItem().SetInclusive(true);
    filter.SetLayerListInclusive(true);
    filter.GetLayers().Append(5);
    KvFilter copy(filter);
    EXPECT_EQ(copy.GetColors().GetCount(), 1u);
    EXPECT_EQ(copy.GetTypes()[0], 232u);
    EXPECT_TRUE(copy.GetTypeItem().IsInclusive());
    // Accepting 5 and refusing 6 depends on the copied layer list together with its copied
    // inclusive flag.
    EXPECT_TRUE(copy.IsLayerAccepted(5, 1));
    EXPECT_FALSE(copy.IsLayerAccepted(6, 1));
}

} // namespace

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"

namespace {

// Pending items name their tessellation by a number starting at 1, so 1 means slot 0 and 2 means
// slot 1. The links are checked after LinkPendingItems has run.
TEST(MarkupReadTest, MarkupTessellationsReachMarkupsAndLeaders) {
    KvTessellationSerializationHelper helper;
    KvHandleT<KvMarkupTessData> markupTess(new KvMarkupTessData);
    KvHandleT<Kv3DTessData> faceTess(new Kv3DTessData);
    helper.SetTessellation(0, markupTess.Get());
    helper.SetTessellation(1, faceTess.Get());
    KvHandleT<KvMarkup> markup(new KvMarkup), other(new KvMarkup);
    KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
    ASSERT_EQ(helper.AddPendingItem(1, markup.Get()), 1);
    ASSERT_EQ(helper.AddPendingItem(1, leader.Get()), 1);
    ASSERT_EQ(helper.AddPendingItem(2, other.Get()), 1);
    ASSERT_EQ(helper.LinkPendingItems(), 1);
    EXPECT_EQ(markup->GetTessellation(), markupTess.Get());
    EXPECT_EQ(leader->GetTessellation(), markupTess.Get());
    // Number 2 leads to a 3D tessellation, which a markup cannot take. The markup stays without
    // one, and linking still reports success.
    EXPECT_EQ(other->GetTessellation(), nullptr);
    helper.ReleaseMap();
}

} // namespace
