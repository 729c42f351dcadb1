/*
 * Walks the product tree and flattens it into a list, using marks stored on the objects themselves
 * instead of a separate visited set. The marks outlive the walk, so a later walk over the same
 * objects passes over whatever is still marked until RemoveVisitMark is called on it. Occurrences
 * and parts share one record id: on an occurrence the mark only says "seen", on a part its value
 * is the position to reuse.
 */
#include "KvKernel/step30/KvProductTreeWalk.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"

#include <vector>

namespace {

// The kind test guards the cast, as a record is looked up by id alone. The result is not counted,
// so use it only while the object keeps the record.
const KvgAdditionalDataBaseTypes* FindMark(const KvgObjectWithAdditionalData* object) {
    if (!object)
        return nullptr;
    KvgAdditionalDataHandle record = object->GetAdditionalData(kKvAdditionalDataVisitMark);
    if (!record || !record->IsKindOf(KvgAdditionalDataBaseTypes::kClassId))
        return nullptr;
    return static_cast<const KvgAdditionalDataBaseTypes*>(record.Get());
}

} // namespace

void SetVisitMark(KvgObjectWithAdditionalData* object, std::int32_t value) {
    if (!object || FindMark(object))
        return;
    auto* record = new KvgAdditionalDataBaseTypes(kKvAdditionalDataVisitMark, true);
    record->GetIntegers().Append(value);
    object->AddAdditionalData(record);
}

bool GetVisitMark(const KvgObjectWithAdditionalData* object, std::int32_t* value) {
    const KvgAdditionalDataBaseTypes* mark = FindMark(object);
    if (!mark)
        return false;
    // The caller's value stays untouched when the count differs, so initialise it before the call.
    if (value && mark->GetIntegers().GetCount() == 1)
        *value = mark->GetIntegers()[0];
    return true;
}

void RemoveVisitMark(KvgObjectWithAdditionalData* object) {
    if (object)
        object->RemoveAdditionalData(kKvAdditionalDataVisitMark);
}

void CollectTreeOccurrences(KvProductOccurence* occurrence, KvgArrayOfHandle& list, KvgArrayOfUInt* partIndices,
                            bool effective, bool internalPrototypesOnly) {
    // Depth first with an explicit stack, children pushed in reverse so that they come off in order: the same
    // order as visiting each child's sub-tree before the next child, without a recursion as deep as the tree.
    std::vector<KvProductOccurence*> pending{occurrence};
    std::vector<KvProductOccurence*> children;
    while (!pending.empty()) {
        KvProductOccurence* o = pending.back();
        pending.pop_back();
        // Tested on popping, not on pushing: an occurrence reachable by two paths may wait on the
        // stack twice but is listed once, and a cycle ends here.
        if (!o || GetVisitMark(o))
            continue;
        SetVisitMark(o, -1);
        list.Append(KvHandle(o));
        if (partIndices) {
            KvPartDefinition* part = effective ? o->GetEffectivePart() : o->GetPart();
            std::int32_t mark = 0;
            if (!part) {
                partIndices->Append(kKvNoPartIndex);
            } else if (GetVisitMark(part, &mark)) {
                // With parts P, none, P the entries become 0, kKvNoPartIndex, 0. A part still
                // marked from an earlier walk would put its old position here.
                partIndices->Append(static_cast<std::uint32_t>(mark));
            } else {
                // Taken from the index list's own count, so it matches the occurrence's place in
                // the list only when both lists start equally long.
                const std::uint32_t position = partIndices->GetCount();
                SetVisitMark(part, static_cast<std::int32_t>(position));
                partIndices->Append(position);
            }
        }
        children.clear();
        if (effective) {
            KvgArrayOfHandle sons;
            o->CollectSons(sons);
            for (const KvHandle& son : sons)
                children.push_back(static_cast<KvProductOccurence*>(son.Get()));
        } else {
            KvProductOccurence* prototype = o->GetPrototype();
            const bool followLinks =
                !(internalPrototypesOnly && prototype && !(prototype->GetFlags() & KvProductOccurence::kFlagInternal));
            if (followLinks) {
                if (prototype)
                    children.push_back(prototype);
                if (!internalPrototypesOnly && o->GetExternalData())
                    children.push_back(o->GetExternalData());
            }
            for (const KvHandle& son : o->GetSons())
                children.push_back(static_cast<KvProductOccurence*>(son.Get()));
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}
