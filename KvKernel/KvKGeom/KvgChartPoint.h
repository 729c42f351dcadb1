// One marching point of an intersection curve: the 3D point, its (u, v) on both surfaces and its parameter.
#pragma once

#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>
#include <vector>

// A refined point inside the chart segment that starts at its chart point.
struct KvgChartSubPoint {
    KvgVector3d point{0.0, 0.0, 0.0};
    KvgVector2d uv1{0.0, 0.0};
    KvgVector2d uv2{0.0, 0.0};
    double parameter = 0.0;
};

// Along an array of chart points the parameters do not decrease. The kind bits: 0x01 uv1 valid, 0x02 uv2 valid,
// 0x04 set on a default point, 0x08 and 0x10 the reversal of surface 1 on the segment and whether it is known,
// 0x20 and 0x40 the same for surface 2.
class KvgChartPoint {
public:
    KvgChartPoint() = default;
    KvgChartPoint(const KvgChartPoint& other) = default;
    KvgChartPoint& operator=(const KvgChartPoint& other) = default;
    virtual ~KvgChartPoint();

    // Inserts the record before the first sub-point of a greater parameter.
    void AddSubPoint(const KvgChartSubPoint& record);
    // Narrows the caller's bracket (this point to the next) to the sub-points around t; fraction of t in it.
    void GetSubPointBracket(const double* t, double* tLow, double* tHigh, KvgVector2d uvLow[2], KvgVector2d uvHigh[2],
                            double* fraction) const;

    KvgVector3d point{0.0, 0.0, 0.0};
    KvgVector2d uv1{0.0, 0.0};
    KvgVector2d uv2{0.0, 0.0};
    // As read; not necessarily of unit length.
    KvgVector3d tangent{0.0, 0.0, 0.0};
    double parameter = 0.0;
    // Parameter span per unit of chord length of the segment that starts here.
    double parameterPerLength = 0.0;
    double curvatureRadius = 0.0;
    std::uint8_t kind = 4;
    // Sorted by parameter, all inside the segment that starts here.
    std::vector<KvgChartSubPoint> subPoints;
};
