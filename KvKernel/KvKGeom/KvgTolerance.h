// The relative tolerance tests on doubles that the geometry kernel compares with.
#pragma once

// |a - b| < (max(|a|, |b|) + 1) * 1e-12.
bool IsNearlyEqual(double a, double b);
// a - b < (max(|a|, |b|) + 1) * 1e-12.
bool IsNearlyLessOrEqual(double a, double b);
// a - b > -(max(|a|, |b|) + 1) * 1e-12.
bool IsNearlyGreaterOrEqual(double a, double b);
