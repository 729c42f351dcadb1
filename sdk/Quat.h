// The SDK's rotation quaternion of floats (w is the scalar part), with spherical interpolation.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/Point3d.h"

class MATRIX3D;
struct ANGLEAXIS;

struct J5_EXPORT QUAT {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    QUAT() = default;
    QUAT(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
    // Shoemake's conversion of the elements as stored (element 4i + j as row i, column j), in doubles.
    explicit QUAT(const MATRIX3D& m);
    // Through the rotation matrix of the axis and angle.
    explicit QUAT(const ANGLEAXIS& rotation);
    // Through the rotation matrix of Euler angles (Rx x Ry x Rz).
    explicit QUAT(const POINT3D& angles);
    // Spherical interpolation from a to b at t, the shorter way, with spin extra half-turns; not normalised.
    QUAT(float t, const QUAT& a, const QUAT& b, int spin);

    // (-x, -y, -z, w) divided by the squared norm; unchanged for the zero quaternion.
    void Invert();
    float Length() const;
    // Divides by the length unless it is 0.
    void Normalize();
    // The quaternion of the Y/Z-swapped rotation.
    void Flip();
    // Euler angles for an SDK order code (see MATRIX3D::GetEulerAngles).
    POINT3D GetEulerAngles(int order) const;
};

// The Hamilton product a b.
J5_EXPORT QUAT operator*(const QUAT& a, const QUAT& b);
// a times the conjugate of b over b's squared norm, normalised.
J5_EXPORT QUAT operator/(const QUAT& a, const QUAT& b);
