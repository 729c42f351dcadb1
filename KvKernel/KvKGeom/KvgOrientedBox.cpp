/*
 * Keeps a box as three unit axes plus the range of dot products seen along each, so it can grow
 * point by point and later give back its corners. Set the axes before adding points: changing them
 * leaves the stored intervals as they were, measured along the old directions.
 */
#include "KvKernel/KvKGeom/KvgOrientedBox.h"

KvStatus KvgOrientedBox::SetAxes(const KvgVector3d& x, const KvgVector3d& y, const KvgVector3d& z) {
    axes[0] = x;
    axes[1] = y;
    axes[2] = z;
    for (KvgVector3d& a : axes) {
        if (!a.Normalize()) {
            a = KvgVector3d();
            return kKvSevere;
        }
    }
    return kKvOk;
}

void KvgOrientedBox::Assign(const KvgOrientedBox& other) {
    if (this != &other)
        *this = other;
}

KvStatus KvgOrientedBox::AddPoint(const KvgVector3d& point) {
    for (int i = 0; i < 3; ++i) {
        const double d = point.Dot(axes[i]);
        KvgInterval& iv = intervals[i];
        // The first point makes a zero-width interval: d = 3 and then d = 5 take it from empty to
        // [3, 3] to [3, 5].
        if (iv.IsEmpty()) {
            iv = KvgInterval(d, d);
        } else {
            if (d < iv.min)
                iv.min = d;
            if (d > iv.max)
                iv.max = d;
        }
    }
    return kKvOk;
}

KvgVector3d KvgOrientedBox::GetCorner(int i, int j, int k) const {
    const KvgInterval& ix = intervals[0];
    const KvgInterval& iy = intervals[1];
    const KvgInterval& iz = intervals[2];
    // This sum undoes the dot products of AddPoint only when the axes are perpendicular, so
    // callers must supply such axes.
    return (ix.min + i * (ix.max - ix.min)) * axes[0] + (iy.min + j * (iy.max - iy.min)) * axes[1] +
           (iz.min + k * (iz.max - iz.min)) * axes[2];
}

KvStatus KvgOrientedBox::GetCorners(KvgVector3d corners[8]) const {
    if (intervals[0].IsEmpty() || intervals[1].IsEmpty() || intervals[2].IsEmpty())
        return kKvSevere;
    static const int kOrder[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int n = 0; n < 8; ++n)
        corners[n] = GetCorner(kOrder[n][0], kOrder[n][1], kOrder[n][2]);
    return kKvOk;
}
