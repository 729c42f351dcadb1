#include "KvKernel/step30/serialization/qz/KvQZClassicalCircle.h"

#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

namespace {

// The parameter of the point's one projection on the circle; false unless there is exactly one.
bool ProjectOnce(const KvgCurve& circle, const KvgVector3d& point, double& t) {
    KvgInterval range;
    if (circle.GetRange(range) != kKvOk)
        return false;
    KvgArrayOfCurveProjection found;
    if (circle.ProjectPointAll(&range, point, true, nullptr, *GetQZQuantum(), false, found) != kKvOk ||
        found.GetCount() != 1)
        return false;
    t = found[0].parameter;
    return true;
}

} // namespace

KvQZClassicalCircle::~KvQZClassicalCircle() = default;

std::uint32_t KvQZClassicalCircle::GetClassId() const {
    return kClassId;
}

bool KvQZClassicalCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCircle::IsKindOf(classId);
}

bool KvQZClassicalCircle::Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) {
    const KvgVector3d a = start - m_centre;
    const KvgVector3d b = end - m_centre;
    const double radius = (a.Length() + b.Length()) * 0.5;
    // The reference direction points away from the arc's middle (the short arc) or to it (the long arc), so that
    // the ends lie at 180 -/+ p/2 or at p/2 and 360 - p/2 and the arc never crosses 0/360.
    KvgVector3d x = m_majorArc ? a + b : -(a + b);
    KvgVector3d z = m_majorArc ? -a.Cross(b) : a.Cross(b);
    if (NormalizeVector3dInPlace(x) != kKvOk || NormalizeVector3dInPlace(z) != kKvOk)
        return false;
    KvHandleT<KvgCurve> circle;
    if (!CreateCircle(m_centre, x, z, true, radius, circle))
        return false;
    double t0 = 0.0;
    double t1 = 0.0;
    if (!ProjectOnce(*circle, start, t0) || !ProjectOnce(*circle, end, t1) ||
        circle->RestrictRange(KvgInterval(t0, t1)) != kKvOk)
        return false;
    out = circle;
    return true;
}

bool KvQZClassicalCircle::Read(KvQZDeserialization& qz) {
    // The centre's answer is not looked at: a width of 0 leaves it at zero and the flag follows.
    static_cast<void>(qz.ReadQuantisedVector(m_centre));
    std::uint8_t flag = 0;
    if (!qz.ReadBoolean(flag))
        return false;
    m_majorArc = flag;
    return true;
}
