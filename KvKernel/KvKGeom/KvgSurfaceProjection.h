// The record of one projection of a point on a surface, and the kernel array of them.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

// Distance from the projected point, the kind (0 = regular), the user (u, v) of the foot, its point and the
// derivative data that the projecting class fills (zero where it fills none).
struct KvgSurfaceProjection {
    double distance = 0.0;
    std::uint32_t kind = 0;
    double u = 0.0;
    double v = 0.0;
    KvgVector3d point;
    KvgVector3d extra[8];

    void Assign(const KvgSurfaceProjection& other) { *this = other; }
};

// Growth by the kernel rule; a capacity beyond 17318416 records fails the kernel assertion.
class KvgArrayOfSurfaceProjection : public KvgArray<KvgSurfaceProjection> {
public:
    using KvgArray::KvgArray;
};
