/*
 * Converts quaternions to an axis and an angle; matrices and Euler angles take the same route
 * through a quaternion.
 */
#include "sdk/AngleAxis.h"

#include "sdk/Matrix3d.h"
#include "sdk/Quat.h"

#include <cmath>

ANGLEAXIS::ANGLEAXIS(const QUAT& q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z;
    if (n > 0.0f) {
        // Rounding can push w slightly past 1, where acos would give NaN.
        const float w = q.w < -1.0f ? -1.0f : q.w > 1.0f ? 1.0f : q.w;
        angle = 2.0f * std::acos(w);
        const float length = std::sqrt(n);
        axis = POINT3D(q.x / length, q.y / length, q.z / length);
    }
}

ANGLEAXIS::ANGLEAXIS(const MATRIX3D& m) : ANGLEAXIS(QUAT(m)) {}

ANGLEAXIS::ANGLEAXIS(const POINT3D& angles) : ANGLEAXIS(QUAT(angles)) {}
