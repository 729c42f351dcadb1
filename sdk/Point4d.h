// The SDK's four-component points, in floats and in doubles.
#pragma once

#include "sdk/J5Export.h"

struct J5_EXPORT POINT4D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct J5_EXPORT _point4d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};
