/*
 * Compares and copies vector picture patterns. Comparison goes from cheap to costly: class, kind
 * and vector, then the tessellation objects, then their coordinates. Copies share the tessellation
 * by handle, so its coordinates are not duplicated.
 */
#include "KvKernel/step30/KvVPicturePattern.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/step30/KvSessionTableMerge.h"

KvVPicturePattern::~KvVPicturePattern() = default;

std::uint32_t KvVPicturePattern::GetClassId() const {
    return kClassId;
}

bool KvVPicturePattern::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPattern::IsKindOf(classId);
}

bool KvVPicturePattern::IsSame(const KvPattern& other) const {
    // The exact class is required, which makes the cast below valid.
    if (other.GetClassId() != kClassId)
        return false;
    const auto& o = static_cast<const KvVPicturePattern&>(other);
    if (kind != o.kind || !IsNearlyEqual(vector.x, o.vector.x) || !IsNearlyEqual(vector.y, o.vector.y))
        return false;
    const KvMarkupTessData* a = tessellation.Get();
    const KvMarkupTessData* b = o.tessellation.Get();
    // One shared tessellation, or none on both sides, counts as the same without reading
    // coordinates.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const KvgArrayOfFloat& p = a->GetCoordinates();
    const KvgArrayOfFloat& q = b->GetCoordinates();
    if (p.GetCount() != q.GetCount())
        return false;
    for (std::uint32_t i = 0; i < p.GetCount(); ++i) {
        if (!IsNearlyEqual(p[int(i)], q[int(i)]))
            return false;
    }
    return true;
}

// The copy is filled field by field from a new pattern, so the KvPattern part keeps its defaults,
// whereas Clone copies that part too. A null valueCopy skips the copy and only the origin is
// filled.
int KvVPicturePattern::SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                                   KvPRCBaseWithFileStructure& origin) const {
    if (valueCopy) {
        auto* copy = new KvVPicturePattern();
        copy->kind = kind;
        copy->vector = vector;
        copy->tessellation = tessellation;
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

KvPattern* KvVPicturePattern::Clone() const {
    return new KvVPicturePattern(*this);
}
