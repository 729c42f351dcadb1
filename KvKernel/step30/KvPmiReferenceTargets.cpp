#include "KvKernel/step30/KvPmiReferenceTargets.h"

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvStepEntityReference.h"

void ClearReferenceTargets(KvPRCAllBase* father) {
    std::uint32_t count = 0;
    KvHandle* references = father->GetReferences(count);
    for (std::uint32_t i = 0; references && i < count; ++i) {
        auto* reference = static_cast<KvgCountedObjectWithType*>(references[i].Get());
        if (reference && reference->IsKindOf(KvStepEntityReference::kClassId))
            static_cast<KvStepEntityReference*>(reference)->SetTargets(nullptr, nullptr, father);
    }
}

void ClearAnnotationAndViewTargets(KvgArrayOfHandle& annotations, KvgArrayOfHandle& views) {
    KvgArrayOfHandle markups;
    for (KvHandle& annotation : annotations)
        if (annotation && static_cast<KvStep*>(annotation.Get())->IsKindOf(KvAnnotationEntity::kClassId))
            static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(markups, nullptr);
    for (KvHandle& markup : markups)
        ClearReferenceTargets(static_cast<KvPRCAllBase*>(markup.Get()));
    for (KvHandle& view : views)
        if (view)
            ClearReferenceTargets(static_cast<KvPRCAllBase*>(view.Get()));
}
