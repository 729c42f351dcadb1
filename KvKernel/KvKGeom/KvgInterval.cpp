/*
 * Clips, unites and compares parameter intervals in place, handling an empty target before its
 * bounds are used.
 */
#include "KvKernel/KvKGeom/KvgInterval.h"

#include <algorithm>
#include <cmath>

KvStatus KvgInterval::Intersect(const KvgInterval& other) {
    if (IsEmpty() || other.IsEmpty()) {
        SetEmpty();
        return kKvSevere;
    }
    min = std::max(min, other.min);
    max = std::min(max, other.max);
    return IsEmpty() ? kKvSevere : kKvOk;
}

bool KvgInterval::Contains(const KvgInterval& inner, bool strict) const {
    if (IsEmpty())
        return false;
    // The margin grows with the bounds, and the added 1 keeps it above zero even for [0, 0]; [0,
    // 1] gets 2e-12.
    const double t = std::fabs(std::fabs(min) + std::fabs(max) + 1.0) * 1e-12;
    const double lo = min - t;
    const double hi = max + t;
    if (inner.min < lo || inner.min > hi || inner.max < lo || inner.max > hi)
        return false;
    if (!strict)
        return true;
    return (inner.min > lo && inner.min < hi) || (inner.max > lo && inner.max < hi);
}

KvStatus KvgInterval::Add(const KvgInterval& operand) {
    if (operand.IsEmpty()) {
        if (IsEmpty()) {
            SetEmpty();
            return kKvSevere;
        }
        return kKvOk;
    }
    // Without this case the bounds of the empty [1, -1] would leak into the result: united with
    // [5, 6] it would give [1, 6].
    if (IsEmpty()) {
        *this = operand;
        return kKvOk;
    }
    min = std::min(min, operand.min);
    max = std::max(max, operand.max);
    return kKvOk;
}
