/*
 * Places items through a transformation that may be shared between systems and a chain of local
 * coordinate systems. The composite is built from the outermost system inwards, and IsEqual
 * compares those composites rather than the own transformations. PlaceInSession builds on
 * ApplyTransformation and leaves its result in the session table.
 */
#include "KvKernel/step30/KvCoordinateSystem.h"

#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvStepSession.h"

#include <memory>
#include <unordered_set>

namespace {

bool IsIdentityCartesian(const KvTransformation3d& t) {
    return t.IsKindOf(KvCartesianTransformation3d::kClassId) &&
           static_cast<const KvCartesianTransformation3d&>(t).IsTrivial();
}

// The composite along the chain of local coordinate systems; a system met again ends the chain there.
KvTransformation3d* Composite(const KvCoordinateSystem* system, std::unordered_set<const KvCoordinateSystem*>& seen) {
    seen.insert(system);
    const KvCoordinateSystem* parent = system->GetLocalCoordinateSystem();
    const KvTransformation3d* own = system->GetTransformation();
    if (parent && !seen.count(parent)) {
        std::unique_ptr<KvTransformation3d> outer(Composite(parent, seen));
        if (!own)
            return outer.release();
        return outer->Multiply(*own);
    }
    if (own)
        if (KvTransformation3d* clone = own->Clone())
            return clone;
    return new KvCartesianTransformation3d;
}

} // namespace

KvCoordinateSystem::KvCoordinateSystem(KvTransformation3d* transformation) : m_transformation(transformation) {}

KvCoordinateSystem::~KvCoordinateSystem() = default;

std::uint32_t KvCoordinateSystem::GetClassId() const {
    return kClassId;
}

bool KvCoordinateSystem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvCoordinateSystem::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvCoordinateSystem::ApplyTransformation(const KvTransformation3d& transformation) {
    if (IsIdentityCartesian(transformation))
        return 0;
    KvTransformation3d* own = GetTransformation();
    if (!own) {
        SetTransformation(transformation.Clone());
        return 0;
    }
    // Copies of a system share its transformation, so composing in place is allowed only at
    // reference count 1; otherwise the other holders would move too. If ComposeWith fails, the
    // general product below takes over.
    if (own->IsKindOf(KvCartesianTransformation3d::kClassId) &&
        transformation.IsKindOf(KvCartesianTransformation3d::kClassId) && own->GetReferenceCount() == 1 &&
        static_cast<KvCartesianTransformation3d*>(own)->ComposeWith(
            static_cast<const KvCartesianTransformation3d&>(transformation)) == 0)
        return 0;
    SetTransformation(own->Multiply(transformation));
    return 0;
}

std::int32_t KvCoordinateSystem::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return 0;
}

KvRepresentationItem* KvCoordinateSystem::Clone() const {
    return new KvCoordinateSystem(*this);
}

KvRepresentationItem* KvCoordinateSystem::CloneSecond() const {
    return Clone();
}

KvTransformation3d* KvCoordinateSystem::GetCompositeTransformation() const {
    std::unordered_set<const KvCoordinateSystem*> seen;
    return Composite(this, seen);
}

bool KvCoordinateSystem::IsEqual(const KvCoordinateSystem* a, const KvCoordinateSystem* b, double tolerance) {
    if (a == b)
        return true;
    // Names are compared by record pointer, and two distinct systems without a name record are
    // never equal.
    if (!a || !b || !a->GetNameInfo() || a->GetNameInfo() != b->GetNameInfo())
        return false;
    std::unique_ptr<KvTransformation3d> ta(a->GetCompositeTransformation());
    std::unique_ptr<KvTransformation3d> tb(b->GetCompositeTransformation());
    return ta->IsEqual(*tb, tolerance);
}

std::int32_t KvCoordinateSystem::PlaceInSession(KvCoordinateSystem*& slot, const KvTransformation3d& transformation) {
    if (IsIdentityCartesian(transformation))
        return 0;
    KvHandleT<KvCoordinateSystem> placed;
    if (slot) {
        // The copy shares the slot's transformation, which raises its count above 1, so
        // ApplyTransformation makes a new product and the system in the slot stays unchanged.
        placed = new KvCoordinateSystem(*slot);
        if (const std::int32_t result = placed->ApplyTransformation(transformation))
            return result;
    } else {
        placed = new KvCoordinateSystem(transformation.Clone());
    }
    KvStepSession& session = GetStepSession();
    const int index = session.FindOrAddCoordinateSystem(placed.Get(), 1e-12);
    // The slot is a plain pointer and the local handle lets go on return, so it must take the
    // table's entry.
    slot = static_cast<KvCoordinateSystem*>(session.GetCoordinateSystems()[index].Get());
    return 0;
}
