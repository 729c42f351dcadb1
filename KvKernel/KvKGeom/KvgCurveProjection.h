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

// At most 0x2222222 records (their byte size fits in 32 bits); a larger capacity throws KvStrongAssertFailed.
class KvgArrayOfCurveProjection : public KvgArray<KvgCurveProjection, 0x2222222u> {
public:
    using KvgArray::KvgArray;
};
