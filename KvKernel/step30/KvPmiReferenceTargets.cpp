#include "KvKernel/step30/KvPmiReferenceTargets.h"

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvView.h"

#include <set>

namespace {

// Calls f on every entity reference the father gives through GetReferences.
template <class F> void ForEachReference(KvPRCAllBase* father, F f) {
    std::uint32_t count = 0;
    KvHandle* references = father->GetReferences(count);
    for (std::uint32_t i = 0; references && i < count; ++i) {
        auto* reference = static_cast<KvgCountedObjectWithType*>(references[i].Get());
        if (reference && reference->IsKindOf(KvStepEntityReference::kClassId))
            f(static_cast<KvStepEntityReference*>(reference));
    }
}

// Every entity reference the father gives loses its targets, and the father its place in the targets' father
// lists.
void ClearReferenceTargets(KvPRCAllBase* father) {
    ForEachReference(father,
                     [&](KvStepEntityReference* reference) { reference->SetTargets(nullptr, nullptr, father); });
}

// The linked items of a markup's leader chains lose their targets: such an item may designate the markup itself
// (or one that leads back to it), and the markup, its leader and the item would keep each other alive.
void ClearLeaderItemTargets(KvPRCAllBase* father) {
    if (!father->IsKindOf(KvMarkup::kClassId))
        return;
    std::set<const KvMarkupLeader*> seen;
    for (KvHandle& handle : static_cast<KvMarkup*>(father)->GetLeaders()) {
        for (auto* leader = static_cast<KvMarkupLeader*>(handle.Get()); leader && seen.insert(leader).second;
             leader = leader->GetNextLeader()) {
            if (KvMarkupLinkedItem* item = leader->GetLinkedItem())
                item->SetTargets(nullptr, nullptr, father);
        }
    }
}

} // namespace

void ClearAnnotationAndViewTargets(KvgArrayOfHandle& annotations, KvgArrayOfHandle& views) {
    KvgArrayOfHandle fathers;
    auto collect = [&fathers](KvgArrayOfHandle& list) {
        for (KvHandle& annotation : list)
            if (annotation && static_cast<KvStep*>(annotation.Get())->IsKindOf(KvAnnotationEntity::kClassId))
                static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(fathers, nullptr);
    };
    for (KvHandle& view : views)
        if (view)
            fathers.Append(view);
    collect(annotations);
    // A markup that only a view's annotation shows lives as long as the owner's views: it goes with them.
    for (KvHandle& view : views)
        if (view && static_cast<KvStep*>(view.Get())->IsKindOf(KvView::kClassId))
            collect(static_cast<KvView*>(view.Get())->GetAnnotations());
    // A linked item may be shared by several of these fathers (a view's late list shares its markup's items): every
    // father leaves the targets' father lists while the items still name the targets, and only then are the
    // targets cleared.
    for (KvHandle& father : fathers) {
        auto* entity = static_cast<KvPRCAllBase*>(father.Get());
        ForEachReference(entity,
                         [&](KvStepEntityReference* reference) { reference->RemoveFatherFromTargets(entity, true); });
    }
    for (KvHandle& father : fathers) {
        ClearReferenceTargets(static_cast<KvPRCAllBase*>(father.Get()));
        ClearLeaderItemTargets(static_cast<KvPRCAllBase*>(father.Get()));
    }
}
