// The SDK's axis-angle rotations, about the origin and about a centre.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/Point3d.h"

class MATRIX3D;
struct QUAT;

struct J5_EXPORT ANGLEAXIS {
    POINT3D axis{1.0f, 0.0f, 0.0f};
    float angle = 0.0f; // radians

    ANGLEAXIS() = default;
    ANGLEAXIS(const POINT3D& rotationAxis, float radians) : axis(rotationAxis), angle(radians) {}
    // Axis (x, y, z) normalised and angle 2 acos(w); axis (1, 0, 0) and angle 0 without a vector part.
    explicit ANGLEAXIS(const QUAT& q);
    // Through the quaternion of the matrix, or of Euler angles.
    explicit ANGLEAXIS(const MATRIX3D& m);
    explicit ANGLEAXIS(const POINT3D& angles);
};

struct J5_EXPORT ANGLEAXISex {
    POINT3D centre;
    POINT3D axis{1.0f, 0.0f, 0.0f};
    float angle = 0.0f; // radians

    ANGLEAXISex() = default;
    ANGLEAXISex(const POINT3D& rotationCentre, const POINT3D& rotationAxis, float radians)
        : centre(rotationCentre), axis(rotationAxis), angle(radians) {}
};
