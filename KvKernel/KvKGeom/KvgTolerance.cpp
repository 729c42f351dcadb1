/*
 * Compares doubles with a tolerance that grows with the larger operand, while the added 1 keeps it
 * at 1e-12 or more near zero.
 */
#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <algorithm>
#include <cmath>

namespace {
double RelativeTolerance(double a, double b) {
    return (std::max(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12;
}
} // namespace

bool IsNearlyEqual(double a, double b) {
    return std::fabs(a - b) < RelativeTolerance(a, b);
}

bool IsNearlyLessOrEqual(double a, double b) {
    return a - b < RelativeTolerance(a, b);
}

bool IsNearlyGreaterOrEqual(double a, double b) {
    return a - b > -RelativeTolerance(a, b);
}
