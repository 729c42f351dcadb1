/*
 * Computes the length of a two-float point in floats.
 */
#include "sdk/Point2d.h"

#include <cmath>

float POINT2D::Length() const {
    return std::sqrt(x * x + y * y);
}
