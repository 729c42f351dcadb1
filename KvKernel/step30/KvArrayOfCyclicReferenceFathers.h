// The entities that hold references to an entity, with how many each holds, so that it can clear them when it dies.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"

class KvPRCAllBase;

// Attached to the referenced entity as a pointer attribute of id 10200 that is never copied with it. Fathers are
// counted handles: a target and its fathers hold each other until the target's clean-up, or the father's removal,
// breaks the pair.
class KvArrayOfCyclicReferenceFathers : public KvMemoryManageableObject {
public:
    KvArrayOfCyclicReferenceFathers() noexcept = default;
    ~KvArrayOfCyclicReferenceFathers() override;

    std::uint32_t GetCount() const { return m_fathers.GetCount(); }
    KvPRCAllBase* GetFather(int index) const;
    std::uint32_t GetCounter(int index) const { return m_counters[index]; }
    // Index of the father (by identity); -1 when absent.
    int Find(const KvPRCAllBase* father) const;

    // Counts one more reference of the father; a new father is appended with counter 1.
    void Add(KvPRCAllBase* father);
    // Counts one reference less; at 0 the father and its counter are removed. False when the father is absent.
    bool Remove(const KvPRCAllBase* father);

private:
    KvgArrayOfHandle m_fathers;
    KvgArrayOfUInt m_counters;
};

// Kinds of entity that receive fathers: 1000046, representation items, topology items, markups, markup leaders,
// references on topology items, product occurrences and part definitions.
bool IsReferenceableEntity(const KvPRCAllBase* entity);

// Records father as holding one more reference to entity. Answers 0.
std::int32_t AddCyclicReferenceFather(KvPRCAllBase* entity, KvPRCAllBase* father);
// Records one reference less; the father list and its 10200 entry go when no father is left. Answers 0, or -1
// when the entity keeps no father list.
std::int32_t RemoveCyclicReferenceFather(KvPRCAllBase* entity, const KvPRCAllBase* father);

// The father list attached to the entity; null when none.
KvArrayOfCyclicReferenceFathers* GetCyclicReferenceFathers(const KvPRCAllBase* entity);
