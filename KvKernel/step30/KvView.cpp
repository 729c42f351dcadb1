/*
 * Keeps a view and the objects it gathers linked in both directions. The view holds annotations
 * and linked items by handle, while markups point back to the view and the targets of linked items
 * list it as a father. Adding sets these back links and the destructor undoes them. The plane is
 * owned by the view alone and replaced as a whole.
 */
#include "KvKernel/step30/KvView.h"

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"

KvView::KvView() noexcept = default;

KvView::~KvView() {
    m_plane.reset();
    for (KvHandle& item : m_linkedItems)
        if (item)
            static_cast<KvMarkupLinkedItem*>(item.Get())->RemoveFatherFromTargets(this, true);
    KvgArrayOfHandle markups;
    for (KvHandle& annotation : m_annotations)
        if (annotation)
            static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(markups, nullptr);
    // A markup reached from several views keeps the one set last, so only links that still name
    // this view are cleared.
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

// Null or an entity of another class is ignored, which also guards the casts used here and in the
// destructor.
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

// Unlike AddAnnotation, this only collects the markups into the caller's array and leaves their
// view link unset. A linked item is copied so that the view registers an item of its own as father
// link holder.
void KvView::AddReadReference(KvStep* target, KvgArrayOfHandle& markups) {
    if (target->IsKindOf(KvAnnotationEntity::kClassId)) {
        m_annotations.Append(KvHandle(target));
        static_cast<KvAnnotationEntity*>(target)->CollectMarkups(markups, nullptr);
    } else if (target->IsKindOf(KvMarkupLinkedItem::kClassId)) {
        AddLinkedItem(new KvMarkupLinkedItem(*static_cast<KvMarkupLinkedItem*>(target)));
    }
}

KvStatus KvView::SetPlaneFromPlacement(const KvgAxis2Placement& placement) {
    // The old plane goes first, so a failed build leaves the view without a plane instead of with
    // an outdated one.
    m_plane.reset();
    KvgPlane* plane = nullptr;
    const KvStatus status = KvgPlane::Create(placement, &plane);
    m_plane.reset(plane);
    return status;
}

KvStatus KvView::SetPlaneFromSurface(const KvgPlane& surface) {
    m_plane.reset();
    if (!surface.HasTransform())
        return static_cast<KvStatus>(-1);
    KvgPlane* plane = nullptr;
    const KvStatus status = KvgPlane::Create(surface.GetTransform(), &plane);
    m_plane.reset(plane);
    return status;
}
