// The SDK's two-float point.
#pragma once

#include "sdk/J5Export.h"

struct J5_EXPORT POINT2D {
    float x = 0.0f;
    float y = 0.0f;

    float Length() const;
};
