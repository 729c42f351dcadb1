// The real roots of cubic and quartic polynomials.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

// The real roots of a x^3 + b x^2 + c x + d, in the order the solver gives them, into roots (room for 3); 0, or
// -1 when the solver fails or the polynomial vanishes everywhere (then count is 0).
KvStatus SolveCubicEquation(const double& a, const double& b, const double& c, const double& d, int& count,
                            double roots[3]);
// The real roots of a x^4 + b x^3 + c x^2 + d x + e into roots (room for 4); as SolveCubicEquation.
KvStatus SolveQuarticEquation(const double& a, const double& b, const double& c, const double& d, const double& e,
                              int& count, double roots[4]);
