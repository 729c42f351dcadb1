/*
 * Keeps an axis-aligned box by per-axis minimum and maximum. IsValid decides whether Add and
 * AddPoint merge with the present corners or replace them.
 */
#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>

void KvBoundingBox::Reset() {
    // Only x is inverted, 1 against -1; that alone makes IsValid false.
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
    // An invalid box must be replaced, not merged: merging (5, 5, 5) into the reset box would
    // leave its minimum at (1, 0, 0).
    if (!extend || !IsValid()) {
        min = max = point;
        return 0;
    }
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
    return 0;
}

void KvBoundingBox::MakeCube(KvBoundingBox& out, const KvBoundingBox& box, double factor) {
    const KvgVector3d extent = box.max - box.min;
    // Extents 4, 2, 1 with factor 0.5 give m = 1 and sides 6, 4, 3, so the result is a cube only
    // when the box was one.
    const double m = std::max({extent.x, extent.y, extent.z}) * factor * 0.5;
    out.min = {box.min.x - m, box.min.y - m, box.min.z - m};
    out.max = {box.max.x + m, box.max.y + m, box.max.z + m};
}

bool KvBoundingBox::Contains(const KvBoundingBox& box, const KvgVector3d& point) {
    return box.min.x <= point.x && point.x <= box.max.x && box.min.y <= point.y && point.y <= box.max.y &&
           box.min.z <= point.z && point.z <= box.max.z;
}
