// The record of one projection of a point on a curve, and the kernel array of them.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

struct KvgCurveProjection {
    double distance = 0.0;
    std::uint32_t kind = 0; // 0 = regular
    double parameter = 0.0;
    KvgVector3d point;
    // Filled by the projecting curve class.
    KvgVector3d extra[3];

    void Assign(const KvgCurveProjection& other) { *this = other; }
};

class KvgArrayOfCurveProjection : public KvgArray<KvgCurveProjection> {
public:
    using KvgArray::KvgArray;
};
