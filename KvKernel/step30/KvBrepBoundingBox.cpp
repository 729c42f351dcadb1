#include "KvKernel/step30/KvBrepBoundingBox.h"

#include "KvKernel/base/KvBoundingBox.h"

bool CompareSurfacePriority(std::uint32_t, std::uint32_t) {
    return true;
}

std::int32_t ComputeBrepBoundingBox(const KvBrepData&, KvBoundingBox& box, std::uint8_t) {
    box.Reset();
    return 22;
}

std::int32_t ComputeBSplineControlBox(const KvgSurface&, KvBoundingBox& box, std::uint8_t& unbounded) {
    box.Reset();
    unbounded = 0;
    return -1;
}
