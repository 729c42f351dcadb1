#include "KvKernel/step30/KvPartDefinition.h"

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvPmiReferenceTargets.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

KvPartDefinition::~KvPartDefinition() {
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
    if (!mark)
        return m_items.Append(KvHandle(item));
    if ((info.behaviour & kKvBehaviourPlacedInPart) == 0) {
        info.behaviour = static_cast<std::uint16_t>(info.behaviour | kKvBehaviourPlacedInPart);
        return m_items.Append(KvHandle(item));
    }
    KvHandleT<KvRepresentationItem> copy(item->Clone());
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
    for (const KvHandle& listed : m_annotations)
        if (listed.Get() == annotation)
            return;
    m_annotations.Append(KvHandle(annotation));
}

int KvPartDefinition::CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) {
    CollectAnnotationMarkups(m_annotations, markups, annotations);
    return 0;
}

int KvPartDefinition::CreateProductTessellation(const KvReadParameters& parameters) {
    if (parameters.tessellation.tessellate == 0)
        return 0;
    KvOwnedPtr<KvProductTessellation> tessellation(
        new KvProductTessellation(parameters.graphicParameters, parameters.tessellation));
    const int result = BuildEdgeTessellationMap(*tessellation.Get());
    if (result == 0)
        m_productTessellation = std::move(tessellation);
    return result;
}

namespace {

std::uintptr_t AddressOf(const KvHandle& handle) {
    return reinterpret_cast<std::uintptr_t>(handle.Get());
}

// A topology context the part's B-rep models use, with the items (sorted by address, once per model) still to be
// tessellated, and whether all its bodies belong to this part's items.
struct ContextUse {
    KvTopoContext* context = nullptr;
    std::vector<KvHandle> items;
    bool ownedByPart = true;
    // Set when one of its items was left without a tessellation: its exact bodies are all it has.
    bool itemUntessellated = false;
};

KvBrepData* BrepBodyOf(void* model) {
    KvgCountedObjectWithType* body = static_cast<KvBrepModel*>(model)->GetBody();
    return body && body->IsKindOf(KvBrepData::kClassId) ? static_cast<KvBrepData*>(body) : nullptr;
}

} // namespace

int KvPartDefinition::BuildEdgeTessellationMap(KvProductTessellation& tessellation) {
    std::vector<ContextUse> contexts;
    std::set<const KvBody*> partBodies;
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
            partBodies.insert(body);
            auto use = std::find_if(contexts.begin(), contexts.end(),
                                    [context](const ContextUse& c) { return c.context == context; });
            if (use == contexts.end())
                use = contexts.insert(contexts.end(), ContextUse{context, {}, true, false});
            use->items.push_back(handle);
        }
    }
    // A context whose bodies also serve items of other part definitions keeps its topology for them.
    for (ContextUse& use : contexts) {
        std::sort(use.items.begin(), use.items.end(),
                  [](const KvHandle& a, const KvHandle& b) { return AddressOf(a) < AddressOf(b); });
        for (std::uint32_t b = 0; b < use.context->GetBodyCount(); ++b)
            if (!partBodies.count(use.context->GetBody(int(b))))
                use.ownedByPart = false;
    }

    // One new map for all items of the part, so that faces of different items share their edges' samples.
    auto* map = new KvEdgeTessellationMap;
    map->CreateTables();
    tessellation.SetEdgeMap(map);
    const bool release = tessellation.GetSettings().releaseLevel >= 2;
    for (const KvHandle& handle : m_items) {
        if (!handle)
            continue;
        static_cast<KvRepresentationItem*>(handle.Get())->ComputeTessellation(0, &tessellation);
        if (!release)
            continue;
        for (auto use = contexts.begin(); use != contexts.end();) {
            // The item is done with every model it has in the context.
            const auto range =
                std::equal_range(use->items.begin(), use->items.end(), handle,
                                 [](const KvHandle& a, const KvHandle& b) { return AddressOf(a) < AddressOf(b); });
            if (range.first != range.second && !static_cast<KvRepresentationItem*>(handle.Get())->GetTessellation())
                use->itemUntessellated = true;
            use->items.erase(range.first, range.second);
            if (!use->items.empty()) {
                ++use;
                continue;
            }
            if (use->ownedByPart && !use->itemUntessellated)
                for (std::uint32_t b = 0; b < use->context->GetBodyCount(); ++b) {
                    KvBody* body = use->context->GetBody(int(b));
                    if (body->IsKindOf(KvBrepData::kClassId))
                        static_cast<KvBrepData*>(body)->ReleaseConnexes();
                }
            use = contexts.erase(use);
        }
    }
    return 0;
}
