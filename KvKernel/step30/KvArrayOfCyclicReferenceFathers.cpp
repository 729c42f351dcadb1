/*
 * Keeps, on a referenced entity, the list of its fathers with a reference count for each. The free
 * functions find the list through the entity's pointer attribute, create it on the first reference
 * and drop it with the last. Fathers and counters are two parallel arrays, so any change to one
 * must be made at the same index in the other. Each recorded reference has to be matched by one
 * removal, or the handle keeps the father alive.
 */
#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"

#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/KvPointerAttribute.h"

KvArrayOfCyclicReferenceFathers::~KvArrayOfCyclicReferenceFathers() = default;

KvPRCAllBase* KvArrayOfCyclicReferenceFathers::GetFather(int index) const {
    return static_cast<KvPRCAllBase*>(m_fathers[index].Get());
}

int KvArrayOfCyclicReferenceFathers::Find(const KvPRCAllBase* father) const {
    for (std::uint32_t i = 0; i < m_fathers.GetCount(); ++i) {
        if (m_fathers[static_cast<int>(i)].Get() == father)
            return static_cast<int>(i);
    }
    return -1;
}

// A father added three times takes one slot with counter 3, and so needs three removals before it
// is released.
void KvArrayOfCyclicReferenceFathers::Add(KvPRCAllBase* father) {
    int index = Find(father);
    if (index >= 0) {
        ++m_counters[index];
        return;
    }
    m_fathers.Append(KvHandle(father));
    m_counters.Append(1);
}

bool KvArrayOfCyclicReferenceFathers::Remove(const KvPRCAllBase* father) {
    int index = Find(father);
    if (index < 0)
        return false;
    // A listed counter is at least 1, since Add starts it there and a father at 0 leaves the list,
    // so the decrement cannot wrap below zero.
    if (--m_counters[index] == 0) {
        const std::uint32_t count = m_fathers.GetCount();
        // Closes the gap in both arrays and keeps the order: fathers A, B, C with counters 1, 2, 3
        // become B, C with 2, 3 when A goes.
        for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < count; ++i) {
            m_fathers[static_cast<int>(i)] = m_fathers[static_cast<int>(i + 1)];
            m_counters[static_cast<int>(i)] = m_counters[static_cast<int>(i + 1)];
        }
        // The vacated last slot is released at once: a father must not outlive its last reference.
        m_fathers[static_cast<int>(count - 1)].Release();
        m_fathers.Resize(count - 1);
        m_counters.Resize(count - 1);
    }
    return true;
}

// IsKindOf also accepts derived classes, so one id covers a whole family. The entity must not be
// null.
bool IsReferenceableEntity(const KvPRCAllBase* entity) {
    static const std::uint32_t kinds[] = {1000046, 1000050, 1000001, 1000601, 1000618, 1000077, 1000901, 1000902};
    for (std::uint32_t kind : kinds) {
        if (entity->IsKindOf(kind))
            return true;
    }
    return false;
}

namespace {

// The 10200 pointer attribute of the entity and its index; null when absent or of another class.
KvPointerAttribute* FatherAttribute(const KvPRCAllBase* entity, int* indexOut) {
    int index = entity->FindAdditionalDataIndex(kKvAdditionalDataCyclicFathers);
    if (index < 0)
        return nullptr;
    KvgAdditionalDataHandle record = entity->GetAdditionalDataAt(index);
    // The class is checked before the cast because the id alone does not prove what kind of record
    // is stored under it.
    if (!record->IsKindOf(KvPointerAttribute::kClassId))
        return nullptr;
    if (indexOut)
        *indexOut = index;
    return static_cast<KvPointerAttribute*>(record.Get());
}

} // namespace

KvArrayOfCyclicReferenceFathers* GetCyclicReferenceFathers(const KvPRCAllBase* entity) {
    KvPointerAttribute* attribute = FatherAttribute(entity, nullptr);
    return attribute ? static_cast<KvArrayOfCyclicReferenceFathers*>(attribute->GetObject()) : nullptr;
}

std::int32_t AddCyclicReferenceFather(KvPRCAllBase* entity, KvPRCAllBase* father) {
    KvPointerAttribute* attribute = FatherAttribute(entity, nullptr);
    if (!attribute) {
        attribute = new KvPointerAttribute(kKvAdditionalDataCyclicFathers, nullptr, false, false);
        entity->AddAdditionalData(attribute);
    }
    // Tested apart from the attribute, since an attribute may exist while its object is still
    // null.
    if (!attribute->GetObject())
        attribute->SetObject(new KvArrayOfCyclicReferenceFathers);
    static_cast<KvArrayOfCyclicReferenceFathers*>(attribute->GetObject())->Add(father);
    return 0;
}

// Answers 0 even when this father is not in the list; -1 only tells that there is no list at all.
std::int32_t RemoveCyclicReferenceFather(KvPRCAllBase* entity, const KvPRCAllBase* father) {
    int index = -1;
    KvPointerAttribute* attribute = FatherAttribute(entity, &index);
    if (!attribute || !attribute->GetObject())
        return -1;
    auto* fathers = static_cast<KvArrayOfCyclicReferenceFathers*>(attribute->GetObject());
    fathers->Remove(father);
    // Comes last, as removing the entry can destroy the attribute and the list; neither pointer
    // may be used afterwards.
    if (fathers->GetCount() == 0)
        entity->RemoveAdditionalDataAt(index);
    return 0;
}
