// The kernel's point and vector: three doubles, (0, 0, 0) by default, with the vector arithmetic.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

struct KvgVector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    double Dot(const KvgVector3d& o) const { return x * o.x + y * o.y + z * o.z; }
    KvgVector3d Cross(const KvgVector3d& o) const {
        return KvgVector3d{y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double SquaredLength() const { return x * x + y * y + z * z; }
    double Length() const;
    // Scales to unit length when the squared length exceeds 1e-24 and answers true; else false, unchanged.
    bool Normalize();

    // The angle in radians between u and w; 0, or -1 when either is shorter than 1e-12.
    static KvStatus Angle(const KvgVector3d& u, const KvgVector3d& w, double& angle);
    // a - b.
    static KvgVector3d Subtract(const KvgVector3d& a, const KvgVector3d& b) {
        return KvgVector3d{a.x - b.x, a.y - b.y, a.z - b.z};
    }
    // out = v / s component by component; answers out.
    static KvgVector3d& Divide(const KvgVector3d& v, KvgVector3d& out, double s);
};

inline KvgVector3d operator+(const KvgVector3d& a, const KvgVector3d& b) {
    return KvgVector3d{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline KvgVector3d operator-(const KvgVector3d& a, const KvgVector3d& b) {
    return KvgVector3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline KvgVector3d operator-(const KvgVector3d& a) {
    return KvgVector3d{-a.x, -a.y, -a.z};
}
inline KvgVector3d operator*(double s, const KvgVector3d& a) {
    return KvgVector3d{s * a.x, s * a.y, s * a.z};
}
inline KvgVector3d operator*(const KvgVector3d& a, double s) {
    return KvgVector3d{s * a.x, s * a.y, s * a.z};
}
inline bool operator==(const KvgVector3d& a, const KvgVector3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const KvgVector3d& a, const KvgVector3d& b) {
    return !(a == b);
}

// out = s v; answers out.
KvgVector3d& ScaleVector3d(KvgVector3d& out, double s, const KvgVector3d& v);

// Sets v to (0, 0, 0) and answers it.
KvgVector3d& ZeroVector3d(KvgVector3d& v);

// v / |v| and 0 when the squared length of v exceeds 1e-24; else -1 and v unchanged.
KvStatus NormalizeVector3dInPlace(KvgVector3d& v);

// out = v / |v| and true when the squared length of v exceeds squaredTolerance (callers pass 1e-24); otherwise
// out = the fallback, or v itself without one, and false.
bool NormalizeVector3d(const KvgVector3d& v, KvgVector3d& out, const KvgVector3d* fallback, double squaredTolerance);
