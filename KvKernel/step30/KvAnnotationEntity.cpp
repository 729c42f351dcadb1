/*
 * Gives annotation entities their class tests, markup collection and copying. Collection starts
 * from a list and descends through sets to the items, which add their markups to arrays shared by
 * the whole walk. Deep copying follows the same nesting and hands the old and new markup arrays
 * down, so that copied items land on the matching markups. Each copy method builds on a copy
 * constructor, and these differ in what they carry over, so a new field must be handled in both.
 */
#include "KvKernel/step30/KvAnnotationEntity.h"

#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"

namespace {

bool Contains(const KvgArrayOfHandle& array, const KvgCountedObject* object) {
    for (const KvHandle& h : array)
        if (h.Get() == object)
            return true;
    return false;
}

// Compares by identity, so the first place of an object is kept and a repeated call changes
// nothing. A null array is accepted because the list of visited annotations is optional.
void AppendOnce(KvgArrayOfHandle* array, KvgCountedObject* object) {
    if (array && !Contains(*array, object))
        array->Append(KvHandle(object));
}

} // namespace

KvAnnotationEntity::~KvAnnotationEntity() = default;

std::uint32_t KvAnnotationEntity::GetClassId() const {
    return kClassId;
}

bool KvAnnotationEntity::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvAnnotationEntity::GetPRCType() const {
    return 0;
}

// Adds nothing, not even the entity itself. Tree elements and reference frames do not override it,
// so they appear in neither list.
void KvAnnotationEntity::CollectMarkups(KvgArrayOfHandle&, KvgArrayOfHandle*) {}

KvAnnotationEntity* KvAnnotationEntity::Clone(const KvgArrayOfHandle*, const KvgArrayOfHandle*) const {
    return new KvAnnotationEntity(*this);
}

KvAnnotationEntity* KvAnnotationEntity::CloneShallow() const {
    return new KvAnnotationEntity(*this);
}

KvAnnotationItem::~KvAnnotationItem() = default;

std::uint32_t KvAnnotationItem::GetClassId() const {
    return kClassId;
}

bool KvAnnotationItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvAnnotationEntity::IsKindOf(classId);
}

std::uint32_t KvAnnotationItem::GetPRCType() const {
    return kPRCType;
}

KvMarkup* KvAnnotationItem::GetMarkup() const {
    return static_cast<KvMarkup*>(m_markup.Get());
}

void KvAnnotationItem::SetMarkup(KvMarkup* markup) {
    m_markup.Assign(markup);
}

// The item records itself even when it has no markup; only the markup list depends on one being
// set.
void KvAnnotationItem::CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) {
    if (m_markup)
        AppendOnce(&markups, m_markup.Get());
    AppendOnce(annotations, this);
}

KvAnnotationEntity* KvAnnotationItem::Clone(const KvgArrayOfHandle* oldMarkups,
                                            const KvgArrayOfHandle* newMarkups) const {
    // The copy constructor carries over the base part only, so the copy has no markup until one is
    // given to it below.
    auto* copy = new KvAnnotationItem(*this);
    KvMarkup* markup = GetMarkup();
    if (!markup)
        return copy;
    // The arrays are parallel: with old {A, B} and new {C, D}, an item wrapping B matches at i = 1
    // and its copy shares D. Arrays of different counts cannot be paired and are ignored.
    if (oldMarkups && newMarkups && oldMarkups->GetCount() == newMarkups->GetCount()) {
        for (std::uint32_t i = 0; i < oldMarkups->GetCount(); ++i)
            if ((*oldMarkups)[static_cast<int>(i)].Get() == markup) {
                copy->m_markup = (*newMarkups)[static_cast<int>(i)];
                return copy;
            }
    }
    // Without a match the copy gets a markup of its own, so two items sharing one markup end up
    // with two separate copies of it.
    copy->SetMarkup(markup->Clone());
    return copy;
}

KvAnnotationEntity* KvAnnotationItem::CloneShallow() const {
    auto* copy = new KvAnnotationItem(*this);
    // Needed because the copy constructor leaves the markup out; both items now hold the same one.
    copy->m_markup = m_markup;
    return copy;
}

KvAnnotationSet::~KvAnnotationSet() = default;

std::uint32_t KvAnnotationSet::GetClassId() const {
    return kClassId;
}

bool KvAnnotationSet::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvAnnotationEntity::IsKindOf(classId);
}

std::uint32_t KvAnnotationSet::GetPRCType() const {
    return kPRCType;
}

// The set is listed before its members. A set reached twice is walked twice, and AppendOnce keeps
// the repeats out of both lists.
void KvAnnotationSet::CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) {
    AppendOnce(annotations, this);
    for (KvHandle& member : m_annotations)
        if (member)
            static_cast<KvAnnotationEntity*>(member.Get())->CollectMarkups(markups, annotations);
}

KvAnnotationEntity* KvAnnotationSet::Clone(const KvgArrayOfHandle* oldMarkups,
                                           const KvgArrayOfHandle* newMarkups) const {
    // The copy constructor first fills the new set with the original's members; the loop then
    // replaces each by its own deep copy. Null members stay null, so positions are kept.
    auto* copy = new KvAnnotationSet(*this);
    for (KvHandle& member : copy->m_annotations)
        if (member)
            member.Assign(static_cast<KvAnnotationEntity*>(member.Get())->Clone(oldMarkups, newMarkups));
    return copy;
}

KvAnnotationEntity* KvAnnotationSet::CloneShallow() const {
    return new KvAnnotationSet(*this);
}

// Without copyItems the linked item list starts empty. With it, each item is duplicated and a null
// entry is appended as null, so indexes match those of the source.
KvAnnotationTreeElement::KvAnnotationTreeElement(const KvAnnotationTreeElement& other, bool copyItems)
    : KvAnnotationEntity(other) {
    if (!copyItems)
        return;
    m_linkedItems.Reserve(other.m_linkedItems.GetCount());
    for (const KvHandle& item : other.m_linkedItems)
        m_linkedItems.Append(
            KvHandle(item ? new KvMarkupLinkedItem(*static_cast<KvMarkupLinkedItem*>(item.Get())) : nullptr));
}

KvAnnotationTreeElement::~KvAnnotationTreeElement() = default;

std::uint32_t KvAnnotationTreeElement::GetClassId() const {
    return kClassId;
}

bool KvAnnotationTreeElement::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvAnnotationEntity::IsKindOf(classId);
}

std::uint32_t KvAnnotationTreeElement::GetPRCType() const {
    return kPRCType;
}

KvAnnotationEntity* KvAnnotationTreeElement::Clone(const KvgArrayOfHandle*, const KvgArrayOfHandle*) const {
    return new KvAnnotationTreeElement(*this, true);
}

KvAnnotationEntity* KvAnnotationTreeElement::CloneShallow() const {
    return new KvAnnotationTreeElement(*this, false);
}

KvReferenceFrame::~KvReferenceFrame() = default;

std::uint32_t KvReferenceFrame::GetClassId() const {
    return kClassId;
}

// Asks the tree element next, so a frame answers to 1000711, 1000710 and 1000700. It inherits its
// PRC type, 506.
bool KvReferenceFrame::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvAnnotationTreeElement::IsKindOf(classId);
}

KvAnnotationEntity* KvReferenceFrame::Clone(const KvgArrayOfHandle*, const KvgArrayOfHandle*) const {
    return new KvReferenceFrame(*this, true);
}

// Leaves the linked items out, but the second array is still taken over by the constructor, as it
// is in the deep copy.
KvAnnotationEntity* KvReferenceFrame::CloneShallow() const {
    return new KvReferenceFrame(*this, false);
}

// Both arrays are only added to, so results of several calls can be gathered in one pair without
// repeats.
void CollectAnnotationMarkups(const KvgArrayOfHandle& annotations, KvgArrayOfHandle& markups,
                              KvgArrayOfHandle* visited) {
    for (const KvHandle& annotation : annotations)
        if (annotation)
            static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(markups, visited);
}
