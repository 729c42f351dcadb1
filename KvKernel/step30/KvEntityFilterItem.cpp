/*
 * Holds a filter's entity references and copies them deeply, so that two filter items do not share
 * reference objects.
 */
#include "KvKernel/step30/KvEntityFilterItem.h"

#include "KvKernel/step30/KvStepEntityReference.h"

KvEntityFilterItem::KvEntityFilterItem(const KvEntityFilterItem& other) : KvFilterItem(other) {
    m_entities.Reserve(other.m_entities.GetCount());
    // Null handles are skipped, so the copy can be shorter than its source. The cast requires each
    // other entry to be a KvStepEntityReference.
    for (const KvHandle& entity : other.m_entities)
        if (entity)
            m_entities.Append(KvHandle(static_cast<KvStepEntityReference*>(entity.Get())->CopyAsPlainReference()));
}

KvEntityFilterItem::~KvEntityFilterItem() = default;

std::uint32_t KvEntityFilterItem::GetClassId() const {
    return kClassId;
}

bool KvEntityFilterItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvFilterItem::IsKindOf(classId);
}
