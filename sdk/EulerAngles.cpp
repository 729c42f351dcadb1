/*
 * Extracts three Euler angles from a rotation matrix by decoding the order into axis indices and
 * flags, so that two formulas, with and without a repeated axis, serve every sequence.
 */
#include "sdk/EulerAngles.h"

#include <cmath>

namespace {

// Shoemake's order numbers (inner axis, parity, repetition, frame) of the SDK's sequences, static then rotating.
const int kOrders[12][2] = {
    {0, 21},  // XYZ
    {2, 3},   // XYX
    {4, 9},   // XZY
    {6, 7},   // XZX
    {8, 5},   // YZX
    {10, 11}, // YZY
    {12, 17}, // YXZ
    {14, 15}, // YXY
    {16, 13}, // ZXY
    {18, 19}, // ZXZ
    {20, 1},  // ZYX
    {22, 23}, // ZYZ
};

constexpr double kSingular = 16.0 * 1.1920928955078125e-7; // 16 FLT_EPSILON

} // namespace

POINT3D EulerAnglesFromRotation(const double m[3][3], int order) {
    const int sequence = order & 0xFF;
    // Order 0x100 (XYZ, rotating) selects code 21: rotating, not repeated, odd, i = 2, hence j = 1
    // and k = 0. It is solved as static ZYX and reversed at the end.
    const int code = sequence < 12 ? kOrders[sequence][(order & 0x100) ? 1 : 0] : 0;
    static const int safe[4] = {0, 1, 2, 0};
    static const int next[4] = {1, 2, 0, 1};
    const bool rotating = code & 1;
    const bool repeated = (code >> 1) & 1;
    const int odd = (code >> 2) & 1;
    const int i = safe[(code >> 3) & 3];
    const int j = next[i + odd];
    const int k = next[i + 1 - odd];

    double a, b, c;
    if (repeated) {
        const double sy = std::sqrt(m[i][j] * m[i][j] + m[i][k] * m[i][k]);
        if (sy > kSingular) {
            a = std::atan2(m[i][j], m[i][k]);
            b = std::atan2(sy, m[i][i]);
            c = std::atan2(m[j][i], -m[k][i]);
        } else {
            a = std::atan2(-m[j][k], m[j][j]);
            b = std::atan2(sy, m[i][i]);
            c = 0.0;
        }
    } else {
        const double cy = std::sqrt(m[i][i] * m[i][i] + m[j][i] * m[j][i]);
        if (cy > kSingular) {
            a = std::atan2(m[k][j], m[k][k]);
            b = std::atan2(-m[k][i], cy);
            c = std::atan2(m[j][i], m[i][i]);
        } else {
            // Near the singularity the first and third angles turn about the same line and only
            // their combination is determined, so c is set to 0 and a carries it all.
            a = std::atan2(-m[j][k], m[j][j]);
            b = std::atan2(-m[k][i], cy);
            c = 0.0;
        }
    }
    if (odd) {
        a = -a;
        b = -b;
        c = -c;
    }
    // The rotating sequence equals the static one in reverse order, so the outer angles swap; a
    // singular case then returns its 0 first.
    if (rotating) {
        const double t = a;
        a = c;
        c = t;
    }
    return POINT3D(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
}
