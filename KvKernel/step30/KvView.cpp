#include "KvKernel/step30/KvView.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"

KvView::~KvView() {
    for (KvHandle& item : m_linkedItems)
        if (item)
            static_cast<KvMarkupLinkedItem*>(item.Get())->RemoveFatherFromTargets(this, true);
    KvgArrayOfHandle markups;
    for (KvHandle& annotation : m_annotations)
        if (annotation)
            static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(markups, nullptr);
    for (KvHandle& markup : markups)
        if (static_cast<KvMarkup*>(markup.Get())->GetView() == this)
            static_cast<KvMarkup*>(markup.Get())->SetView(nullptr);
}

std::uint32_t KvView::GetClassId() const {
    return kClassId;
}

bool KvView::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvView::GetPRCType() const {
    return kPRCType;
}

KvHandle* KvView::GetReferences(std::uint32_t& count) {
    count = m_linkedItems.GetCount();
    return m_linkedItems.GetData();
}

void KvView::AddAnnotation(KvStep* annotation) {
    if (!annotation || !annotation->IsKindOf(KvAnnotationEntity::kClassId))
        return;
    m_annotations.Append(KvHandle(annotation));
    KvgArrayOfHandle markups;
    static_cast<KvAnnotationEntity*>(annotation)->CollectMarkups(markups, nullptr);
    for (KvHandle& markup : markups)
        static_cast<KvMarkup*>(markup.Get())->SetView(this);
}

void KvView::AddLinkedItem(KvStep* item) {
    if (!item || !item->IsKindOf(KvMarkupLinkedItem::kClassId))
        return;
    m_linkedItems.Append(KvHandle(item));
    static_cast<KvMarkupLinkedItem*>(item)->AddFatherToTargets(this, true);
}

KvStatus KvView::SetPlaneFromPlacement(const KvgAxis2Placement& placement) {
    m_plane.reset(new KvgPlane(placement));
    return 0;
}
