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

int KvBoundingBox::AddPoint(const KvgVector3d& p, bool extend) {
    if (extend && IsValid()) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    } else {
        min = max = p;
    }
    return 0;
}
