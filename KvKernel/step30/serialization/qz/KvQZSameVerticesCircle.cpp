/*
 * Builds a full circle from a stored centre and axis: Read takes both from the stream, and Build
 * later adds the start point, which fixes the radius and the zero angle.
 */
#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"

#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

KvQZSameVerticesCircle::~KvQZSameVerticesCircle() = default;

std::uint32_t KvQZSameVerticesCircle::GetClassId() const {
    return kClassId;
}

bool KvQZSameVerticesCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZClassicalCircle::IsKindOf(classId);
}

// The radius is the distance from centre to start: centre (0, 0, 0) and start (3, 4, 0) give
// radius 5 and X direction (0.6, 0.8, 0). It must be taken before u is normalised.
bool KvQZSameVerticesCircle::Build(const KvgVector3d& start, const KvgVector3d&, KvHandleT<KvgCurve>& out) {
    const KvgVector3d& centre = GetCentre();
    KvgVector3d u = start - centre;
    const double radius = u.Length();
    if (NormalizeVector3dInPlace(u) != kKvOk || NormalizeVector3dInPlace(m_axis) != kKvOk)
        return false;
    KvHandleT<KvgCurve> circle;
    if (!CreateCircle(centre, u, m_axis, true, radius, circle) ||
        circle->RestrictRange(KvgInterval(0.0, 360.0)) != kKvOk)
        return false;
    out = circle;
    return true;
}

bool KvQZSameVerticesCircle::Read(KvQZDeserialization& qz) {
    KvgVector3d centre;
    if (!qz.ReadQuantisedVector(centre) || !qz.ReadQuantisedVector(m_axis))
        return false;
    // The centre is stored only once both vectors have been read.
    SetCentre(centre);
    return true;
}
