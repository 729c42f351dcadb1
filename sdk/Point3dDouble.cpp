/*
 * Runs the double point's operations through the shared templates and supplies the rounding that
 * both point types use.
 */
#include "sdk/Point3dDouble.h"
#include "sdk/PointCoordinates.h"

#include <cmath>

double RoundToStep(double value, double step) {
    // Negative values round by magnitude: with step 1, -2.5 gives -3.
    return value > 0 ? step * std::floor(value / step + 0.5) : step * -std::floor(0.5 - value / step);
}

double _point3d::Length() const {
    return CoordinateLength(*this);
}

void _point3d::ABS() {
    AbsCoordinates(*this);
}

void _point3d::Limit(double min, double max) {
    LimitCoordinates(*this, min, max);
}

void _point3d::Normalize() {
    NormalizeCoordinates(*this);
}

void _point3d::Round(double step) {
    RoundCoordinates(*this, step);
}
