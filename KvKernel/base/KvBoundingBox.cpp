#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>

void KvBoundingBox::Reset() {
    min = {1.0, 0.0, 0.0};
    max = {-1.0, 0.0, 0.0};
}

bool KvBoundingBox::IsValid() const {
    // Written as "max >= min" so that a NaN on either side fails.
    return max.x >= min.x && max.y >= min.y && max.z >= min.z;
}

int KvBoundingBox::Add(const KvBoundingBox& other) {
    const bool valid = IsValid();
    const bool otherValid = other.IsValid();
    if (valid && otherValid) {
        min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
        max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
        return 0;
    }
    if (valid)
        return 0;
    if (otherValid) {
        *this = other;
        return 0;
    }
    Reset();
    return -1;
}

int KvBoundingBox::AddPoint(const KvgVector3d& point, bool extend) {
    if (!extend || !IsValid()) {
        min = max = point;
        return 0;
    }
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
    return 0;
}
