/*
 * Identifies the compressed circle record by class id and offers its shared building step: a
 * placement from an origin and two directions, then a circle of the given radius on it.
 */
#include "KvKernel/step30/serialization/qz/KvQZCircle.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"

KvQZCircle::~KvQZCircle() = default;

std::uint32_t KvQZCircle::GetClassId() const {
    return kClassId;
}

bool KvQZCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCurve::IsKindOf(classId);
}

bool KvQZCircle::CreateCircle(const KvgVector3d& origin, const KvgVector3d& first, const KvgVector3d& second,
                              bool secondIsMain, double radius, KvHandleT<KvgCurve>& out) {
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(origin, first, second, secondIsMain) != kKvOk)
        return false;
    KvgCircle* made = nullptr;
    const KvStatus status = KvgCircle::Create(frame, &radius, &made);
    // The handle takes the new circle before the status is tested, so an early return cannot leak
    // it.
    KvHandleT<KvgCurve> circle(made);
    if (status != kKvOk || !made)
        return false;
    out = circle;
    return true;
}
