#include "sdk/Point3dDouble.h"

#include <cmath>
#include <initializer_list>

double RoundToStep(double value, double step) {
    return value > 0 ? step * std::floor(value / step + 0.5) : step * -std::floor(0.5 - value / step);
}

double _point3d::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void _point3d::ABS() {
    if (x < 0)
        x = -x;
    if (y < 0)
        y = -y;
    if (z < 0)
        z = -z;
}

void _point3d::Limit(double min, double max) {
    for (double* c : {&x, &y, &z}) {
        if (*c < min)
            *c = min;
        else if (*c > max)
            *c = max;
    }
}

void _point3d::Normalize() {
    const double squared = x * x + y * y + z * z;
    if (squared == 1.0)
        return;
    const double length = std::sqrt(squared);
    if (length == 0.0) {
        x = 0.0;
        y = 0.0;
        z = 1.0;
        return;
    }
    x /= length;
    y /= length;
    z /= length;
}

void _point3d::Round(double step) {
    if (step <= 0)
        return;
    x = RoundToStep(x, step);
    y = RoundToStep(y, step);
    z = RoundToStep(z, step);
}
