// Plain double vector maths of the compressed-tessellation tests: the test encoder's predictions and the checks
// of decoded meshes, never the decoder's own approximations.
#pragma once

#include <array>
#include <cmath>

namespace qzvec {

using Vec = std::array<double, 3>;

inline Vec Add(const Vec& a, const Vec& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec Sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec Neg(const Vec& a) {
    return {-a[0], -a[1], -a[2]};
}
inline Vec Half(const Vec& a, const Vec& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}
inline Vec Scale(const Vec& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
inline double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Length(const Vec& a) {
    return std::sqrt(Dot(a, a));
}
inline Vec Unit(const Vec& a) {
    const double l = Length(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}

} // namespace qzvec
