// The float twin of MATRIX3D for fast point transforms.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/Point3d.h"

class MATRIX3D;

class J5_EXPORT matrix3d {
public:
    float m[16];

    // The identity.
    matrix3d();
    // Each element rounded to float.
    explicit matrix3d(const MATRIX3D& source);

    // p x M with and without translation, in float arithmetic.
    void p_Transform(const POINT3D& p, POINT3D& out) const;
    void v_Transform(const POINT3D& v, POINT3D& out) const;
    // From source to destination (which may be the same array).
    void TransformPoints(const POINT3D* source, POINT3D* destination, int count) const;
};
