// The kernel's axis-aligned box: a minimum and a maximum corner.
#pragma once

#include "KvKernel/base/KvgVector3d.h"

// Six doubles: minimum x, y, z, then maximum x, y, z. A box is valid when on every axis the maximum is at least
// the minimum (a NaN makes it invalid); an invalid box stands for no box at all.
struct KvBoundingBox {
    KvgVector3d min;
    KvgVector3d max;

    // The reset box: minimum (1, 0, 0), maximum (-1, 0, 0).
    KvBoundingBox() { Reset(); }

    void Reset();
    bool IsValid() const;

    // Unites other into this box; an invalid operand is ignored and two invalid boxes give the reset box.
    // Answers 0 when this box is valid afterwards, -1 otherwise.
    int Add(const KvBoundingBox& other);

    KvgVector3d& GetMin(KvgVector3d& out) const {
        out = min;
        return out;
    }
    KvgVector3d& GetMax(KvgVector3d& out) const {
        out = max;
        return out;
    }
    // The centre, (min + max) / 2 on each axis.
    void GetCenter(KvgVector3d& out) const { out = 0.5 * (min + max); }

    // With extend and a valid box, grows the box to hold the point; otherwise the box becomes the point. 0.
    int AddPoint(const KvgVector3d& point, bool extend);

    // The box grown on every side by half its largest extent times the factor.
    static void MakeCube(KvBoundingBox& out, const KvBoundingBox& box, double factor);
    // True when min <= point <= max on every axis, bounds included.
    static bool Contains(const KvBoundingBox& box, const KvgVector3d& point);

    // (min + max) / 2 on each axis, whether the box is valid or not.
    KvgVector3d GetCenter() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }
};
