/*
 * Converts matrices, axis-angle pairs and Euler angles to quaternions and does quaternion
 * arithmetic. Each conversion into a quaternion goes through a MATRIX3D and FromMatrix, so all of
 * them share one row and column convention. Components are kept as floats, while the interpolation
 * weights and the Euler matrix are worked out in doubles.
 */
#include "sdk/Quat.h"

#include "sdk/AngleAxis.h"
#include "sdk/EulerAngles.h"
#include "sdk/Matrix3d.h"
#include "sdk/PolarDecomposition.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

QUAT FromMatrix(const MATRIX3D& matrix) {
    double rows[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows[i][j] = matrix.m[4 * i + j];
    const QuatD q = QuatFromRotation(rows, matrix.m[15]);
    return QUAT(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w));
}

} // namespace

QUAT::QUAT(const MATRIX3D& m) {
    *this = FromMatrix(m);
}

QUAT::QUAT(const ANGLEAXIS& rotation) {
    MATRIX3D m;
    m.SetRotate(ANGLEAXISex(POINT3D(), rotation.axis, rotation.angle));
    *this = FromMatrix(m);
}

QUAT::QUAT(const POINT3D& angles) {
    MATRIX3D m;
    m.SetRotate(angles);
    *this = FromMatrix(m);
}

QUAT::QUAT(float t, const QUAT& a, const QUAT& b, int spin) {
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q stand for the same rotation, so a negative dot product means that -b is nearer to
    // a. Negating kb further down takes that shorter arc.
    const bool flip = c < 0.0f;
    if (flip)
        c = -c;
    // Rounding can lift the dot product of unit quaternions just above 1, where acos would give
    // NaN.
    if (c > 1.0f)
        c = 1.0f;
    double ka, kb;
    // As c nears 1, sin(theta) nears 0 and the divisions below lose precision, so linear weights
    // take over. Spin plays no part in this branch.
    if (1.0f - c < 0.001f) {
        ka = 1.0 - t;
        kb = t;
    } else {
        const double theta = std::acos(c);
        // With spin = 1 and t = 1, phi is theta + pi, so ka = sin(-pi) / sin(theta) = 0 and kb =
        // -1. The path ends at -b, the same rotation as b.
        const double phi = (theta + spin * kPi) * t;
        ka = std::sin(theta - phi) / std::sin(theta);
        kb = std::sin(phi) / std::sin(theta);
    }
    if (flip)
        kb = -kb;
    x = static_cast<float>(ka * a.x + kb * b.x);
    y = static_cast<float>(ka * a.y + kb * b.y);
    z = static_cast<float>(ka * a.z + kb * b.z);
    w = static_cast<float>(ka * a.w + kb * b.w);
}

// The squared norm as divisor makes this a true inverse for any length: (0, 0, 0, 2) has n = 4 and
// becomes (0, 0, 0, 0.5).
void QUAT::Invert() {
    const float n = x * x + y * y + z * z + w * w;
    if (n > 0.0f)
        *this = QUAT(-x / n, -y / n, -z / n, w / n);
}

float QUAT::Length() const {
    return std::sqrt(x * x + y * y + z * z + w * w);
}

void QUAT::Normalize() {
    const float length = Length();
    if (length != 0.0f)
        *this = QUAT(x / length, y / length, z / length, w / length);
}

void QUAT::Flip() {
    MATRIX3D m;
    m.SetRotate(*this);
    m.Flip();
    m.GetRotate(*this);
}

POINT3D QUAT::GetEulerAngles(int order) const {
    const double n = static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z +
                     static_cast<double>(w) * w;
    // Scaling by 2 / n gives a pure rotation matrix even when the quaternion is not of unit
    // length. The zero quaternion gets s = 0 and so the identity matrix.
    const double s = n > 0.0 ? 2.0 / n : 0.0;
    const double xs = x * s, ys = y * s, zs = z * s;
    const double wx = w * xs, wy = w * ys, wz = w * zs;
    const double xx = x * xs, xy = x * ys, xz = x * zs;
    const double yy = y * ys, yz = y * zs, zz = z * zs;
    const double m[3][3] = {
        {1.0 - (yy + zz), xy - wz, xz + wy}, {xy + wz, 1.0 - (xx + zz), yz - wx}, {xz - wy, yz + wx, 1.0 - (xx + yy)}};
    return EulerAnglesFromRotation(m, order);
}

QUAT operator*(const QUAT& a, const QUAT& b) {
    return QUAT(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

QUAT operator/(const QUAT& a, const QUAT& b) {
    const float n = b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w;
    QUAT q = a * QUAT(-b.x, -b.y, -b.z, b.w);
    q = QUAT(q.x / n, q.y / n, q.z / n, q.w / n);
    q.Normalize();
    return q;
}
