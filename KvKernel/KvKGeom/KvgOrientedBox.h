// A box along three unit axes: the axes X, Y, Z, then one interval of dot products along each.
#pragma once

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

struct KvgOrientedBox {
    KvgVector3d axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    KvgInterval intervals[3];

    // Copies the three axes and normalises each (squared length above 1e-24); -1 at the first null axis,
    // which is left zero.
    KvStatus SetAxes(const KvgVector3d& x, const KvgVector3d& y, const KvgVector3d& z);
    void Assign(const KvgOrientedBox& other);
    // Widens the interval of each axis to hold the dot product of the point with that axis; 0.
    KvStatus AddPoint(const KvgVector3d& point);
    // The corner with i, j, k in {0, 1} picking the low or high end of the X, Y and Z intervals.
    KvgVector3d GetCorner(int i, int j, int k) const;
    // The 8 corners in the order (0,0,0), (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1), (1,1,1), (0,1,1);
    // -1 and nothing written when an interval is empty.
    KvStatus GetCorners(KvgVector3d corners[8]) const;
};
