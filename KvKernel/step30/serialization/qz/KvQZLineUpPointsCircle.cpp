#include "KvKernel/step30/serialization/qz/KvQZLineUpPointsCircle.h"

#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSquaredNormTolerance = 1e-24;

// The unit vector, or zero for a vector too short to normalise.
KvgVector3d UnitOrZero(const KvgVector3d& v) {
    const KvgVector3d zero;
    KvgVector3d unit;
    NormalizeVector3d(v, unit, &zero, kSquaredNormTolerance);
    return unit;
}

} // namespace

KvQZLineUpPointsCircle::~KvQZLineUpPointsCircle() = default;

std::uint32_t KvQZLineUpPointsCircle::GetClassId() const {
    return kClassId;
}

bool KvQZLineUpPointsCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCircle::IsKindOf(classId);
}

bool KvQZLineUpPointsCircle::Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) {
    const KvgVector3d& p = m_through;
    // The centre is where the perpendicular bisectors of the two chords meet, in their plane; a degenerate
    // configuration leaves zero directions, and the closest approach fails.
    const KvgVector3d u1 = UnitOrZero(p - start);
    const KvgVector3d u2 = UnitOrZero(end - p);
    const KvgVector3d n = UnitOrZero(u1.Cross(u2));
    const KvgVector3d d1 = UnitOrZero(n.Cross(u1));
    const KvgVector3d d2 = UnitOrZero(u2.Cross(n));
    const KvgVector3d m1 = (p + start) * 0.5;
    const KvgVector3d m2 = (end + p) * 0.5;
    double t1 = 0.0;
    double t2 = 0.0;
    if (ComputeClosestLineParameters(m1, d1, m2, d2, t1, t2) != kKvOk)
        return false;
    const KvgVector3d centre = m1 + t1 * d1;
    const double radius = (start - centre).Length();

    KvgVector3d toThrough = p - centre;
    KvgVector3d chord = start - end;
    KvgVector3d toStart = start - centre;
    KvgVector3d toEnd = end - centre;
    if (NormalizeVector3dInPlace(toThrough) != kKvOk || NormalizeVector3dInPlace(chord) != kKvOk ||
        NormalizeVector3dInPlace(toStart) != kKvOk || NormalizeVector3dInPlace(toEnd) != kKvOk)
        return false;
    KvgVector3d axis = toStart.Cross(toThrough);
    if (NormalizeVector3dInPlace(axis) != kKvOk)
        return false;
    // Y along the chord from the end to the start, X across it: the start lies on the positive Y side and the end
    // on the negative one, so the arc from the start through the point to the end never crosses 0/360.
    const KvgVector3d x = chord.Cross(axis);
    KvHandleT<KvgCurve> circle;
    if (!CreateCircle(centre, x, chord, false, radius, circle))
        return false;
    double a1 = 0.0;
    double a2 = 0.0;
    if (KvgVector3d::Angle(toStart, x, a1) != kKvOk || KvgVector3d::Angle(toEnd, x, a2) != kKvOk)
        return false;
    const KvgInterval interval(std::fabs(a1) * kDegreesPerRadian, 360.0 - std::fabs(a2) * kDegreesPerRadian);
    if (circle->RestrictRange(interval) != kKvOk)
        return false;
    out = circle;
    return true;
}

bool KvQZLineUpPointsCircle::Read(KvQZDeserialization& qz) {
    // The answer is not looked at: a width of 0 leaves the through point at zero.
    static_cast<void>(qz.ReadQuantisedVector(m_through));
    return true;
}
