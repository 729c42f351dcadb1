// The coordinate operations the float and the double points share, in the points' own coordinate type.
#pragma once

#include "sdk/Point3dDouble.h"

#include <cmath>
#include <initializer_list>

template <class Point> auto CoordinateLength(const Point& p) {
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

// Negative coordinates are negated (a negative zero stays).
template <class Point> void AbsCoordinates(Point& p) {
    if (p.x < 0)
        p.x = -p.x;
    if (p.y < 0)
        p.y = -p.y;
    if (p.z < 0)
        p.z = -p.z;
}

template <class Point, class T> void LimitCoordinates(Point& p, T min, T max) {
    for (T* c : {&p.x, &p.y, &p.z}) {
        if (*c < min)
            *c = min;
        else if (*c > max)
            *c = max;
    }
}

// Unchanged at squared length exactly 1, (0, 0, 1) at length 0, else divided by the length.
template <class Point> void NormalizeCoordinates(Point& p) {
    using T = decltype(p.x);
    const T squared = p.x * p.x + p.y * p.y + p.z * p.z;
    if (squared == T(1))
        return;
    const T length = std::sqrt(squared);
    if (length == T(0)) {
        p.x = T(0);
        p.y = T(0);
        p.z = T(1);
        return;
    }
    p.x /= length;
    p.y /= length;
    p.z /= length;
}

// Each coordinate rounded in doubles to a multiple of step; nothing for step <= 0.
template <class Point, class T> void RoundCoordinates(Point& p, T step) {
    if (step <= 0)
        return;
    p.x = static_cast<T>(RoundToStep(p.x, step));
    p.y = static_cast<T>(RoundToStep(p.y, step));
    p.z = static_cast<T>(RoundToStep(p.z, step));
}
