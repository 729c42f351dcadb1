// Shoemake's polar and spectral decompositions and rotation conversions, in doubles on column-vector matrices.
#pragma once

// A 3x3 matrix for column vectors (v' = M v), indexed [row][column].
struct Mat3d {
    double a[3][3];
};

struct QuatD {
    double x, y, z, w;
};

// M = Q S with Q orthogonal and S symmetric; answers the determinant of the last iterate. The iteration stops
// when the change is small, when an iterate is not finite, or after 100 steps.
double PolarDecompose(const Mat3d& m, Mat3d& q, Mat3d& s);

// S = U K U^T for a symmetric S by Jacobi rotations (at most 20 sweeps); k receives the eigenvalues.
void SpectralDecompose(const Mat3d& s, Mat3d& u, double k[3]);

// The quaternion p that permutes the axes (and turns freely between equal factors) so that q p is nearest the
// identity; permutes k to match.
QuatD Snuggle(QuatD q, double k[3]);

// Shoemake's rotation matrix to quaternion conversion; w4 is the homogeneous element, which scales the result by
// 1 / sqrt(w4) when it is not 1.
QuatD QuatFromRotation(const double m[3][3], double w4);

QuatD QuatMul(const QuatD& l, const QuatD& r);
