#include "KvKernel/base/KvgVector3d.h"

#include <cmath>

double KvgVector3d::Length() const { return std::sqrt(SquaredLength()); }

KvStatus KvgVector3d::Angle(const KvgVector3d& u, const KvgVector3d& w, double& angle) {
    const double uu = u.SquaredLength();
    const double ww = w.SquaredLength();
    if (std::sqrt(uu) < 1e-12 || std::sqrt(ww) < 1e-12)
        return kKvSevere;
    double c = u.Dot(w) / std::sqrt(uu * ww);
    // Nearly parallel vectors answer exactly 0 or pi rather than the noise of acos near +-1.
    if (c > 0.999999999999)
        c = 1.0;
    else if (c < -0.999999999999)
        c = -1.0;
    angle = std::acos(c);
    return kKvOk;
}
