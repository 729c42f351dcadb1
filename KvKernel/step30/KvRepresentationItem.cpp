/*
 * Provides the default answers of a representation item, which derived classes override where they
 * have content, and two helpers for those that store a tessellation. The defaults differ in
 * meaning: computing calls answer -1, while setting or clearing a tessellation answers 0 although
 * nothing is stored.
 */
#include "KvKernel/step30/KvRepresentationItem.h"

#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvProductTessellation.h"

KvRepresentationItem::KvRepresentationItem(const KvRepresentationItem& other)
    : KvStep(other), m_localCoordinateSystem(other.m_localCoordinateSystem) {
    // The name record may be null. Only bit 15 changes: 0x8005 becomes 0x0005.
    if (KvNameInfo* info = GetNameInfo())
        info->behaviour = static_cast<std::uint16_t>(info->behaviour & ~kKvBehaviourPlacedInPart);
}

KvRepresentationItem::~KvRepresentationItem() = default;

std::uint32_t KvRepresentationItem::GetClassId() const {
    return kClassId;
}

bool KvRepresentationItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvRepresentationItem::CountItems() const {
    return 1;
}

std::uint32_t KvRepresentationItem::CountItemsSecond() const {
    // Goes through the virtual call, so a class that overrides CountItems changes both counts.
    return CountItems();
}

std::int32_t KvRepresentationItem::ApplyTransformation(const KvTransformation3d& transformation) {
    return KvCoordinateSystem::PlaceInSession(m_localCoordinateSystem, transformation);
}

std::int32_t KvRepresentationItem::GetBoundingBox(KvBoundingBox&, std::uint8_t) {
    return -1;
}

std::int32_t KvRepresentationItem::TessellateInto(KvGraphicParameters&) {
    return -1;
}

std::int32_t KvRepresentationItem::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return -1;
}

bool KvRepresentationItem::IsEmpty() const {
    return false;
}

std::int32_t KvRepresentationItem::SetTessellation(KvBaseTessData*) {
    return 0;
}

std::int32_t KvRepresentationItem::ClearTessellation() {
    return 0;
}

KvBaseTessData* KvRepresentationItem::GetTessellation() const {
    return nullptr;
}

void* KvRepresentationItem::GetContentHandle() {
    return nullptr;
}

std::int32_t KvRepresentationItem::AssignTessellation(KvHandleT<KvBaseTessData>& slot, KvBaseTessData* tessellation,
                                                      std::uint32_t acceptedClassId) {
    if (!tessellation) {
        slot.Release();
        return 0;
    }
    if (!tessellation->IsKindOf(acceptedClassId))
        return 200;
    slot.Assign(tessellation);
    return 0;
}

std::int32_t KvRepresentationItem::TessellateIntoWorkingCopy(std::uint32_t flags, const KvProductTessellation* request,
                                                             KvGraphicParameters& working, bool& ran) {
    ran = false;
    // Only the low byte forces a new run: with a stored tessellation, flags 0x100 stop here and
    // 0x101 go on. This exit comes before the assertion, so a null request passes when nothing has
    // to be computed.
    if (GetTessellation() && (flags & 0xFF) == 0)
        return 0;
    KV_STRONG_ASSERT(request);
    ran = true;
    working = request->GetGraphicParameters();
    // The assignment above shares the request's handles, so the array and result are replaced
    // after it; otherwise the new run would work with the request's own array.
    KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData());
    working.SetTessData(array.Get());
    working.SetResult(nullptr);
    // A class without its own TessellateInto answers -1 here with ran already true, so check the
    // result as well as ran.
    return TessellateInto(working);
}
