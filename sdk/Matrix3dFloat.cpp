/*
 * Narrows a double matrix to floats and sends points and vectors through it in float arithmetic.
 */
#include "sdk/Matrix3dFloat.h"

#include "sdk/Matrix3d.h"

matrix3d::matrix3d() {
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

matrix3d::matrix3d(const MATRIX3D& source) {
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(source.m[i]);
}

void matrix3d::p_Transform(const POINT3D& p, POINT3D& out) const {
    // The copy lets out be p itself, as in-place TransformPoints needs; otherwise the new x would
    // enter the sums for y and z.
    const POINT3D in = p;
    out.x = in.x * m[0] + in.y * m[4] + in.z * m[8] + m[12];
    out.y = in.x * m[1] + in.y * m[5] + in.z * m[9] + m[13];
    out.z = in.x * m[2] + in.y * m[6] + in.z * m[10] + m[14];
}

void matrix3d::v_Transform(const POINT3D& v, POINT3D& out) const {
    const POINT3D in = v;
    out.x = in.x * m[0] + in.y * m[4] + in.z * m[8];
    out.y = in.x * m[1] + in.y * m[5] + in.z * m[9];
    out.z = in.x * m[2] + in.y * m[6] + in.z * m[10];
}

void matrix3d::TransformPoints(const POINT3D* source, POINT3D* destination, int count) const {
    for (int i = 0; i < count; ++i)
        p_Transform(source[i], destination[i]);
}
