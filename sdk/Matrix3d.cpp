/*
 * Builds, combines, inverts, applies and stores 4x4 transforms of doubles, laid out row by row for
 * row vectors: elements 12 to 14 hold the translation, and in a product the left factor acts
 * first. The Set calls replace the matrix, while Rotate and Scale build a second matrix and append
 * it through Transform, so steps act in the order they are called. SetMul does the multiplying and
 * writes while it reads, so its callers hand it separate matrices. Inversion and point transforms
 * ignore the fourth column. Saving and loading share a 16-bit mask of the elements that differ
 * from the identity.
 */
#include "sdk/Matrix3d.h"

#include "sdk/AngleAxis.h"
#include "sdk/J5Stream.h"
#include "sdk/Quat.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Row-vector transform of (x, y, z, w) by the 4x4 part that p x M uses.
void TransformRow(const double* m, double x, double y, double z, double w, double* out) {
    // With w = 1 the translation in m[12] to m[14] is added, with w = 0 it drops out. The fourth
    // column is not read and nothing is divided by it.
    out[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
}

POINT3D Cross(const POINT3D& a, const POINT3D& b) {
    return POINT3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const POINT3D& a, const POINT3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

_point3d Widen(const POINT3D& p) {
    return _point3d(p.x, p.y, p.z);
}

MATRIX3D Inverse(const MATRIX3D& m) {
    MATRIX3D inverse;
    inverse.Invert(m);
    return inverse;
}

MATRIX3D Product(const MATRIX3D& a, const MATRIX3D& b) {
    MATRIX3D product;
    product.SetMul(a, b);
    return product;
}

// The camera rotation of _FromUpDir for yaw, pitch and roll, in floats.
void WriteCameraRotation(MATRIX3D& out, double yaw, double pitch, double roll) {
    // The third column of the result is the unit look direction, so that direction maps to (0, 0,
    // 1) in camera space. The roll then turns the camera's X and Y about that axis.
    const float cy = static_cast<float>(std::cos(yaw)), sy = static_cast<float>(std::sin(yaw));
    const float cp = static_cast<float>(std::cos(pitch)), sp = static_cast<float>(std::sin(pitch));
    const float cr = static_cast<float>(std::cos(roll)), sr = static_cast<float>(std::sin(roll));
    const float r[16] = {cy * cr - sp * sy * sr, sp * sy * cr + cy * sr, -sy * cp, 0, -cp * sr, cp * cr, sp, 0,
                         sp * cy * sr + sy * cr, sy * sr - cy * cr * sp, cp * cy,  0, 0,        0,       0,  1};
    for (int i = 0; i < 16; ++i)
        out.m[i] = r[i];
}

} // namespace

// Angle of the direction (x, y) in radians, from -pi/2 up to but not including 3pi/2, with 0 for
// the zero vector. The lower left quadrant continues past pi instead of turning negative: (-1, -1)
// gives pi + pi/4, where atan2 would give -3pi/4.
double GetAngleByXY(double x, double y) {
    if (x == 0.0 && y == 0.0)
        return 0.0;
    // Taken apart because the quotient below would divide by zero.
    if (x == 0.0)
        return y > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    const double a = std::atan(std::fabs(y) / std::fabs(x));
    if (y > 0.0)
        return x > 0.0 ? a : kPi - a;
    return x > 0.0 ? -a : kPi + a;
}

MATRIX3D::MATRIX3D() {
    IdentityMatrix();
}

// Accepts 16 values as they stand, or 12 as four rows of three, so that values 9 to 11 become the
// translation. The 12-value form leaves the whole fourth column zero, m[15] included, and a caller
// who needs 1 there must set it. Any other count gives an all-zero matrix.
MATRIX3D::MATRIX3D(const float* values, int count) {
    std::memset(m, 0, sizeof m);
    if (count == 16) {
        for (int i = 0; i < 16; ++i)
            m[i] = values[i];
    } else if (count == 12) {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                m[4 * row + col] = values[3 * row + col];
    }
}

MATRIX3D::MATRIX3D(const double* values, int count) {
    std::memset(m, 0, sizeof m);
    if (count == 16) {
        std::memcpy(m, values, sizeof m);
    } else if (count == 12) {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                m[4 * row + col] = values[3 * row + col];
    }
}

void MATRIX3D::IdentityMatrix() {
    std::memcpy(m, kIdentity, sizeof m);
}

void MATRIX3D::SetScale(const POINT3D& s) {
    std::memset(m, 0, sizeof m);
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
    m[15] = 1.0;
}

void MATRIX3D::SetTranslate(const POINT3D& p) {
    SetTranslate(Widen(p));
}

void MATRIX3D::SetTranslate(const _point3d& p) {
    IdentityMatrix();
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
}

// Angles are in radians. A positive angle turns Y towards Z: at a quarter turn (0, 1, 0) becomes
// (0, 0, 1).
void MATRIX3D::SetRotateX(double angle) {
    IdentityMatrix();
    const double c = std::cos(angle), s = std::sin(angle);
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

// The sine signs are mirrored against X and Z because the positive direction here is from Z
// towards X.
void MATRIX3D::SetRotateY(double angle) {
    IdentityMatrix();
    const double c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

// A positive angle turns X towards Y.
void MATRIX3D::SetRotateZ(double angle) {
    IdentityMatrix();
    const double c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void MATRIX3D::SetRotate(const POINT3D& angles) {
    SetRotate(Widen(angles));
}

// Turns about X first, then Y, then Z. The first call replaces the old contents, so the order of
// these lines is part of the result.
void MATRIX3D::SetRotate(const _point3d& angles) {
    SetRotateX(angles.x);
    RotateY(angles.y);
    RotateZ(angles.z);
}

// Roll about Z acts first, then pitch about X, then yaw about Y, whatever the order of the
// parameters.
void MATRIX3D::SetRotateYPW(double yaw, double pitch, double roll) {
    IdentityMatrix();
    RotateZ(roll);
    RotateX(pitch);
    RotateY(yaw);
}

void MATRIX3D::SetRotate(const ANGLEAXIS& rotation) {
    SetRotate(Widen(rotation.axis), rotation.angle);
}

// Rotation about an axis through the origin; the axis may have any length other than zero, as only
// its direction counts. The signs agree with SetRotateX, SetRotateY and SetRotateZ for the
// matching unit axes.
void MATRIX3D::SetRotate(const _point3d& axis, double angle) {
    // The axis direction through its spherical angles; a zero axis is Z.
    double x = axis.x, y = axis.y, z = axis.z;
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) {
        x = y = 0.0;
        z = length = 1.0;
    }
    double azimuth;
    // Handles x = 0 apart from the division. The atan covers the right half plane only, so a
    // negative x adds pi.
    if (x == 0.0)
        azimuth = y >= 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    else
        azimuth = std::atan(y / x) + (x < 0.0 ? kPi : 0.0);
    const double cosPolar = z / length;
    // Rounding can push cosPolar slightly past 1, and fmax then keeps the square root from
    // becoming NaN.
    const double sinPolar = std::sqrt(std::fmax(0.0, 1.0 - cosPolar * cosPolar));
    const double ux = sinPolar * std::cos(azimuth), uy = sinPolar * std::sin(azimuth), uz = cosPolar;

    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    IdentityMatrix();
    m[0] = c + t * ux * ux;
    m[1] = t * ux * uy + s * uz;
    m[2] = t * ux * uz - s * uy;
    m[4] = t * ux * uy - s * uz;
    m[5] = c + t * uy * uy;
    m[6] = t * uy * uz + s * ux;
    m[8] = t * ux * uz + s * uy;
    m[9] = t * uy * uz - s * ux;
    m[10] = c + t * uz * uz;
}

void MATRIX3D::SetRotate(const ANGLEAXISex& rotation) {
    SetRotate(Widen(rotation.centre), Widen(rotation.axis), rotation.angle);
}

// Turns about a line through centre. The rotation alone would carry centre away, so the
// translation is centre minus its rotated image. For centre (1, 0, 0) and a quarter turn about Z
// the image is (0, 1, 0), the translation (1, -1, 0), and centre stays in place.
void MATRIX3D::SetRotate(const _point3d& centre, const _point3d& axis, double angle) {
    SetRotate(axis, angle);
    if (centre.x != 0.0 || centre.y != 0.0 || centre.z != 0.0) {
        double moved[3];
        TransformRow(m, centre.x, centre.y, centre.z, 0.0, moved);
        m[12] = centre.x - moved[0];
        m[13] = centre.y - moved[1];
        m[14] = centre.z - moved[2];
    }
}

// Expects a unit quaternion; nothing is normalised here. The w terms have the opposite sign to the
// sine terms of the axis and angle form, so x = y = 0 with z = w = 0.7071 gives m[1] = -1, the
// matrix of SetRotateZ(-pi/2).
void MATRIX3D::SetRotate(const QUAT& q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    IdentityMatrix();
    m[0] = 1.0f - (q.y * y2 + q.z * z2);
    m[1] = q.x * y2 - q.w * z2;
    m[2] = q.x * z2 + q.w * y2;
    m[4] = q.x * y2 + q.w * z2;
    m[5] = 1.0f - (q.x * x2 + q.z * z2);
    m[6] = q.y * z2 - q.w * x2;
    m[8] = q.x * z2 - q.w * y2;
    m[9] = q.y * z2 + q.w * x2;
    m[10] = 1.0f - (q.x * x2 + q.y * y2);
}

// The axis is from x to, about which a positive angle turns from towards to.
void MATRIX3D::SetAlignVectors(const POINT3D& from, const POINT3D& to) {
    POINT3D f = from, t = to;
    f.Normalize();
    t.Normalize();
    POINT3D axis = Cross(f, t);
    // Parallel and opposite directions both have a zero cross product, so the sign of the dot
    // product tells them apart.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        if (Dot(f, t) > 0.0f)
            IdentityMatrix();
        else
            SetRotate(_point3d(f.y, f.z, f.x), 3.1415927);
        return;
    }
    axis.Normalize();
    const float c = Dot(f, t);
    double angle;
    // The dot product of two rounded unit vectors can pass 1 in size, where acos would return NaN,
    // so the ends are caught first.
    if (c >= 0.9999999999)
        angle = 0.0;
    else if (c <= -0.9999999999)
        angle = 3.1415927;
    else
        angle = std::acos(c);
    SetRotate(Widen(axis), angle);
}

// Sets this to a x b, so that a acts first on a row vector. Elements are written while a and b are
// still being read, so neither may be this matrix; Transform makes copies for that case.
void MATRIX3D::SetMul(const MATRIX3D& a, const MATRIX3D& b) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[4 * row + col] = a.m[4 * row] * b.m[col] + a.m[4 * row + 1] * b.m[4 + col] +
                               a.m[4 * row + 2] * b.m[8 + col] + a.m[4 * row + 3] * b.m[12 + col];
}

// Appends other after the present transform. Both sides are copied first, so other may be this
// matrix itself.
void MATRIX3D::Transform(const MATRIX3D& other) {
    const MATRIX3D left = *this;
    const MATRIX3D right = other;
    SetMul(left, right);
}

// Solves M x a = b for M: with a as a parent's matrix and b as a child's, it gives the child
// relative to the parent. If a cannot be inverted its inverse counts as the identity, and the
// result is b. The product is finished before the assignment, so either argument may be this
// matrix.
void MATRIX3D::SetLocalMatrix(const MATRIX3D& a, const MATRIX3D& b) {
    *this = Product(b, Inverse(a));
}

// Solves M x b = a, which is SetLocalMatrix with the arguments exchanged.
void MATRIX3D::SetM1(const MATRIX3D& a, const MATRIX3D& b) {
    *this = Product(a, Inverse(b));
}

// Solves b x M = a: the step to append after b to arrive at a.
void MATRIX3D::SetM2(const MATRIX3D& a, const MATRIX3D& b) {
    *this = Product(Inverse(b), a);
}

// Appending turns the translation as well, so an object already moved away swings around the
// origin instead of spinning in place. The other Rotate forms append in the same way.
void MATRIX3D::Rotate(const ANGLEAXIS& rotation) {
    MATRIX3D r;
    r.SetRotate(rotation);
    Transform(r);
}

void MATRIX3D::Rotate(const QUAT& q) {
    MATRIX3D r;
    r.SetRotate(q);
    Transform(r);
}

void MATRIX3D::Rotate(const ANGLEAXISex& rotation) {
    if (rotation.angle == 0.0f)
        return;
    MATRIX3D r;
    r.SetRotate(rotation);
    Transform(r);
}

void MATRIX3D::Rotate(const POINT3D& angles) {
    Rotate(Widen(angles));
}

void MATRIX3D::Rotate(const _point3d& angles) {
    RotateX(angles.x);
    RotateY(angles.y);
    RotateZ(angles.z);
}

void MATRIX3D::RotateX(double angle) {
    MATRIX3D r;
    r.SetRotateX(angle);
    Transform(r);
}

void MATRIX3D::RotateY(double angle) {
    MATRIX3D r;
    r.SetRotateY(angle);
    Transform(r);
}

void MATRIX3D::RotateZ(double angle) {
    MATRIX3D r;
    r.SetRotateZ(angle);
    Transform(r);
}

// Scales the translation too: after a move of 2 along X, a scale of 3 leaves m[12] at 6.
void MATRIX3D::Scale(const POINT3D& s) {
    if (s.x == 1.0f && s.y == 1.0f && s.z == 1.0f)
        return;
    MATRIX3D scale;
    scale.SetScale(s);
    Transform(scale);
}

// Replaces the translation and keeps the rotation and scale; Offset adds to it instead, along the
// outer axes.
void MATRIX3D::MoveTo(const POINT3D& p) {
    MoveTo(Widen(p));
}

void MATRIX3D::MoveTo(const _point3d& p) {
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
}

void MATRIX3D::Offset(const POINT3D& p) {
    Offset(Widen(p));
}

void MATRIX3D::Offset(const _point3d& p) {
    m[12] += p.x;
    m[13] += p.y;
    m[14] += p.z;
}

void MATRIX3D::NoTranslate() {
    m[12] = m[13] = m[14] = 0.0;
}

void MATRIX3D::NoRotate() {}

// Brings the three axis rows to unit length, passing through float precision. Skew between the
// rows and a mirrored orientation remain, and the translation is untouched.
void MATRIX3D::NoScale() {
    for (int row = 0; row < 3; ++row) {
        double* r = m + 4 * row;
        POINT3D axis(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]));
        axis.Normalize();
        r[0] = axis.x;
        r[1] = axis.y;
        r[2] = axis.z;
    }
}

// Swaps all four rows and columns, so a translation ends up in the fourth column, where the point
// transforms do not read it.
void MATRIX3D::Transpose() {
    for (int row = 0; row < 4; ++row)
        for (int col = row + 1; col < 4; ++col) {
            const double t = m[4 * row + col];
            m[4 * row + col] = m[4 * col + row];
            m[4 * col + row] = t;
        }
}

// Exchanges Y and Z on both the input and the output side: a translation of (1, 2, 3) becomes (1,
// 3, 2), and a rotation about Y by an angle becomes one about Z by the negative angle. Two
// exchanges cancel in the determinant, so IsFlipped is not affected.
void MATRIX3D::Flip() {
    const MATRIX3D s = *this;
    const double r[16] = {s.m[0], s.m[2], s.m[1], s.m[3],  s.m[8],  s.m[10], s.m[9],  s.m[7],
                          s.m[4], s.m[6], s.m[5], s.m[11], s.m[12], s.m[14], s.m[13], s.m[15]};
    std::memcpy(m, r, sizeof m);
}

// Inverts the upper 3x3 part through its cofactors and derives the translation from that. The
// fourth column of source is taken to be 0, 0, 0, 1. This matrix is reset before source is read,
// so source must be a different object; the version without arguments makes the copy.
void MATRIX3D::Invert(const MATRIX3D& source) {
    IdentityMatrix();
    const double* a = source.m;
    // The determinant's six products, positive and negative ones summed apart to judge its size.
    const double terms[6] = {a[0] * a[5] * a[10], a[1] * a[6] * a[8],   a[2] * a[4] * a[9],
                             -a[2] * a[5] * a[8], -a[1] * a[4] * a[10], -a[0] * a[6] * a[9]};
    double positive = 0.0, negative = 0.0;
    for (double t : terms) {
        if (t >= 0.0)
            positive += t;
        else
            negative += t;
    }
    const double det = positive + negative;
    // positive - negative is the sum of the terms' sizes. A determinant below 1e-12 of it is
    // mostly rounding error, and the result stays the identity: terms of 1 and -1 that leave 1e-13
    // are refused.
    if (det == 0.0 || (positive - negative) * 1e-12 > std::fabs(det))
        return;
    const double inv = 1.0 / det;
    m[0] = (a[5] * a[10] - a[6] * a[9]) * inv;
    m[1] = -(a[1] * a[10] - a[2] * a[9]) * inv;
    m[2] = (a[1] * a[6] - a[2] * a[5]) * inv;
    m[4] = -(a[4] * a[10] - a[6] * a[8]) * inv;
    m[5] = (a[0] * a[10] - a[2] * a[8]) * inv;
    m[6] = -(a[0] * a[6] - a[2] * a[4]) * inv;
    m[8] = (a[4] * a[9] - a[5] * a[8]) * inv;
    m[9] = -(a[0] * a[9] - a[1] * a[8]) * inv;
    m[10] = (a[0] * a[5] - a[1] * a[4]) * inv;
    const double tx = a[12], ty = a[13], tz = a[14];
    // The old translation run backwards through the new 3x3 part, which must therefore be filled
    // in first.
    m[12] = -(tx * m[0] + ty * m[4] + tz * m[8]);
    m[13] = -(tx * m[1] + ty * m[5] + tz * m[9]);
    m[14] = -(tx * m[2] + ty * m[6] + tz * m[10]);
}

void MATRIX3D::Invert() {
    const MATRIX3D copy = *this;
    Invert(copy);
}

// Uses all sixteen elements, fourth column included, unlike the 3x3 determinants in Invert and
// IsFlipped.
double MATRIX3D::Det() const {
    // Cofactor expansion along row 0 with the 3x3 minors of rows 1 to 3.
    auto minor = [this](int c0, int c1, int c2) {
        const double* r1 = m + 4;
        const double* r2 = m + 8;
        const double* r3 = m + 12;
        return r1[c0] * (r2[c1] * r3[c2] - r2[c2] * r3[c1]) - r1[c1] * (r2[c0] * r3[c2] - r2[c2] * r3[c0]) +
               r1[c2] * (r2[c0] * r3[c1] - r2[c1] * r3[c0]);
    };
    return m[0] * minor(1, 2, 3) - m[1] * minor(0, 2, 3) + m[2] * minor(0, 1, 3) - m[3] * minor(0, 1, 2);
}

// True when the 3x3 part mirrors space. A scale of (-1, 1, 1) does, one of (-1, -1, 1) does not,
// and a zero determinant counts as not flipped.
bool MATRIX3D::IsFlipped() const {
    float f[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            f[3 * row + col] = static_cast<float>(m[4 * row + col]);
    const float det =
        f[0] * (f[4] * f[8] - f[5] * f[7]) - f[1] * (f[3] * f[8] - f[5] * f[6]) + f[2] * (f[3] * f[7] - f[4] * f[6]);
    return det < 0.0f;
}

bool MATRIX3D::Equal(const MATRIX3D& other, double tolerance) const {
    for (int i = 0; i < 16; ++i) {
        // A tolerance of zero asks for exact equality; written this way, a NaN element makes even
        // a matrix and itself unequal.
        if (tolerance == 0.0) {
            if (!(m[i] == other.m[i]))
                return false;
        } else if (std::fabs(m[i] - other.m[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

bool MATRIX3D::IsIdentity(double tolerance) const {
    // For the diagonal this still means exactly 1, since doubles next to 1 lie about 1e-16 away;
    // the other elements may differ from 0 by up to 1e-20.
    if (tolerance == 0.0)
        tolerance = 1e-20;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - kIdentity[i]) > tolerance)
            return false;
    return true;
}

// Computes in double and rounds to float at the end, so far-off translations lose less than they
// would in float arithmetic throughout.
POINT3D MATRIX3D::PointTransform(const POINT3D& p) const {
    double r[3];
    TransformRow(m, p.x, p.y, p.z, 1.0, r);
    return POINT3D(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]));
}

_point3d MATRIX3D::PointTransform(const _point3d& p) const {
    double r[3];
    TransformRow(m, p.x, p.y, p.z, 1.0, r);
    return _point3d(r[0], r[1], r[2]);
}

// Leaves the translation out, as suits directions and offsets. Scale still applies, so a unit
// vector need not remain one.
POINT3D MATRIX3D::VectorTransform(const POINT3D& v) const {
    double r[3];
    TransformRow(m, v.x, v.y, v.z, 0.0, r);
    return POINT3D(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]));
}

_point3d MATRIX3D::VectorTransform(const _point3d& v) const {
    double r[3];
    TransformRow(m, v.x, v.y, v.z, 0.0, r);
    return _point3d(r[0], r[1], r[2]);
}

// The result is complete before it is assigned, so out may be the same object as the input. This
// holds for the three variants below as well.
void MATRIX3D::p_Transform(const POINT3D& p, POINT3D& out) const {
    out = PointTransform(p);
}
void MATRIX3D::p_Transform(const _point3d& p, _point3d& out) const {
    out = PointTransform(p);
}
void MATRIX3D::v_Transform(const POINT3D& v, POINT3D& out) const {
    out = VectorTransform(v);
}
void MATRIX3D::v_Transform(const _point3d& v, _point3d& out) const {
    out = VectorTransform(v);
}

void MATRIX3D::TransformPoints(POINT3D* points, int count) const {
    TransformPoints(points, points, count);
}

// Source and destination may be the same array, because each element is read before its own place
// is written. A destination that starts further inside the source would overwrite points not yet
// read. A count of zero or less does nothing.
void MATRIX3D::TransformPoints(const POINT3D* source, POINT3D* destination, int count) const {
    for (int i = 0; i < count; ++i)
        destination[i] = PointTransform(POINT3D(source[i]));
}

void MATRIX3D::TransformPoints(_point3d* points, int count) const {
    TransformPoints(points, points, count);
}

void MATRIX3D::TransformPoints(const _point3d* source, _point3d* destination, int count) const {
    for (int i = 0; i < count; ++i)
        destination[i] = PointTransform(_point3d(source[i]));
}

void MATRIX3D::TransformVectors(POINT3D* vectors, int count) const {
    TransformVectors(vectors, vectors, count);
}

void MATRIX3D::TransformVectors(const POINT3D* source, POINT3D* destination, int count) const {
    for (int i = 0; i < count; ++i)
        destination[i] = VectorTransform(POINT3D(source[i]));
}

void MATRIX3D::TransformVectors(_point3d* vectors, int count) const {
    TransformVectors(vectors, vectors, count);
}

void MATRIX3D::TransformVectors(const _point3d* source, _point3d* destination, int count) const {
    for (int i = 0; i < count; ++i)
        destination[i] = VectorTransform(_point3d(source[i]));
}

// Fills out with the rotation from world to camera axes, with no translation. The up argument is
// transformed as given, without subtracting position, so callers with a real eye position subtract
// it themselves, as SetView does.
void MATRIX3D::_FromUpDir(MATRIX3D& out, const POINT3D& position, const POINT3D& target, const POINT3D& up) {
    POINT3D d(target.x - position.x, target.y - position.y, target.z - position.z);
    // A target on the position has no direction, and the division by the length below would fail,
    // so the view falls back to -Z.
    if (std::fabs(d.x) < 1e-20 && std::fabs(d.y) < 1e-20 && std::fabs(d.z) < 1e-20)
        d = POINT3D(0.0f, 0.0f, -1.0f);
    const double pitch = std::asin(d.y / d.Length());
    const double yaw = -GetAngleByXY(d.z, d.x);
    WriteCameraRotation(out, yaw, pitch, 0.0);
    // The first pass, without roll, shows where up falls in the camera's XY plane. Adding pi/2
    // minus that angle as roll turns it onto +Y: an up seen at 30 degrees needs a roll of 60. An
    // up equal to position skips this and keeps the roll at zero.
    if (up.x != position.x || up.y != position.y || up.z != position.z) {
        const POINT3D t = out.PointTransform(up);
        WriteCameraRotation(out, yaw, pitch, kPi / 2.0 - GetAngleByXY(t.x, t.y));
    }
}

// Produces the camera to world matrix: the camera's origin maps to eye and its +Z to the direction
// of target. Here up is a point above the eye, not a direction.
void MATRIX3D::SetView(const POINT3D& eye, const POINT3D& target, const POINT3D& up) {
    MATRIX3D camera;
    _FromUpDir(camera, POINT3D(), POINT3D(target.x - eye.x, target.y - eye.y, target.z - eye.z),
               POINT3D(up.x - eye.x, up.y - eye.y, up.z - eye.z));
    // Inverting comes before the offset; the other way round, the eye position would be inverted
    // too.
    Invert(camera);
    Offset(eye);
}

void MATRIX3D::Set3DSCamera(const POINT3D& direction, float roll) {
    POINT3D d = direction;
    d.Normalize();
    POINT3D r(0.0f, 0.0f, 1.0f);
    if (d.x != 0.0f || d.y != 0.0f) {
        r = Cross(POINT3D(0.0f, 0.0f, 1.0f), d);
        r.Normalize();
    }
    POINT3D v = Cross(r, d);
    v.Normalize();
    // The negation keeps the three rows a rotation and not a mirror image. For direction (0, 1, 0)
    // they are (-1, 0, 0), (0, 0, 1) and (0, 1, 0), so the second row points up along Z.
    v = POINT3D(-v.x, -v.y, -v.z);
    const float rows[12] = {r.x, r.y, r.z, v.x, v.y, v.z, d.x, d.y, d.z, 0.0f, 0.0f, 0.0f};
    MATRIX3D camera(rows, 12);
    // The 12-value constructor leaves this element zero.
    camera.m[15] = 1.0;
    // Rz(roll) in floats, applied before the camera rotation.
    const float c = std::cos(roll), s = std::sin(roll);
    const float rz[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const MATRIX3D rotation(rz, 16);
    SetMul(rotation, camera);
}

// Writes a mask whose bit i says that element i differs from the identity, then just those
// elements. An identity matrix writes nothing at all unless always is set, so a reader without a
// chunk to look for needs always. A pure translation by (1, 2, 3) has the mask 0x7000.
J5RESULT MATRIX3D::Save(j5_STREAM* stream, std::uint16_t chunkId, bool always) const {
    std::uint16_t mask = 0;
    for (int i = 0; i < 16; ++i)
        if (m[i] != kIdentity[i])
            mask |= static_cast<std::uint16_t>(1u << i);
    if (mask == 0 && !always)
        return J5_OK;
    bool floats = false;
    // Floats are used when each stored element survives the round trip through float, and only
    // inside an own chunk, whose size is how Load tells the two formats apart.
    if (chunkId != 0) {
        stream->BeginChunk(chunkId);
        floats = true;
        for (int i = 0; i < 16; ++i)
            if ((mask >> i & 1) && static_cast<double>(static_cast<float>(m[i])) != m[i])
                floats = false;
    }
    stream->WriteU16(mask);
    for (int i = 0; i < 16; ++i) {
        if (!(mask >> i & 1))
            continue;
        if (floats)
            stream->WriteFloat(static_cast<float>(m[i]));
        else
            stream->WriteItems(&m[i], 1, 8);
    }
    if (chunkId != 0)
        stream->EndChunk();
    return J5_OK;
}

namespace {

// Starts from the identity because elements missing from the mask are not in the stream.
J5RESULT LoadMatrix(MATRIX3D& matrix, j5_STREAM* stream, bool allowFloats) {
    matrix.IdentityMatrix();
    const std::uint16_t mask = stream->ReadU16();
    int count = 0;
    for (int i = 0; i < 16; ++i)
        count += mask >> i & 1;
    // Two mask bytes plus four per element mean floats. With three elements the chunk holds 14
    // bytes as floats and 26 as doubles.
    const bool floats = allowFloats && stream->GetChunkSize() == 2u + 4u * count;
    for (int i = 0; i < 16; ++i) {
        if (!(mask >> i & 1))
            continue;
        if (floats)
            matrix.m[i] = stream->ReadFloat();
        else
            stream->ReadItems(&matrix.m[i], 1, 8);
    }
    return J5_OK;
}

} // namespace

J5RESULT MATRIX3D::Load(j5_STREAM* stream) {
    return LoadMatrix(*this, stream, true);
}

// For a matrix saved with chunk id 0: the size of the surrounding chunk says nothing about the
// format, and could match the float size by chance.
J5RESULT MATRIX3D::LoadDoubles(j5_STREAM* stream) {
    return LoadMatrix(*this, stream, false);
}
