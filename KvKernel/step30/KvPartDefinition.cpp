/*
 * Keeps a product's items, annotations and views, and drives the tessellation of the items.
 * TessellateItemsForRead builds the settings object and hands it to TessellateItems, which first
 * records which topology contexts each item uses and then tessellates the items in order. With
 * those counts it can drop exact B-rep data as soon as the last item that needs a context is done.
 * Item handles may be null, and the loops over the items skip them.
 */
#include "KvKernel/step30/KvPartDefinition.h"

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvPmiReferenceTargets.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

KvPartDefinition::~KvPartDefinition() {
    // Runs while both arrays still exist, since members are destroyed only after this body.
    ClearAnnotationAndViewTargets(m_annotations, m_views);
}

std::uint32_t KvPartDefinition::GetClassId() const {
    return kClassId;
}

bool KvPartDefinition::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvPartDefinition::GetPRCType() const {
    return kPRCType;
}

KvRepresentationItem* KvPartDefinition::GetItem(int index) const {
    return static_cast<KvRepresentationItem*>(m_items[index].Get());
}

int KvPartDefinition::AddRepresentationItem(KvRepresentationItem* item, bool mark) {
    if (!item)
        return -1;
    KvNameInfo& info = item->GetOrMakeNameInfo();
    // Without the mark the same object may be appended any number of times, and its behaviour bits
    // stay as they are.
    if (!mark)
        return m_items.Append(KvHandle(item));
    // The first marked placement keeps the item itself. If the same item is then added to a second
    // part, the bit is found set and that part gets a clone, so the two parts do not share one
    // item object.
    if ((info.behaviour & kKvBehaviourPlacedInPart) == 0) {
        info.behaviour = static_cast<std::uint16_t>(info.behaviour | kKvBehaviourPlacedInPart);
        return m_items.Append(KvHandle(item));
    }
    KvHandleT<KvRepresentationItem> copy(item->Clone());
    // A clone without a name record gets a copy of the source's, so its layer, style and name are
    // not lost.
    if (!copy->GetNameInfo())
        copy->SetNameInfo(std::make_unique<KvNameInfo>(info));
    KvNameInfo* copyInfo = copy->GetNameInfo();
    copyInfo->behaviour = static_cast<std::uint16_t>(copyInfo->behaviour | kKvBehaviourPlacedInPart);
    return m_items.Append(KvHandle(copy.Get()));
}

std::uint32_t KvPartDefinition::CountItems() const {
    std::uint32_t count = 0;
    for (const KvHandle& item : m_items)
        if (item)
            count += static_cast<const KvRepresentationItem*>(item.Get())->CountItems();
    return count;
}

std::uint32_t KvPartDefinition::CountItemsSecond() const {
    std::uint32_t count = 0;
    for (const KvHandle& item : m_items)
        if (item)
            count += static_cast<const KvRepresentationItem*>(item.Get())->CountItemsSecond();
    return count;
}

void KvPartDefinition::ExtendBoundingBox(double x, double y, double z) {
    m_box.AddPoint(KvgVector3d{x, y, z}, true);
}

void KvPartDefinition::AddAnnotation(KvStep* annotation) {
    // Compares addresses, not contents: two equal but separate annotations are both listed.
    for (const KvHandle& listed : m_annotations)
        if (listed.Get() == annotation)
            return;
    m_annotations.Append(KvHandle(annotation));
}

int KvPartDefinition::CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) {
    CollectAnnotationMarkups(m_annotations, markups, annotations);
    return 0;
}

int KvPartDefinition::TessellateItemsForRead(const KvReadParameters& parameters, KvTessellationRun& run) {
    if (parameters.tessellation.tessellate == 0)
        return 0;
    KvOwnedPtr<KvProductTessellation> tessellation(
        new KvProductTessellation(parameters.graphicParameters, parameters.tessellation));
    const int result = TessellateItems(*tessellation.Get(), run);
    // The part's earlier product tessellation is replaced only on success; on another answer the
    // new one is destroyed on return.
    if (result == 0)
        m_productTessellation = std::move(tessellation);
    return result;
}

namespace {

// A topology context the part's B-rep models use, with the count of items still to be tessellated that have a
// model in it, and whether all its bodies belong to this part's items.
struct ContextUse {
    KvTopoContext* context = nullptr;
    // Counts items, not models: an item with three models in this context adds one.
    std::size_t pendingItems = 0;
    bool ownedByPart = true;
    // Set when one of its items was left without a tessellation: its exact bodies are all it has.
    bool itemUntessellated = false;
};

// Answers null when the model has no body or a body of another kind, so callers must test the
// result.
KvBrepData* BrepBodyOf(void* model) {
    KvgCountedObjectWithType* body = static_cast<KvBrepModel*>(model)->GetBody();
    return body && body->IsKindOf(KvBrepData::kClassId) ? static_cast<KvBrepData*>(body) : nullptr;
}

} // namespace

int KvPartDefinition::TessellateItems(KvProductTessellation& tessellation, KvTessellationRun& run) {
    // Stays installed until this method returns, so it covers every ComputeTessellation call
    // below.
    const KvScopedTessellationRun installed(run);
    std::vector<ContextUse> contexts;
    // Maps a context to its position in contexts. Positions are kept rather than pointers because
    // the vector may move its elements as it grows.
    std::unordered_map<const KvTopoContext*, std::size_t> contextIndex;
    // For each item, the contexts (indices into contexts, ascending, each once) its models use.
    std::unordered_map<const void*, std::vector<std::size_t>> itemContexts;
    std::unordered_set<const KvBody*> partBodies;
    for (const KvHandle& handle : m_items) {
        if (!handle)
            continue;
        KvgArrayOfPointer models;
        static_cast<KvRepresentationItem*>(handle.Get())->CollectBrepModels(models);
        for (std::uint32_t m = 0; m < models.GetCount(); ++m) {
            KvBrepData* body = BrepBodyOf(models[int(m)]);
            KvTopoContext* context = body ? body->GetTopoContext() : nullptr;
            if (!context)
                continue;
            // Only KvBrepData bodies enter the set, so a context that also holds a body of another
            // kind never counts as owned by the part.
            partBodies.insert(body);
            // A known context keeps its position: the first context gets 0, the second 1, and a
            // later body of the first finds 0 again.
            const auto found = contextIndex.emplace(context, contexts.size());
            if (found.second)
                contexts.push_back(ContextUse{context, 0, true, false});
            std::vector<std::size_t>& uses = itemContexts[handle.Get()];
            // Keeps the list sorted and free of duplicates. With uses {0, 2}, index 1 is inserted
            // between them and raises that context's pendingItems; index 2 changes nothing.
            const auto at = std::lower_bound(uses.begin(), uses.end(), found.first->second);
            if (at == uses.end() || *at != found.first->second) {
                uses.insert(at, found.first->second);
                ++contexts[found.first->second].pendingItems;
            }
        }
    }
    // A context whose bodies also serve items of other part definitions keeps its topology for them.
    for (ContextUse& use : contexts)
        for (std::uint32_t b = 0; b < use.context->GetBodyCount(); ++b)
            if (!partBodies.count(use.context->GetBody(int(b))))
                use.ownedByPart = false;

    // One new map for all items of the part, so that faces of different items share their edges' samples.
    auto* map = new KvEdgeTessellationMap;
    map->CreateTables();
    tessellation.SetEdgeMap(map);
    const bool release = tessellation.GetSettings().releaseLevel >= kKvReleaseExactData;
    for (const KvHandle& handle : m_items) {
        if (!handle)
            continue;
        static_cast<KvRepresentationItem*>(handle.Get())->ComputeTessellation(0, &tessellation);
        if (!release)
            continue;
        // The item is done with every model it has in its contexts (a second listing of it finds none).
        const auto item = itemContexts.find(handle.Get());
        if (item == itemContexts.end())
            continue;
        // Checked after ComputeTessellation. The flag on the context is never reset, so one item
        // without a result keeps the exact bodies even if later items succeed.
        const bool untessellated = !static_cast<KvRepresentationItem*>(handle.Get())->GetTessellation();
        for (const std::size_t index : item->second) {
            ContextUse& use = contexts[index];
            if (untessellated)
                use.itemUntessellated = true;
            // With items A and B in one context the count starts at 2; A brings it to 1 and
            // nothing is released, B brings it to 0 and the release is considered.
            if (--use.pendingItems != 0)
                continue;
            if (use.ownedByPart && !use.itemUntessellated)
                for (std::uint32_t b = 0; b < use.context->GetBodyCount(); ++b) {
                    KvBody* body = use.context->GetBody(int(b));
                    if (body->IsKindOf(KvBrepData::kClassId))
                        static_cast<KvBrepData*>(body)->ReleaseConnexes();
                }
        }
        // Keeps a repeated item from being counted down twice. For the list A, A, B the count is
        // 2, and without the erase the second A would bring it to 0 and release the bodies before
        // B is tessellated.
        itemContexts.erase(item);
    }
    return 0;
}
