// Test-only exact signs of the orientation and in-circle determinants, in rational and 128-bit integer arithmetic.
#pragma once

#include <optional>

struct ExactPoint {
    double x;
    double y;
};

// The sign (-1, 0, 1) of (a - c) x (b - c), from GMP rationals.
int ExactOrientSign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c);

// The same from 128-bit integers, when the six coordinates are integers at one binary scale with room to spare;
// none otherwise.
std::optional<int> Orient128Sign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c);

// The sign of the in-circle determinant of d against the circle through a, b, c, from GMP rationals.
int ExactInCircleSign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, const ExactPoint& d);
