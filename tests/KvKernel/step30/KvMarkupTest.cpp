/*
 * Exercises how markups, leaders, linked items, annotations and views are copied, point at each
 * other and let each other go, along with a type check and a layer filter. A linked item may
 * target a markup, and the markup that owns the item is then registered as a father on that
 * target. Such links can form cycles of references, which end through an explicit clean-up or when
 * an owner dies. The tests watch this through reference counts, targets that turn null and the
 * father list. Many inner blocks exist to end local handles at a chosen moment, so moving a brace
 * changes what is tested.
 */
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPmiReferenceTargets.h"
#include "KvKernel/step30/KvView.h"

#include <gtest/gtest.h>

namespace {

// Without fix, a bad pair is refused and left as it was. With fix it is accepted after a repair as
// small as possible: {2, 20} keeps its type and becomes {2, 0}, while {16, 3} has no usable type
// and becomes {0, 0}. The subtype limit depends on the type, since 2 is accepted for type 7 and
// refused for type 9.
TEST(MarkupTest, TypeAndSubTypeCheck) {
    struct Case {
        std::uint32_t type, subType;
        bool fix, accepted;
        std::uint32_t outType, outSubType;
    } cases[] = {
        {2, 19, false, true, 2, 19},  {2, 20, false, false, 2, 20}, {2, 20, true, true, 2, 0},
        {16, 3, false, false, 16, 3}, {16, 3, true, true, 0, 0},    {15, 4, false, true, 15, 4},
        {9, 2, false, false, 9, 2},   {0, 1, true, true, 0, 0},     {7, 2, false, true, 7, 2},
    };
    for (const Case& c : cases) {
        // The pair is folded into one number, so {2, 20} prints as 220. Rows that differ just in
        // fix print the same number.
        SCOPED_TRACE(c.type * 100 + c.subType);
        // The function rewrites its arguments in place, so it works on copies and the table row
        // stays intact for the comparison.
        std::uint32_t type = c.type, subType = c.subType;
        EXPECT_EQ(CheckMarkupTypeAndSubType(type, subType, c.fix), c.accepted);
        EXPECT_EQ(type, c.outType);
        EXPECT_EQ(subType, c.outSubType);
    }
}

// The cast is unchecked and the index must be in range. The pointer is borrowed: the markup's
// array goes on owning the item.
KvMarkupLinkedItem* ItemAt(KvMarkup& markup, int i) {
    return static_cast<KvMarkupLinkedItem*>(markup.GetLinkedItems()[i].Get());
}

// All four leaders, two heads with one follower each, point at linked item 1. A clone that copied
// the pointers unchanged would still refer to the source's items, so each link has to be moved to
// the clone's item at the same position.
TEST(MarkupTest, CloneRepointsLeaderChains) {
    KvHandleT<KvMarkup> markup(new KvMarkup);
    markup->SetTypeAndSubType(2, 3);
    for (int i = 0; i < 2; ++i)
        markup->GetLinkedItems().Append(KvHandle(new KvMarkupLinkedItem));
    // The flag marks item 1, so that the clone's item can be recognised by its flags.
    ItemAt(*markup, 1)->SetControlBit2(true);
    // The local handles end with each pass. From then on the markup's array keeps the head leader
    // alive, and the head keeps its follower.
    for (int i = 0; i < 2; ++i) {
        KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
        leader->SetLinkedItem(ItemAt(*markup, 1));
        KvHandleT<KvMarkupLeader> next(new KvMarkupLeader);
        next->SetLinkedItem(ItemAt(*markup, 1));
        leader->SetNextLeader(next.Get());
        markup->GetLeaders().Append(KvHandle(leader.Get()));
    }
    KvHandleT<KvMarkup> clone(markup->Clone());
    ASSERT_EQ(clone->GetLinkedItems().GetCount(), 2u);
    EXPECT_NE(ItemAt(*clone, 1), ItemAt(*markup, 1));
    // Bit 2 alone is 0x4, so the flag came across and no other bit was set on the way.
    EXPECT_EQ(ItemAt(*clone, 1)->GetControlFlags(), 0x4);
    std::uint32_t type = 0, subType = 0;
    clone->GetTypeAndSubType(type, subType);
    EXPECT_EQ(type * 100 + subType, 203u);
    ASSERT_EQ(clone->GetLeaders().GetCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        auto* leader = static_cast<KvMarkupLeader*>(clone->GetLeaders()[i].Get());
        EXPECT_NE(leader, markup->GetLeaders()[i].Get());
        // The walk covers the follower as well as the head. It stops at a null next leader, so it
        // suits these open chains and would not end on a looped one.
        for (KvMarkupLeader* l = leader; l; l = l->GetNextLeader())
            EXPECT_EQ(l->GetLinkedItem(), ItemAt(*clone, 1));
        // The walk above would also pass if the clone had lost its follower, so its presence is
        // checked separately.
        ASSERT_NE(leader->GetNextLeader(), nullptr);
        EXPECT_NE(leader->GetNextLeader(),
                  static_cast<KvMarkupLeader*>(markup->GetLeaders()[i].Get())->GetNextLeader());
    }
    // The source keeps its own links.
    EXPECT_EQ(static_cast<KvMarkupLeader*>(markup->GetLeaders()[0].Get())->GetLinkedItem(), ItemAt(*markup, 1));
}

// Both annotation items share one markup, which shows where sharing is kept and where it is lost.
TEST(MarkupTest, AnnotationClonesAndCollect) {
    KvHandleT<KvMarkup> markup(new KvMarkup);
    KvHandleT<KvAnnotationSet> set(new KvAnnotationSet);
    for (int i = 0; i < 2; ++i) {
        KvHandleT<KvAnnotationItem> item(new KvAnnotationItem);
        item->SetMarkup(markup.Get());
        set->GetAnnotations().Append(KvHandle(item.Get()));
    }
    KvgArrayOfHandle markups, annotations;
    set->CollectMarkups(markups, &annotations);
    // The shared markup is collected once although two items lead to it. The annotation count of 3
    // is the set itself plus its two items.
    ASSERT_EQ(markups.GetCount(), 1u);
    EXPECT_EQ(markups[0].Get(), markup.Get());
    EXPECT_EQ(annotations.GetCount(), 3u);

    auto markupOf = [](KvAnnotationSet& s, int i) {
        return static_cast<KvAnnotationItem*>(s.GetAnnotations()[i].Get())->GetMarkup();
    };
    KvgArrayOfHandle empty;
    // With nothing in the arrays to map the markup to, each item gets a fresh copy of it. The copy
    // made for the first item is not reused for the second, so the shared markup becomes two.
    KvHandleT<KvAnnotationEntity> copied(set->Clone(&empty, &empty));
    auto& copy = static_cast<KvAnnotationSet&>(*copied);
    EXPECT_NE(copy.GetAnnotations()[0].Get(), set->GetAnnotations()[0].Get());
    EXPECT_NE(markupOf(copy, 0), markup.Get());
    EXPECT_NE(markupOf(copy, 1), markup.Get());
    EXPECT_NE(markupOf(copy, 0), markupOf(copy, 1));

    KvHandleT<KvMarkup> replacement(new KvMarkup);
    // The two arrays run in parallel: a markup found at some index of the first is replaced by the
    // entry at the same index of the second. Both copied items therefore point at the one
    // replacement, and sharing survives.
    KvgArrayOfHandle a, b;
    a.Append(KvHandle(markup.Get()));
    b.Append(KvHandle(replacement.Get()));
    KvHandleT<KvAnnotationEntity> mapped(set->Clone(&a, &b));
    EXPECT_EQ(markupOf(static_cast<KvAnnotationSet&>(*mapped), 0), replacement.Get());
    EXPECT_EQ(markupOf(static_cast<KvAnnotationSet&>(*mapped), 1), replacement.Get());

    KvHandleT<KvReferenceFrame> frame(new KvReferenceFrame);
    for (int i = 0; i < 3; ++i)
        frame->GetLinkedItems().Append(KvHandle(new KvMarkupLinkedItem));
    // Null arrays are accepted where there is no markup to map. The three linked items are copied,
    // not moved, so the source still has its own afterwards.
    KvHandleT<KvAnnotationEntity> frameCopy(frame->Clone(nullptr, nullptr));
    auto& frameClone = static_cast<KvReferenceFrame&>(*frameCopy);
    EXPECT_TRUE(frameClone.IsReferenceFrame());
    ASSERT_EQ(frameClone.GetLinkedItems().GetCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(frameClone.GetLinkedItems()[i].Get(), frame->GetLinkedItems()[i].Get());
        EXPECT_NE(frame->GetLinkedItems()[i].Get(), nullptr);
    }
    // The shallow copy leaves the linked items out altogether; it does not share them with the
    // source.
    KvHandleT<KvAnnotationEntity> shallow(frame->CloneShallow());
    EXPECT_EQ(static_cast<KvReferenceFrame&>(*shallow).GetLinkedItems().GetCount(), 0u);
}

// An inclusive list passes just the layers it names, an exclusive one those it does not name. An
// empty list follows the same rule: inclusive passes nothing and exclusive passes layer 4.
TEST(MarkupTest, FilterLayerTest) {
    struct Case {
        std::vector<std::uint16_t> layers;
        bool inclusive;
        std::uint16_t layer;
        bool passes;
    } cases[] = {
        {{3, 5}, true, 5, true},  {{3, 5}, true, 4, false}, {{3, 5}, false, 5, false},
        {{3, 5}, false, 4, true}, {{}, true, 4, false},     {{}, false, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        KvFilter filter;
        filter.SetLayerListInclusive(c.inclusive);
        for (std::uint16_t l : c.layers)
            filter.GetLayers().Append(l);
        EXPECT_EQ(filter.IsLayerAccepted(c.layer, 1), c.passes);
    }
}

} // namespace

namespace {

TEST(MarkupTest, AMarkupOnlyAViewShowsGoesWithThePart) {
    // The part's view shows the markup through an annotation of its own; the markup's linked item designates the
    // markup itself. When the part goes, nothing keeps the pair alive.
    KvHandleT<KvMarkup> markup(new KvMarkup);
    {
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvHandleT<KvView> view(new KvView);
        KvHandleT<KvAnnotationItem> annotation(new KvAnnotationItem);
        annotation->SetMarkup(markup.Get());
        view->AddAnnotation(annotation.Get());
        part->AddView(view.Get());
        KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem);
        item->GetTargetHandle().Assign(markup.Get());
        markup->GetLinkedItems().Append(KvHandle(item.Get()));
        // The father is registered on the targets the item has at this moment, so the target is
        // assigned first. Here the target is the markup itself, which thus becomes its own father.
        item->AddFatherToTargets(markup.Get(), true);
        // The exact count is left open. It is enough that links hold the markup besides the outer
        // handle, so that the drop to 1 below proves they were released.
        EXPECT_GT(markup->GetReferenceCount(), 2);
    }
    // Local handles end in reverse order, so the part goes last, and its end takes the view and
    // the annotation along. The one reference left is the outer handle.
    EXPECT_EQ(markup->GetReferenceCount(), 1);
    // The linked item stays in the markup's array; just its target has been cleared.
    ASSERT_EQ(markup->GetLinkedItems().GetCount(), 1u);
    EXPECT_EQ(static_cast<KvMarkupLinkedItem*>(markup->GetLinkedItems()[0].Get())->GetTarget(), nullptr);
}

TEST(MarkupTest, LifetimesOfLinks) {
    // The target's clean-up clears the markup's linked item and lets the markup go.
    {
        KvHandleT<KvMarkup> target(new KvMarkup);
        KvHandleT<KvMarkup> markup(new KvMarkup);
        KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem);
        item->GetTargetHandle().Assign(target.Get());
        markup->GetLinkedItems().Append(KvHandle(item.Get()));
        item->AddFatherToTargets(markup.Get(), true);
        // The father list appears on the target once a father has been registered. After the
        // clean-up it is gone, not merely empty, hence the null expected below.
        ASSERT_NE(GetCyclicReferenceFathers(target.Get()), nullptr);
        target->ReleaseCyclicReferences();
        EXPECT_EQ(item->GetTarget(), nullptr);
        EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
    }
    // A markup that dies drops itself from its items' targets' father lists.
    {
        KvHandleT<KvMarkup> target(new KvMarkup);
        KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem);
        item->GetTargetHandle().Assign(target.Get());
        {
            KvHandleT<KvMarkup> markup(new KvMarkup);
            markup->GetLinkedItems().Append(KvHandle(item.Get()));
            item->AddFatherToTargets(markup.Get(), true);
            // The father list holds the markup: remove it the way the markup's own destruction does.
            item->RemoveFatherFromTargets(markup.Get(), true);
        }
        EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
        item->GetTargetHandle().Release();
    }
    // A leader keeps its linked item alive; a view clears the view link of its markups when it dies, and a markup
    // that dies first leaves the view sound.
    {
        KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
        {
            KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem);
            leader->SetLinkedItem(item.Get());
        }
        ASSERT_NE(leader->GetLinkedItem(), nullptr);
        // The local handle has ended, so the single reference left is the leader's own.
        EXPECT_EQ(leader->GetLinkedItem()->GetReferenceCount(), 1);
    }
    // A leader's linked item that designates the leader's own markup loses the target when the markup's links are
    // cleared, so the three can go; the leader chain may loop.
    {
        KvHandleT<KvMarkup> markup(new KvMarkup);
        KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader), next(new KvMarkupLeader);
        KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem);
        item->GetTargetHandle().Assign(markup.Get());
        // The item hangs on the second leader, so the clean-up has to follow the chain to find it,
        // and it must also stop when the chain leads back to the first.
        next->SetLinkedItem(item.Get());
        leader->SetNextLeader(next.Get());
        next->SetNextLeader(leader.Get());
        markup->GetLeaders().Append(KvHandle(leader.Get()));
        KvgArrayOfHandle annotations, markups;
        markups.Append(KvHandle(markup.Get()));
        ClearAnnotationAndViewTargets(annotations, markups);
        EXPECT_EQ(item->GetTarget(), nullptr);
        // The two leaders hold each other through their next links. Cutting one link lets both be
        // freed when the handles end.
        next->SetNextLeader(nullptr);
    }
    // Both orders of release are run, because the markup's link to its view must be cleared when
    // the view dies and must stay while the view lives.
    for (bool viewFirst : {true, false}) {
        SCOPED_TRACE(viewFirst);
        KvHandleT<KvMarkup> markup(new KvMarkup);
        KvHandleT<KvView> view(new KvView);
        {
            KvHandleT<KvAnnotationItem> annotation(new KvAnnotationItem);
            annotation->SetMarkup(markup.Get());
            view->AddAnnotation(annotation.Get());
        }
        EXPECT_EQ(markup->GetView(), view.Get());
        if (viewFirst) {
            view.Release();
            EXPECT_EQ(markup->GetView(), nullptr);
        } else {
            // Releasing the handle empties it, so the address is saved first. It stays valid while
            // the view's annotation holds the markup and must not be used once the view is
            // released.
            KvMarkup* raw = markup.Get();
            markup.Release();
            // The annotation still holds it.
            EXPECT_EQ(raw->GetView(), view.Get());
            view.Release();
        }
    }
}

} // namespace
