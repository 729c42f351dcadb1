/*
 * Fixes the angle mapping's half-turn at M_PI, so the period is 2 pi and the reference window
 * starts at interval.min.
 */
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"

#include <cmath>

KvgAngleRadParam1d::KvgAngleRadParam1d(const KvgInterval& interval) : KvgAngleParam1d(interval, M_PI, interval.min) {}

std::uint32_t KvgAngleRadParam1d::GetClassId() const {
    return kClassId;
}

bool KvgAngleRadParam1d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgAngleParam1d::IsKindOf(classId);
}

KvStatus KvgAngleRadParam1d::Clone(KvgParam1d** out) const {
    return MakeNew<KvgAngleRadParam1d>(out, *this);
}
