// The SDK's rotation quaternion of floats.
#pragma once

#include "sdk/J5Export.h"

struct J5_EXPORT QUAT {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    QUAT() = default;
    QUAT(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
};
