/*
 * Takes a matrix apart in two separate ways and builds one from its parts. AffineDecompose sends
 * the column form of the 3x3 part through the polar and then the spectral decomposition and yields
 * quaternions, a sign and stretch factors. Decompose orthogonalises the matrix rows one after
 * another and yields Euler angles, scale, shear and perspective; its float overload, GetScale and
 * the Euler forms of GetRotate rest on it. AffineCompose goes the other way, from the parts to a
 * matrix.
 */
#include "sdk/AffineParts.h"
#include "sdk/AngleAxis.h"
#include "sdk/EulerAngles.h"
#include "sdk/Matrix3d.h"
#include "sdk/PolarDecomposition.h"
#include "sdk/Quat.h"

#include <cmath>

namespace {

// The upper-left 3x3 part in the column-vector form: the transpose of the row layout.
Mat3d ColumnForm(const MATRIX3D& matrix) {
    Mat3d c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.a[i][j] = matrix.m[4 * j + i];
    return c;
}

QUAT ToFloats(const QuatD& q) {
    return QUAT(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w));
}

double Length(const double* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double Dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Divides by the length; a zero row is left as it is.
void Normalize(double* v) {
    const double length = Length(v);
    // The guard avoids 0 / 0, which would fill the row with NaN.
    if (length != 0.0)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

POINT3D Rounded(const _point3d& p) {
    return POINT3D(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

} // namespace

// The sign survives each step of the polar iteration, so the returned determinant has the sign of
// the 3x3 part: diag(-1, 1, 1) gives -1. A singular part returns 0 and counts as 1.
double MATRIX3D::Sign() const {
    Mat3d q, s;
    return PolarDecompose(ColumnForm(*this), q, s) < 0.0 ? -1.0 : 1.0;
}

// The fourth column is not read, so perspective has no effect on the parts.
void MATRIX3D::AffineDecompose(AFFINEPARTS& parts) const {
    parts.t = POINT3D(static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14]));
    Mat3d q, s, u;
    const double det = PolarDecompose(ColumnForm(*this), q, s);
    parts.f = 1.0f;
    if (det < 0.0) {
        // An orthogonal factor with a negative determinant is a mirrored rotation, which no
        // quaternion can express. Negating all nine entries changes the sign of a 3x3 determinant,
        // so q becomes a proper rotation and f keeps the mirroring.
        for (auto& row : q.a)
            for (double& e : row)
                e = -e;
        parts.f = -1.0f;
    }
    const QuatD rotation = QuatFromRotation(q.a, 1.0);
    double k[3];
    SpectralDecompose(s, u, k);
    QuatD stretch = QuatFromRotation(u.a, 1.0);
    // Snuggle reorders k in place to suit the stretch rotation multiplied by p. The product must
    // therefore follow, and k may be copied to the parts no earlier than here.
    const QuatD p = Snuggle(stretch, k);
    stretch = QuatMul(stretch, p);
    parts.q = ToFloats(rotation);
    parts.u = ToFloats(stretch);
    parts.k = POINT3D(static_cast<float>(k[0]), static_cast<float>(k[1]), static_cast<float>(k[2]));
    // The column-form rotation back in the row-vector convention.
    parts.q.Invert();
}

void MATRIX3D::AffineCompose(const AFFINEPARTS& parts) {
    // Row vectors meet the leftmost factor first, so scale, mirroring, rotation and translation
    // are applied in this order. Offset comes last so that the translation is neither scaled nor
    // turned.
    SetScale(parts.k);
    if (parts.f < 0.0f)
        Scale(POINT3D(-1.0f, -1.0f, -1.0f));
    Rotate(parts.q);
    Offset(parts.t);
}

bool MATRIX3D::Decompose(_point3d* translate, _point3d* rotate, _point3d* scale, _point3d* shear,
                         _point4d* perspective) const {
    // Both failure tests come before the first output is written, so a false result leaves the
    // caller's values as they were.
    if (m[15] == 0.0)
        return false;
    MATRIX3D a;
    // Brings the homogeneous scale to 1: with m15 = 2 a translation element of 6 becomes 3.
    for (int i = 0; i < 16; ++i)
        a.m[i] = m[i] / m[15];
    MATRIX3D affine = a;
    // With the fourth column reset to (0, 0, 0, 1), the determinant is that of the 3x3 part, and
    // the matrix can be inverted without the perspective.
    affine.m[3] = affine.m[7] = affine.m[11] = 0.0;
    affine.m[15] = 1.0;
    if (affine.Det() == 0.0)
        return false;

    // Stays (0, 0, 0, 0) when the fourth column holds no perspective.
    _point4d p;
    if (a.m[3] != 0.0 || a.m[7] != 0.0 || a.m[11] != 0.0) {
        // The matrix equals affine times an identity whose fourth column is p, so p is the inverse
        // of affine applied to the present fourth column.
        const double rhs[4] = {a.m[3], a.m[7], a.m[11], a.m[15]};
        MATRIX3D inverse;
        inverse.Invert(affine);
        // rhs times the transposed inverse.
        double solved[4];
        for (int j = 0; j < 4; ++j)
            solved[j] = rhs[0] * inverse.m[4 * j] + rhs[1] * inverse.m[4 * j + 1] + rhs[2] * inverse.m[4 * j + 2] +
                        rhs[3] * inverse.m[4 * j + 3];
        p = _point4d{solved[0], solved[1], solved[2], solved[3]};
        a.m[3] = a.m[7] = a.m[11] = 0.0;
        a.m[15] = 1.0;
    }
    if (perspective)
        *perspective = p;
    if (translate)
        *translate = _point3d(a.m[12], a.m[13], a.m[14]);

    double row[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            row[i][j] = a.m[4 * i + j];
    // Gram-Schmidt over the rows: each row loses its share along the earlier ones, and what
    // remains gives its scale. Rows (2, 0, 0), (1, 3, 0), (0, 0, 4) give scale (2, 3, 4); xy is 1
    // at first and 1/3 after the division by s[1].
    double s[3], xy, xz, yz;
    s[0] = Length(row[0]);
    Normalize(row[0]);
    xy = Dot(row[0], row[1]);
    for (int j = 0; j < 3; ++j)
        row[1][j] -= xy * row[0][j];
    s[1] = Length(row[1]);
    Normalize(row[1]);
    xy /= s[1];
    xz = Dot(row[0], row[2]);
    for (int j = 0; j < 3; ++j)
        row[2][j] -= xz * row[0][j];
    yz = Dot(row[1], row[2]);
    for (int j = 0; j < 3; ++j)
        row[2][j] -= yz * row[1][j];
    s[2] = Length(row[2]);
    Normalize(row[2]);
    xz /= s[2];
    yz /= s[2];

    const double cross[3] = {row[1][1] * row[2][2] - row[1][2] * row[2][1],
                             row[1][2] * row[2][0] - row[1][0] * row[2][2],
                             row[1][0] * row[2][1] - row[1][1] * row[2][0]};
    // The triple product of the orthonormal rows is near 1 or -1. For -1 the mirroring goes into
    // all three scales: diag(-1, 1, 1) yields scale (-1, -1, -1) and a half turn about X.
    if (Dot(row[0], cross) < 0.0) {
        for (int i = 0; i < 3; ++i) {
            s[i] = 0.0 - s[i];
            // Subtracting from 0.0 turns a zero entry into +0, where a unary minus could give -0.
            // atan2 below tells them apart: (+0, -1) is pi, (-0, -1) is -pi.
            for (int j = 0; j < 3; ++j)
                row[i][j] = 0.0 - row[i][j];
        }
    }
    if (scale)
        *scale = _point3d(s[0], s[1], s[2]);
    if (shear)
        *shear = _point3d(xy, xz, yz);

    _point3d r;
    // In Rx x Ry x Rz the first row is (cos y cos z, cos y sin z, -sin y), which gives y in
    // [-pi/2, pi/2] and z from the other two entries.
    r.y = std::asin(-row[0][2]);
    if (std::cos(r.y) != 0.0) {
        r.x = std::atan2(row[1][2], row[2][2]);
        r.z = std::atan2(row[0][1], row[0][0]);
    } else {
        r.x = std::atan2(-row[2][0], row[1][1]);
        r.z = 0.0;
    }
    if (rotate)
        *rotate = r;
    return true;
}

bool MATRIX3D::Decompose(POINT3D* translate, POINT3D* rotate, POINT3D* scale, POINT3D* shear,
                         POINT4D* perspective) const {
    // The work is done in doubles and rounded once at the end; on failure the float outputs stay
    // untouched.
    _point3d t, r, s, h;
    _point4d p;
    if (!Decompose(&t, &r, &s, &h, &p))
        return false;
    if (translate)
        *translate = Rounded(t);
    if (rotate)
        *rotate = Rounded(r);
    if (scale)
        *scale = Rounded(s);
    if (shear)
        *shear = Rounded(h);
    if (perspective)
        *perspective =
            POINT4D{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), static_cast<float>(p.w)};
    return true;
}

POINT3D MATRIX3D::GetScale() const {
    POINT3D s;
    // The result is not checked: when the decomposition fails, s keeps its initial (0, 0, 0).
    Decompose(nullptr, nullptr, &s, nullptr, nullptr);
    return s;
}

// The angles keep their old values when the decomposition fails.
void MATRIX3D::GetRotate(POINT3D& angles) const {
    Decompose(nullptr, &angles, nullptr, nullptr, nullptr);
}

void MATRIX3D::GetRotate(_point3d& angles) const {
    Decompose(nullptr, &angles, nullptr, nullptr, nullptr);
}

// Takes the polar rotation. For a sheared matrix it can differ from the Euler forms, whose
// rotation follows the direction of the first row.
void MATRIX3D::GetRotate(QUAT& q) const {
    AFFINEPARTS parts;
    AffineDecompose(parts);
    q = parts.q;
}

void MATRIX3D::GetRotate(ANGLEAXIS& rotation) const {
    rotation = ANGLEAXIS(QUAT(*this));
}

POINT3D MATRIX3D::GetEulerAngles(int order) const {
    // Scale is not taken out before the call.
    return EulerAnglesFromRotation(ColumnForm(*this).a, order);
}
