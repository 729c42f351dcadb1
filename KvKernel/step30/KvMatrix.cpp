/*
 * Builds, combines, inverts and decomposes 4x4 transforms held as sixteen doubles. Products and
 * inverses are computed into separate storage and copied over at the end, so a matrix can be its
 * own operand and a failed inversion changes nothing. Decomposition goes by rows: their lengths
 * are the scales, and the directions of the first two are the axes handed to the placement.
 */
#include "KvKernel/step30/KvMatrix.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/base/KvMatrixInverse.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr double kPivotTolerance = 1e-12;

// Takes the full sixteen-element array, not a packed 3x3: the rows start at indices 0, 4 and 8,
// and elements 3, 7 and 11 are skipped.
double Determinant3x3(const double* m) {
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}
} // namespace

KvMatrix::KvMatrix() { std::memcpy(m, kIdentity, sizeof m); }

KvMatrix::KvMatrix(const double* values) { std::memcpy(m, values, sizeof m); }

KvMatrix::~KvMatrix() = default;

KvMatrix KvMatrix::Multiply(const KvMatrix& other) const {
    KvMatrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += other.At(i, k) * At(k, j);
            result.At(i, j) = sum;
        }
    return result;
}

void KvMatrix::PreMultiply(const KvMatrix& other) { *this = Multiply(other); }

bool KvMatrix::SetInverseOf(const KvMatrix& source) {
    double inverse[16];
    if (InvertMatrix4x4(source.m, inverse) != 0)
        return false;
    std::memcpy(m, inverse, sizeof m);
    return true;
}

bool KvMatrix::Invert() { return SetInverseOf(*this); }

double KvMatrix::Determinant() const {
    KvMatrix a(*this);
    double sign = 1.0;
    double product = 1.0;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(a.At(k, k)) < kPivotTolerance) {
            int pivot = -1;
            for (int j = k + 1; j < 4 && pivot < 0; ++j)
                if (std::fabs(a.At(k, j)) >= kPivotTolerance)
                    pivot = j;
            if (pivot < 0)
                return 0.0;
            a.SwapColumns(k, pivot);
            sign = -sign;
        }
        const double diagonal = a.At(k, k);
        for (int j = k + 1; j < 4; ++j) {
            if (std::fabs(a.At(k, j)) < kPivotTolerance)
                continue;
            const double factor = a.At(k, j) / diagonal;
            for (int r = 0; r < 4; ++r)
                a.At(r, j) -= factor * a.At(r, k);
        }
        product *= diagonal;
    }
    // Clearing each row to the right of its pivot leaves a lower triangular matrix, whose
    // determinant is the product of its diagonal; the loop gathered three factors and the last one
    // joins here.
    return sign * product * a.At(3, 3);
}

double KvMatrix::GetScale() const {
    const double d = std::fabs(Determinant3x3(m));
    if (d == 0.0)
        return 1.0;
    // Axis scales 2, 4 and 1 give determinant 8 and so the single mean factor 2; a mirroring
    // matrix gives the same, as the sign is dropped.
    return std::pow(d, 0.3333333333333333);
}

bool KvMatrix::IsEqual(const KvMatrix& other, double tolerance) const {
    // The negated comparison makes a NaN on either side count as a difference.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(At(r, c) - other.At(r, c)) < tolerance))
                return false;
    return true;
}

void KvMatrix::ScaleAxes(const double s[3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            At(r, c) *= s[r];
}

void KvMatrix::SetTranslation(const KvgVector3d& p) {
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
}

void KvMatrix::SwapColumns(int i, int j) {
    for (int r = 0; r < 3; ++r)
        std::swap(At(r, i), At(r, j));
}

bool KvMatrix::SetAxesFromDirection(const KvgVector3d& d) {
    const double squared = d.SquaredLength();
    // Written as a negated greater-than so that a NaN length is refused too.
    if (!(squared > 1e-24))
        return false;
    const KvgVector3d z = (1.0 / std::sqrt(squared)) * d;
    const double az[3] = {std::fabs(z.x), std::fabs(z.y), std::fabs(z.z)};
    // The smallest component of a unit vector is at most 0.577 in size, so its cross product with
    // that axis is at least 0.816 long and the division by that length stays harmless. Direction
    // (0, 0, 5) gives Z (0, 0, 1), e (1, 0, 0), X (0, 1, 0) and Y (-1, 0, 0).
    int smallest = 0;
    for (int i = 1; i < 3; ++i)
        if (az[i] < az[smallest])
            smallest = i;
    KvgVector3d e;
    (smallest == 0 ? e.x : smallest == 1 ? e.y : e.z) = 1.0;
    KvgVector3d x = z.Cross(e);
    x = (1.0 / x.Length()) * x;
    const KvgVector3d y = z.Cross(x);
    const KvgVector3d rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        At(r, 0) = rows[r].x;
        At(r, 1) = rows[r].y;
        At(r, 2) = rows[r].z;
    }
    return true;
}

bool KvMatrix::ToPlacement(KvgAxis2Placement& placement, double* scales) const {
    KvgVector3d rows[3];
    double lengths[3];
    for (int r = 0; r < 3; ++r) {
        rows[r] = KvgVector3d{At(r, 0), At(r, 1), At(r, 2)};
        lengths[r] = rows[r].Length();
    }
    // A null row stays null: the placement then refuses the axes.
    for (int r = 0; r < 2; ++r)
        if (lengths[r] > 0.0)
            rows[r] = (1.0 / lengths[r]) * rows[r];
    const KvStatus status = placement.SetFromAxes(KvgVector3d{m[12], m[13], m[14]}, rows[0], rows[1], false);
    // The lengths are handed out even when the placement refused the axes; row 2 contributes its
    // length only, not its direction.
    if (scales)
        for (int r = 0; r < 3; ++r)
            scales[r] = lengths[r];
    return status == kKvOk;
}

bool KvMatrix::IsExactIdentity() const {
    // No tolerance here: an element off by 1e-15 already answers false, while -0.0 still counts as
    // 0.
    for (int i = 0; i < 16; ++i)
        if (m[i] != kIdentity[i])
            return false;
    return true;
}

void TransformPointByMatrix(const KvMatrix& matrix, const KvgVector3d& in, KvgVector3d& out, bool withTranslation) {
    const double* m = matrix.GetData();
    const double x = in.x, y = in.y, z = in.z;
    out.x = x * m[0] + y * m[4] + z * m[8];
    out.y = x * m[1] + y * m[5] + z * m[9];
    out.z = x * m[2] + y * m[6] + z * m[10];
    if (withTranslation) {
        out.x += m[12];
        out.y += m[13];
        out.z += m[14];
    }
}
