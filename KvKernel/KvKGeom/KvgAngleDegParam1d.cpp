/*
 * Fixes the angle mapping's half-turn at 180, so the period is 360 and the reference window runs
 * from interval.min to interval.min + 360.
 */
#include "KvKernel/KvKGeom/KvgAngleDegParam1d.h"

#include <cmath>

KvgAngleDegParam1d::KvgAngleDegParam1d(const KvgInterval& interval) : KvgAngleParam1d(interval, 180.0, interval.min) {}

std::uint32_t KvgAngleDegParam1d::GetClassId() const {
    return kClassId;
}

bool KvgAngleDegParam1d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgAngleParam1d::IsKindOf(classId);
}

KvStatus KvgAngleDegParam1d::Clone(KvgParam1d** out) const {
    return MakeNew<KvgAngleDegParam1d>(out, *this);
}
