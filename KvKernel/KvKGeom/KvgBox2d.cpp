/*
 * Combines, clamps and tests (u, v) boxes, and clips lines and single steps against them. Add,
 * AddPoint and Intersect change the box in place and test for emptiness first, because an empty
 * box holds inverted bounds that must not enter a min or max. ClipStep treats u and v separately
 * through one scalar helper, while IntersectLineWithBox2d narrows one parameter range axis by
 * axis.
 */
#include "KvKernel/KvKGeom/KvgBox2d.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <algorithm>
#include <cfloat>
#include <utility>

bool KvgBox2d::Contains(const KvgBox2d& inner, bool strict) const {
    if (!GetURange().Contains(inner.GetURange(), false) || !GetVRange().Contains(inner.GetVRange(), false))
        return false;
    if (!strict)
        return true;
    // One gap is enough: an inner box equal to this one fails, one that shares three sides and
    // stands off the fourth passes.
    return inner.uMin > uMin || uMax > inner.uMax || inner.vMin > vMin || vMax > inner.vMax;
}

void KvgBox2d::AddPoint(const KvgVector2d& point, bool extend) {
    // Growing the default empty box by min and max would keep its stored bounds: adding (5, 5)
    // would give u from 1 to 5 instead of the point.
    if (!extend || IsEmpty()) {
        uMin = uMax = point.x;
        vMin = vMax = point.y;
        return;
    }
    uMin = std::min(uMin, point.x);
    vMin = std::min(vMin, point.y);
    uMax = std::max(uMax, point.x);
    vMax = std::max(vMax, point.y);
}

KvStatus KvgBox2d::Add(const KvgBox2d& other) {
    if (other.IsEmpty()) {
        // An empty box may hold any inverted bounds, so the result is reset to the default one.
        if (IsEmpty()) {
            SetEmpty();
            return kKvSevere;
        }
        return kKvOk;
    }
    if (IsEmpty()) {
        *this = other;
        return kKvOk;
    }
    uMin = std::min(uMin, other.uMin);
    vMin = std::min(vMin, other.vMin);
    uMax = std::max(uMax, other.uMax);
    vMax = std::max(vMax, other.vMax);
    return kKvOk;
}

KvStatus KvgBox2d::Intersect(const KvgBox2d& other) {
    if (IsEmpty() || other.IsEmpty()) {
        SetEmpty();
        return kKvSevere;
    }
    uMin = std::max(uMin, other.uMin);
    vMin = std::max(vMin, other.vMin);
    uMax = std::min(uMax, other.uMax);
    vMax = std::min(vMax, other.vMax);
    // Disjoint boxes keep their inverted bounds here: u ranges [0, 1] and [2, 3] leave uMin 2 and
    // uMax 1. Boxes that only touch give a zero-width box, which counts as non-empty.
    return IsEmpty() ? kKvSevere : kKvOk;
}

KvgVector2d KvgBox2d::Interpolate(double s, double t) const {
    return KvgVector2d{(1.0 - s) * uMin + s * uMax, (1.0 - t) * vMin + t * vMax};
}

bool IntersectLineWithBox2d(const KvgBox2d& box, const KvgVector2d& p, const KvgVector2d& d, double* t0, double* t1) {
    KvgInterval range(-DBL_MAX, DBL_MAX);
    const double pc[2] = {p.x, p.y};
    const double qc[2] = {p.x + d.x, p.y + d.y};
    const double lo[2] = {box.uMin, box.vMin};
    const double hi[2] = {box.uMax, box.vMax};
    for (int i = 0; i < 2; ++i) {
        if (IsNearlyEqual(pc[i], qc[i])) {
            // Parallel to this axis: the line is inside the slab or misses the box.
            if (!IsNearlyGreaterOrEqual(pc[i], lo[i]) || !IsNearlyLessOrEqual(pc[i], hi[i]))
                return false;
            continue;
        }
        const double span = qc[i] - pc[i];
        double tLo = lo[i] == qc[i] ? 1.0 : (lo[i] - pc[i]) / span;
        double tHi = hi[i] == qc[i] ? 1.0 : (hi[i] - pc[i]) / span;
        // A negative direction meets the high bound first: p.x = 3, d.x = -1 and u in [0, 2] give
        // 3 and 1, swapped to [1, 3].
        if (tHi < tLo)
            std::swap(tLo, tHi);
        if (range.Intersect(KvgInterval(tLo, tHi)) != kKvOk)
            return false;
    }
    // If d is nearly zero on both axes and p is inside, no axis has narrowed the range and it is
    // still -DBL_MAX to DBL_MAX.
    if (t0)
        *t0 = range.min;
    if (t1)
        *t1 = range.max;
    return true;
}

KvgVector2d KvgBox2d::ClampPoint(const KvgVector2d& uv) const {
    // The upper bound is applied last, so on an inverted range the maximum wins.
    return KvgVector2d{std::min(std::max(uv.x, uMin), uMax), std::min(std::max(uv.y, vMin), vMax)};
}

bool KvgBox2d::ContainsPoint(const KvgVector2d& uv, bool strict) const {
    if (strict)
        return uv.x > uMin && uv.x < uMax && uv.y > vMin && uv.y < vMax;
    return uv.x >= uMin && uv.x <= uMax && uv.y >= vMin && uv.y <= vMax;
}

namespace {
// Cuts the step dx from x that crosses lo or hi to end on the first bound it crosses; true when it was cut.
bool ClipStepComponent(double x, double& dx, double lo, double hi) {
    if (dx > 0.0) {
        if ((hi > x && x + dx > hi) || (lo > x && x + dx > lo)) {
            // Coming from below, lo is met before hi: x = -1, dx = 5 and bounds [0, 2] cut the
            // step to 1, not 3.
            dx = (lo > x ? lo : hi) - x;
            return true;
        }
    } else if (dx < 0.0) {
        if ((hi > x + dx && x > hi) || (lo > x + dx && x > lo)) {
            dx = (x > hi ? hi : lo) - x;
            return true;
        }
    }
    return false;
}
} // namespace

// Each component is cut on its own, so the direction of the step can change: (4, 1) from (0, 0) in
// a box up to (2, 2) becomes (2, 1). When nothing is cut, negative keeps the caller's value, so it
// has meaning only with clipped set.
KvStatus KvgBox2d::ClipStep(const KvgVector2d& uv, double& du, double& dv, bool& clipped, bool& negative) const {
    clipped = false;
    const bool negativeU = du < 0.0;
    if (ClipStepComponent(uv.x, du, uMin, uMax)) {
        clipped = true;
        negative = negativeU;
    }
    const bool negativeV = dv < 0.0;
    if (ClipStepComponent(uv.y, dv, vMin, vMax)) {
        clipped = true;
        negative = negativeV;
    }
    return kKvOk;
}
