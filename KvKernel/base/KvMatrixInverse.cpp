#include "KvKernel/base/KvMatrixInverse.h"

#include <cmath>

namespace {

// The smallest normal single-precision value: below it a pivot counts as zero.
constexpr double kTiny = 1.1754943508222875e-38;

// Determinant of the 3x3 matrix that rows r[] and columns c[] of m select, expanded along its first row.
double Minor3(const double m[16], const int r[3], const int c[3]) {
    auto at = [m](int row, int col) { return m[row * 4 + col]; };
    return at(r[0], c[0]) * (at(r[1], c[1]) * at(r[2], c[2]) - at(r[2], c[1]) * at(r[1], c[2])) -
           at(r[0], c[1]) * (at(r[1], c[0]) * at(r[2], c[2]) - at(r[2], c[0]) * at(r[1], c[2])) +
           at(r[0], c[2]) * (at(r[1], c[0]) * at(r[2], c[1]) - at(r[2], c[0]) * at(r[1], c[1]));
}

// The three indices out of 0..3 other than skip, in order.
void Others(int skip, int out[3]) {
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (i != skip)
            out[n++] = i;
}

} // namespace

int InvertMatrix4x4(const double m[16], double out[16]) {
    if (std::fabs(m[15]) < kTiny)
        return 1;

    // Adjugate: element (col, row) is the cofactor of element (row, col).
    double adj[16];
    double cofactorsOfLastColumn[4];
    for (int row = 0; row < 4; ++row) {
        int rows[3];
        Others(row, rows);
        for (int col = 0; col < 4; ++col) {
            int cols[3];
            Others(col, cols);
            const double minor = Minor3(m, rows, cols);
            const double cofactor = ((row + col) % 2 == 0) ? minor : -minor;
            adj[col * 4 + row] = cofactor;
            if (col == 3)
                cofactorsOfLastColumn[row] = cofactor;
        }
    }
    // Read before out is written: out may be m.
    const double m3 = m[3], m7 = m[7], m11 = m[11], m15 = m[15];
    for (int i = 0; i < 16; ++i)
        out[i] = adj[i];

    // The cofactor of m[15] is the determinant of the upper left 3x3 block.
    const double d = cofactorsOfLastColumn[3];
    if (std::fabs(d) < kTiny)
        return 2;

    // A transformation matrix (elements 3, 7 and 11 zero) has the determinant d * m[15]; any other matrix is
    // expanded along its last column so that it, too, gets its true inverse.
    double det = d * m15;
    if (m3 != 0.0 || m7 != 0.0 || m11 != 0.0) {
        det = m3 * cofactorsOfLastColumn[0] + m7 * cofactorsOfLastColumn[1] + m11 * cofactorsOfLastColumn[2] + m15 * d;
        if (std::fabs(det) < kTiny)
            return 2;
    }
    for (int i = 0; i < 16; ++i)
        out[i] /= det;
    return 0;
}
