/*
 * Gives PRC entities their attribute lookup and the clean-up that stops other entities from
 * pointing at one that is going away. Both work on the entity's additional-data list, where
 * records are found by id. The clean-up runs from the destructor, and derived classes can call it
 * earlier.
 */
#include "KvKernel/step30/KvPRCAllBase.h"

#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvStepEntityReference.h"

KvPRCAllBase::~KvPRCAllBase() {
    ReleaseCyclicReferences();
}

KvHandle* KvPRCAllBase::GetReferences(std::uint32_t& count) {
    count = 0;
    return nullptr;
}

KvArrayOfModellerAttributes* KvPRCAllBase::GetModellerAttributes() const {
    KvgAdditionalDataHandle record = GetAdditionalData(kKvAdditionalDataAttributes);
    // The kind test guards the cast below: a record of another class under this id counts as no
    // attributes.
    if (!record || !record->IsKindOf(KvArrayOfModellerAttributes::kClassId))
        return nullptr;
    return static_cast<KvArrayOfModellerAttributes*>(record.Get());
}

KvArrayOfModellerAttributes* KvPRCAllBase::FindModellerAttributes() const {
    if (!GetAdditionalDataList())
        return nullptr;
    // The qualified call bypasses virtual dispatch, so an override of GetModellerAttributes is not
    // used here.
    return KvPRCAllBase::GetModellerAttributes();
}

void KvPRCAllBase::ReleaseCyclicReferences() {
    if (!GetAdditionalDataList())
        return;
    int index = FindAdditionalDataIndex(kKvAdditionalDataCyclicFathers);
    if (index < 0)
        return;
    KvgAdditionalDataHandle record = GetAdditionalDataAt(index);
    if (!record->IsKindOf(KvPointerAttribute::kClassId))
        return;
    auto* fathers =
        static_cast<KvArrayOfCyclicReferenceFathers*>(static_cast<KvPointerAttribute*>(record.Get())->GetObject());
    if (!fathers)
        return;
    for (std::uint32_t i = 0; i < fathers->GetCount(); ++i) {
        KvPRCAllBase* father = fathers->GetFather(static_cast<int>(i));
        if (!father)
            continue;
        std::uint32_t count = 0;
        KvHandle* references = father->GetReferences(count);
        // The base GetReferences answers null with count 0, so a father without references is
        // passed over.
        for (std::uint32_t k = 0; references && k < count; ++k) {
            KvgCountedObject* object = references[k].Get();
            if (!object)
                continue;
            auto* reference = static_cast<KvgCountedObjectWithType*>(object);
            if (!reference->IsKindOf(KvStepEntityReference::kClassId))
                continue;
            KvHandleT<KvStep>& target = static_cast<KvStepEntityReference*>(reference)->GetTargetHandle();
            // Only targets equal to this entity are cleared; the father's references to other
            // entities stay.
            if (static_cast<KvPRCAllBase*>(target.Get()) == this)
                target.Release();
        }
    }
    RemoveAdditionalDataAt(index);
}
