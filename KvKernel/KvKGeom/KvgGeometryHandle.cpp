/*
 * Gives a handle sole hold of its geometry before a change, cloning through the surface or curve
 * interface only when the reference count shows another holder.
 */
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

namespace {
// A new copy of a curve or surface (count 0), or null when none was made.
KvgGeometry* CloneGeometry(const KvgGeometry& geometry) {
    if (geometry.IsKindOf(KvgSurface::kClassId)) {
        KvgSurface* copy = nullptr;
        if (static_cast<const KvgSurface&>(geometry).Clone(&copy) == kKvOk)
            return copy;
    } else if (geometry.IsKindOf(KvgCurve::kClassId)) {
        KvgCurve* copy = nullptr;
        if (static_cast<const KvgCurve&>(geometry).Clone(&copy) == kKvOk)
            return copy;
    }
    return nullptr;
}
} // namespace

KvgGeometry* KvgGeometryHandle::MakeUnique() {
    KvgGeometry* current = object.Get();
    if (!current)
        return nullptr;
    // The count decides, not the shared flag: at a count of 1 the object stays in place and only
    // the flag changes.
    if (current->GetReferenceCount() > 1) {
        KvgGeometry* copy = CloneGeometry(*current);
        if (!copy)
            return nullptr;
        // Releases this handle's hold on the old object, which lives on with its other holders.
        object = KvHandleT<KvgGeometry>(copy);
    }
    shared = false;
    return object.Get();
}
