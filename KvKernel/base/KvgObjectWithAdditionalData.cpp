/*
 * Manages an object's optional list of records, where a null list pointer stands for no records.
 * Searches by type id run through IndexOfType, which reads entries with RecordAt and so throws on
 * a null one. Adding creates the list on demand and removing the last record deletes it. Copy
 * construction and assignment both take their list from CopyAdditionalDataList, so a copy may hold
 * fewer records than its source, or no list at all.
 */
#include "KvKernel/base/KvgObjectWithAdditionalData.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgExceptions.h"

namespace {

constexpr std::int32_t kFaceTagTypeId = 110;

// The record of a list entry; a null entry throws.
KvgAdditionalData* RecordAt(const KvgArrayOfHandle& list, std::uint32_t index) {
    KvgCountedObject* entry = list[static_cast<int>(index)].Get();
    KV_STRONG_ASSERT(entry);
    // The cast is unchecked: the list stores plain counted objects, so whoever fills it must put
    // in nothing but additional-data records.
    return static_cast<KvgAdditionalData*>(entry);
}

int IndexOfType(const KvgArrayOfHandle* list, std::int32_t typeId) {
    if (!list)
        return -1;
    for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
        if (RecordAt(*list, i)->GetTypeId() == typeId)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

KvgObjectWithAdditionalData::KvgObjectWithAdditionalData(const KvgObjectWithAdditionalData& other)
    : KvgCountedObjectWithType(other), m_additionalData(CopyAdditionalDataList(other.m_additionalData)) {}

KvgObjectWithAdditionalData& KvgObjectWithAdditionalData::operator=(const KvgObjectWithAdditionalData& other) {
    // Without this test, assigning an object to itself would drop its unflagged records.
    if (this != &other) {
        KvgCountedObjectWithType::operator=(other);
        // The clones are made before the old list is touched, so a failed clone leaves the present
        // list in place, though the base part has been assigned by then.
        SetAdditionalDataList(CopyAdditionalDataList(other.m_additionalData), false);
    }
    return *this;
}

KvgObjectWithAdditionalData::~KvgObjectWithAdditionalData() { delete m_additionalData; }

std::uint32_t KvgObjectWithAdditionalData::GetClassId() const { return kClassId; }

bool KvgObjectWithAdditionalData::IsKindOf(std::uint32_t classId) const { return classId == kClassId; }

void KvgObjectWithAdditionalData::AddAdditionalData(KvgAdditionalData* record) {
    if (!record)
        return;
    if (!m_additionalData)
        m_additionalData = new KvgArrayOfHandle;
    m_additionalData->Append(KvHandle(record));
}

void KvgObjectWithAdditionalData::SetAdditionalDataList(KvgArrayOfHandle* list, bool keep) {
    // Passing the list already held must do nothing; going on with keep false would delete the
    // list just installed.
    if (list == m_additionalData)
        return;
    KvgArrayOfHandle* old = m_additionalData;
    m_additionalData = list;
    if (!keep)
        delete old;
}

KvgAdditionalDataHandle KvgObjectWithAdditionalData::GetAdditionalData(std::int32_t typeId) const {
    return FindAdditionalDataByType(m_additionalData, typeId);
}

int KvgObjectWithAdditionalData::FindAdditionalDataIndex(std::int32_t typeId) const {
    return IndexOfType(m_additionalData, typeId);
}

KvgAdditionalDataHandle KvgObjectWithAdditionalData::GetAdditionalDataAt(int index) const {
    if (!m_additionalData)
        return nullptr;
    // Reads the entry directly instead of through RecordAt, so a null entry comes back as a null
    // handle here and does not throw.
    return KvgAdditionalDataHandle(static_cast<KvgAdditionalData*>((*m_additionalData)[index].Get()));
}

void KvgObjectWithAdditionalData::RemoveAdditionalData(std::int32_t typeId) {
    int index = IndexOfType(m_additionalData, typeId);
    if (index >= 0)
        RemoveAdditionalDataAt(index);
}

void KvgObjectWithAdditionalData::RemoveAdditionalDataAt(int index) {
    if (!m_additionalData)
        return;
    m_additionalData->RemoveAt(index);
    // Going back to a null pointer keeps an emptied object equal to one that never had records;
    // the next AddAdditionalData makes a new list.
    if (m_additionalData->GetCount() == 0) {
        delete m_additionalData;
        m_additionalData = nullptr;
    }
}

KvgAdditionalDataHandle FindAdditionalDataByType(const KvgArrayOfHandle* list, std::int32_t typeId) {
    int index = IndexOfType(list, typeId);
    if (index < 0)
        return nullptr;
    return KvgAdditionalDataHandle(RecordAt(*list, static_cast<std::uint32_t>(index)));
}

KvgArrayOfHandle* CopyAdditionalDataList(const KvgArrayOfHandle* list) {
    if (!list)
        return nullptr;
    // The first pass only counts, so that the list can be sized once and an unflagged source costs
    // no allocation. With copy flags set, clear, set, the count is 2 and the copy holds clones of
    // records 0 and 2, now at indices 0 and 1.
    std::uint32_t flagged = 0;
    for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
        if (RecordAt(*list, i)->GetCopyFlag())
            ++flagged;
    }
    if (flagged == 0)
        return nullptr;
    KvgArrayOfHandle* copy = new KvgArrayOfHandle;
    try {
        copy->SetCapacity(flagged);
        for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
            const KvgAdditionalData* record = RecordAt(*list, i);
            if (!record->GetCopyFlag())
                continue;
            KvgAdditionalData* clone = record->Clone();
            // A null clone appended here would make later searches throw when they reach it.
            if (!clone)
                throw KvgMallocException();
            copy->Append(KvHandle(clone));
        }
    } catch (...) {
        // Until it is returned the new list has no other owner, so it is deleted here, along with
        // the handles to the clones made so far, before the exception goes on.
        delete copy;
        throw;
    }
    return copy;
}

bool FindAdditionalDataIntegerTag(const KvgObjectWithAdditionalData* object, std::int32_t value) {
    if (!object || !object->GetAdditionalDataList())
        return false;
    const KvgArrayOfHandle& list = *object->GetAdditionalDataList();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        const KvgAdditionalData* record = RecordAt(list, i);
        // The class test guards the cast below, because a type id alone does not prove that the
        // record has integers. A record that fails any test is passed over and the walk goes on,
        // so a later record can still match.
        if (!record->IsKindOf(KvgAdditionalDataBaseTypes::kClassId) || record->GetTypeId() != kFaceTagTypeId)
            continue;
        const KvgArrayOfInt& integers = static_cast<const KvgAdditionalDataBaseTypes*>(record)->GetIntegers();
        if (integers.GetCount() == 1 && integers[0] == value)
            return true;
    }
    return false;
}
