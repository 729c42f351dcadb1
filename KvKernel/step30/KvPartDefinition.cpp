#include "KvKernel/step30/KvPartDefinition.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvPmiReferenceTargets.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"

#include <memory>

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

int KvPartDefinition::BuildEdgeTessellationMap(KvProductTessellation& tessellation) {
    // One new map for all items of the part, so that faces of different items share their edges' samples.
    auto* map = new KvEdgeTessellationMap;
    map->CreateTables();
    tessellation.SetEdgeMap(map);
    for (const KvHandle& item : m_items)
        if (item)
            static_cast<KvRepresentationItem*>(item.Get())->ComputeTessellation(0, &tessellation);
    return 0;
}
