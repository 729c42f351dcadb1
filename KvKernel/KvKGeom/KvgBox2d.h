// A (u, v) box: u min, v min, u max, v max; empty when a maximum lies below its minimum.
#pragma once

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector2d.h"

struct KvgBox2d {
    double uMin = 1.0;
    double vMin = 0.0;
    double uMax = -1.0;
    double vMax = 0.0;

    KvgBox2d() = default;
    KvgBox2d(double u0, double v0, double u1, double v1) : uMin(u0), vMin(v0), uMax(u1), vMax(v1) {}

    bool IsEmpty() const { return uMax < uMin || vMax < vMin; }
    // The default box (1, 0)-(-1, 0).
    void SetEmpty() { *this = KvgBox2d(); }

    KvgInterval GetURange() const { return KvgInterval(uMin, uMax); }
    KvgInterval GetVRange() const { return KvgInterval(vMin, vMax); }
    KvgVector2d GetMin() const { return KvgVector2d{uMin, vMin}; }
    KvgVector2d GetMax() const { return KvgVector2d{uMax, vMax}; }
    // (u max - u min, v max - v min).
    KvgVector2d GetSize() const { return KvgVector2d{uMax - uMin, vMax - vMin}; }

    // KvgInterval::Contains in u and in v; with strict the inner box must also stand off the outer boundary
    // in some direction.
    bool Contains(const KvgBox2d& inner, bool strict) const;
    // Union in place; 0 when the result is non-empty, else -1 (and this is the empty box).
    KvStatus Add(const KvgBox2d& other);
    // With extend set and a box that is not empty, grows the box to hold the point; otherwise the box becomes the
    // point alone.
    void AddPoint(const KvgVector2d& point, bool extend);
    // Narrows this box to the overlap; 0 when it is non-empty, else -1 (an empty operand empties this box).
    KvStatus Intersect(const KvgBox2d& other);
    // ((1 - s) u min + s u max, (1 - t) v min + t v max).
    KvgVector2d Interpolate(double s, double t) const;
    // Each coordinate clamped into [min, max].
    KvgVector2d ClampPoint(const KvgVector2d& uv) const;
    // Strictly inside in both directions with strict, bounds included without.
    bool ContainsPoint(const KvgVector2d& uv, bool strict) const;
    // Shortens the step (du, dv) from uv that crosses a bound of the box (leaving it, or entering it from outside)
    // to end on the first bound it crosses; u first, then v. clipped tells whether a step was cut, negative
    // whether the last cut step was negative (v overwriting u). 0.
    KvStatus ClipStep(const KvgVector2d& uv, double& du, double& dv, bool& clipped, bool& negative) const;
};

// Clips the line p + t d (t unbounded) to the box: true with the inside range [t0, t1] (each written when
// asked), false when the line misses the box.
bool IntersectLineWithBox2d(const KvgBox2d& box, const KvgVector2d& p, const KvgVector2d& d, double* t0, double* t1);
