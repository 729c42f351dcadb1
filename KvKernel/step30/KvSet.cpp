/*
 * Groups representation items and passes requests for models, boxes and tessellation on to the
 * elements, skipping null entries. Copying a set copies the handles, so both sets refer to the
 * same elements. The united box is kept once found, and ComputeTessellation asks for it first to
 * fit the chord tolerance to the size of the whole set.
 */
#include "KvKernel/step30/KvSet.h"

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvProductTessellation.h"

KvSet::KvSet(const KvSet& other)
    : KvRepresentationItem(other), m_elements(other.m_elements), m_boxValid(other.m_boxValid), m_box(other.m_box),
      m_kind(other.m_kind) {}

KvSet::~KvSet() = default;

std::uint32_t KvSet::GetClassId() const {
    return kClassId;
}

bool KvSet::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvSet::GetPRCType() const {
    return kPRCType;
}

KvRepresentationItem* KvSet::GetElement(int index) const {
    return static_cast<KvRepresentationItem*>(m_elements[index].Get());
}

int KvSet::CollectBrepModels(KvgArrayOfPointer& models) {
    models.Resize(0);
    KvgArrayOfPointer gathered;
    for (const KvHandle& element : m_elements) {
        if (!element)
            continue;
        // A nested set empties the array it is given, so the elements fill a separate one. Handing
        // them the output itself would lose the models of earlier elements.
        static_cast<KvRepresentationItem*>(element.Get())->CollectBrepModels(gathered);
        models.AppendAll(gathered);
    }
    return 0;
}

std::uint32_t KvSet::CountItems() const {
    return m_elements.GetCount();
}

std::uint32_t KvSet::CountItemsSecond() const {
    return m_elements.GetCount();
}

std::int32_t KvSet::GetBoundingBox(KvBoundingBox& box, std::uint8_t flag) {
    if (m_boxValid) {
        if (&box != &m_box)
            box = m_box;
        return 0;
    }
    for (const KvHandle& element : m_elements) {
        if (!element)
            continue;
        KvBoundingBox scratch;
        if (static_cast<KvRepresentationItem*>(element.Get())->GetBoundingBox(scratch, flag) == 0)
            m_box.Add(scratch);
    }
    // With no usable box the valid byte stays 0, so the next call asks the elements again.
    if (!m_box.IsValid())
        return -1;
    m_boxValid = 1;
    if (&box != &m_box)
        box = m_box;
    return 0;
}

std::int32_t KvSet::ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) {
    if (!request)
        return 0;
    KvGraphicParameters& parameters = request->GetGraphicParameters();
    // The reference points into the request, so the changes below reach the elements and have to
    // be undone from this copy at the end.
    const KvGraphicParameters kept(parameters);
    KvBoundingBox box;
    if (GetBoundingBox(box, 1) == 0) {
        KvGraphicParameters working(parameters);
        // The tolerance is the box diagonal divided by the size ratio: a diagonal of 50 with a
        // ratio of 1000 gives 0.05.
        working.chordTolerance = (box.max - box.min).Length() / working.sizeRatio;
        parameters = working;
    }
    for (const KvHandle& element : m_elements)
        if (element)
            static_cast<KvRepresentationItem*>(element.Get())->ComputeTessellation(flags, request);
    parameters = kept;
    return 0;
}

KvRepresentationItem* KvSet::Clone() const {
    return new KvSet(*this);
}

KvRepresentationItem* KvSet::CloneSecond() const {
    return Clone();
}
