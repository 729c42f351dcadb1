// The SDK's three-double point.
#pragma once

#include "sdk/J5Export.h"

struct J5_EXPORT _point3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    _point3d() = default;
    _point3d(double px, double py, double pz) : x(px), y(py), z(pz) {}

    double Length() const;
    // Negative coordinates are negated (a negative zero stays).
    void ABS();
    // Each coordinate below min becomes min, else one above max becomes max.
    void Limit(double min, double max);
    // Unchanged at squared length exactly 1, (0, 0, 1) at length 0, else divided by the length.
    void Normalize();
    // Rounds each coordinate to a multiple of step, halves away from zero; nothing for step <= 0.
    void Round(double step);
};

// Rounds one value to a multiple of step, halves away from zero (step > 0).
double RoundToStep(double value, double step);
