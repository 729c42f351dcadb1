/*
 * Links an entity to a target, and in the extended form to a second one, while recording a father
 * with them so that a dying target can be cleared. SetTargets changes targets and records
 * together; the Add and Remove calls touch the records alone. The base reaches the extra target by
 * class id and downcast, so one set of code serves both forms. Placement goes through the
 * session's coordinate-system table.
 */
#include "KvKernel/step30/KvStepEntityReference.h"

#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"

// The local coordinate system is not copied and starts null, so a copy is unplaced.
KvStepEntityReference::KvStepEntityReference(const KvStepEntityReference& other)
    : KvStep(other), m_target(other.m_target) {}

KvStepEntityReference::~KvStepEntityReference() = default;

std::uint32_t KvStepEntityReference::GetClassId() const {
    return kClassId;
}

bool KvStepEntityReference::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvStepEntityReference::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvStepEntityReference::IdleOperation(const KvgCountedObjectWithType* object) {
    if (object)
        object->GetClassId();
    return 0;
}

std::int32_t KvStepEntityReference::ApplyTransformation(const KvCartesianTransformation3d& transformation) {
    return KvCoordinateSystem::PlaceInSession(m_localCoordinateSystem, transformation);
}

KvHandleT<KvStep>* KvStepEntityReference::ExtraTargetSlot() {
    // IsKindOf is virtual, so the downcast happens only on an extended object. While the base
    // constructor or destructor runs, it answers for the base and the slot is null.
    if (!IsKindOf(KvStepExtendedEntityReference::kClassId))
        return nullptr;
    return &static_cast<KvStepExtendedEntityReference*>(this)->GetExtraTargetHandle();
}

KvStep* KvStepEntityReference::GetExtraTarget() const {
    if (!IsKindOf(KvStepExtendedEntityReference::kClassId))
        return nullptr;
    return static_cast<const KvStepExtendedEntityReference*>(this)->GetExtraTargetHandle().Get();
}

std::int32_t KvStepEntityReference::AddFatherToTargets(KvPRCAllBase* father, bool withExtra) {
    // The answer for the extra target is dropped: a -1 below concerns the main target, and an
    // extra one asked for and present has the father recorded by then.
    if (withExtra)
        if (KvStep* extra = GetExtraTarget())
            AddCyclicReferenceFather(extra, father);
    KvStep* target = m_target.Get();
    if (!target || !IsReferenceableEntity(target))
        return -1;
    return AddCyclicReferenceFather(target, father);
}

std::int32_t KvStepEntityReference::RemoveFatherFromTargets(KvPRCAllBase* father, bool withExtra) {
    if (withExtra)
        if (KvStep* extra = GetExtraTarget())
            RemoveCyclicReferenceFather(extra, father);
    KvStep* target = m_target.Get();
    if (!target)
        return 0;
    if (!IsReferenceableEntity(target))
        return -1;
    return RemoveCyclicReferenceFather(target, father);
}

void KvStepEntityReference::SetTargets(KvStep* extraTarget, KvStep* target, KvPRCAllBase* father) {
    // The father leaves the old targets before the slots are overwritten, since afterwards their
    // pointers are gone and the stale records could not be found from here. On a plain reference
    // the slot is null and extraTarget is ignored.
    KvHandleT<KvStep>* extraSlot = ExtraTargetSlot();
    if (extraSlot && extraSlot->Get())
        RemoveCyclicReferenceFather(extraSlot->Get(), father);
    if (m_target)
        RemoveCyclicReferenceFather(m_target.Get(), father);
    if (extraSlot)
        extraSlot->Assign(extraTarget);
    m_target.Assign(target);
    if (extraSlot && extraSlot->Get())
        AddCyclicReferenceFather(extraSlot->Get(), father);
    if (m_target && IsReferenceableEntity(m_target.Get()))
        AddCyclicReferenceFather(m_target.Get(), father);
}

KvStepExtendedEntityReference::KvStepExtendedEntityReference(const KvStepExtendedEntityReference& other)
    : KvStepEntityReference(other), m_extraTarget(other.m_extraTarget) {}

KvStepExtendedEntityReference::~KvStepExtendedEntityReference() = default;

std::uint32_t KvStepExtendedEntityReference::GetClassId() const {
    return kClassId;
}

bool KvStepExtendedEntityReference::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStepEntityReference::IsKindOf(classId);
}
