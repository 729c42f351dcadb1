/*
 * Vector operations that need a square root, a tolerance or an output reference. Results are
 * worked out in full before they are stored, so an output may be the same object as an input.
 */
#include "KvKernel/base/KvgVector3d.h"

#include <cmath>

double KvgVector3d::Length() const {
    return std::sqrt(SquaredLength());
}

bool KvgVector3d::Normalize() {
    const double s = SquaredLength();
    // The bound is 1e-12 squared. Written as a negated comparison, it also turns away a NaN
    // length.
    if (!(s > 1e-24))
        return false;
    const double f = 1.0 / std::sqrt(s);
    x *= f;
    y *= f;
    z *= f;
    return true;
}

KvStatus NormalizeVector3dInPlace(KvgVector3d& v) {
    return v.Normalize() ? kKvOk : kKvSevere;
}

KvStatus KvgVector3d::Angle(const KvgVector3d& u, const KvgVector3d& w, double& angle) {
    const double uu = u.SquaredLength();
    const double ww = w.SquaredLength();
    // On this path angle keeps the caller's value.
    if (std::sqrt(uu) < 1e-12 || std::sqrt(ww) < 1e-12)
        return kKvSevere;
    // Rounding can push the quotient just past 1, where acos gives NaN; the snapping below
    // prevents that too. It makes angles under about 1.4e-6 radians exactly 0.
    double c = u.Dot(w) / std::sqrt(uu * ww);
    // Nearly parallel vectors answer exactly 0 or pi rather than the noise of acos near +-1.
    if (c > 0.999999999999)
        c = 1.0;
    else if (c < -0.999999999999)
        c = -1.0;
    angle = std::acos(c);
    return kKvOk;
}

KvgVector3d& ScaleVector3d(KvgVector3d& out, double s, const KvgVector3d& v) {
    out = s * v;
    return out;
}

KvgVector3d& ZeroVector3d(KvgVector3d& v) {
    v = KvgVector3d{};
    return v;
}

bool NormalizeVector3d(const KvgVector3d& v, KvgVector3d& out, const KvgVector3d* fallback, double squaredTolerance) {
    const double s = v.SquaredLength();
    if (s > squaredTolerance) {
        out = v * (1.0 / std::sqrt(s));
        return true;
    }
    out = fallback ? *fallback : v;
    return false;
}

KvgVector3d& KvgVector3d::Divide(const KvgVector3d& v, KvgVector3d& out, double s) {
    // A zero s is not tested for, so the division yields infinities or NaN.
    out = KvgVector3d{v.x / s, v.y / s, v.z / s};
    return out;
}
