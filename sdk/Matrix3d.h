// The SDK's 4x4 transformation matrix of doubles (row-major, row vectors: p' = p x M).
#pragma once

#include "sdk/J5Export.h"
#include "sdk/Point3d.h"
#include "sdk/Point3dDouble.h"
#include "sdk/Point4d.h"

#include <cstdint>

class j5_STREAM;
struct QUAT;
struct ANGLEAXIS;
struct ANGLEAXISex;
struct AFFINEPARTS;

// Element i is row i / 4, column i % 4. Rows 0 to 2 are the images of the X, Y and Z axes, elements 12 to 14 the
// translation; a x b applies a first.
class J5_EXPORT MATRIX3D {
public:
    double m[16];

    // The identity.
    MATRIX3D();
    // Zero first; 16 values in element order, or 12 values as four rows of three (the fourth column stays 0);
    // any other count leaves the zero matrix.
    MATRIX3D(const float* values, int count);
    MATRIX3D(const double* values, int count);

    void IdentityMatrix();
    // The diagonal (s.x, s.y, s.z, 1), zero elsewhere.
    void SetScale(const POINT3D& s);
    void SetTranslate(const POINT3D& p);
    void SetTranslate(const _point3d& p);

    // Rotations that replace the matrix, right-handed about the axis.
    void SetRotateX(double angle);
    void SetRotateY(double angle);
    void SetRotateZ(double angle);
    // Euler angles: Rx(a.x) x Ry(a.y) x Rz(a.z).
    void SetRotate(const POINT3D& angles);
    void SetRotate(const _point3d& angles);
    // Rz(roll) x Rx(pitch) x Ry(yaw).
    void SetRotateYPW(double yaw, double pitch, double roll);
    // About an axis of any length (a zero axis is Z), optionally about a centre.
    void SetRotate(const ANGLEAXIS& rotation);
    void SetRotate(const _point3d& axis, double angle);
    void SetRotate(const ANGLEAXISex& rotation);
    void SetRotate(const _point3d& centre, const _point3d& axis, double angle);
    // The quaternion's rotation in its column form, computed in floats.
    void SetRotate(const QUAT& q);
    // The rotation that turns from into to (both normalised first).
    void SetAlignVectors(const POINT3D& from, const POINT3D& to);

    // this = a x b; neither may be this matrix.
    void SetMul(const MATRIX3D& a, const MATRIX3D& b);
    // this = this x m (m may be this matrix).
    void Transform(const MATRIX3D& m);
    // this = b x inverse(a).
    void SetLocalMatrix(const MATRIX3D& a, const MATRIX3D& b);
    // this = a x inverse(b).
    void SetM1(const MATRIX3D& a, const MATRIX3D& b);
    // this = inverse(b) x a.
    void SetM2(const MATRIX3D& a, const MATRIX3D& b);

    // Post-multiply by a rotation.
    void Rotate(const ANGLEAXIS& rotation);
    void Rotate(const QUAT& q);
    // Nothing for the angle 0.
    void Rotate(const ANGLEAXISex& rotation);
    // Rx(a.x), then Ry(a.y), then Rz(a.z).
    void Rotate(const POINT3D& angles);
    void Rotate(const _point3d& angles);
    void RotateX(double angle);
    void RotateY(double angle);
    void RotateZ(double angle);
    // Post-multiply by SetScale (s); nothing for exactly (1, 1, 1).
    void Scale(const POINT3D& s);

    void MoveTo(const POINT3D& p);
    void MoveTo(const _point3d& p);
    void Offset(const POINT3D& p);
    void Offset(const _point3d& p);
    void NoTranslate();
    // Does nothing.
    void NoRotate();
    // Normalises rows 0 to 2 as float points.
    void NoScale();
    void Transpose();
    // Y-up to Z-up and back: rows 1 and 2 and columns 1 and 2 exchanged in the 3x3 part and the translation.
    void Flip();

    // The affine inverse of m (another matrix than this); the identity when m's 3x3 part is singular.
    void Invert(const MATRIX3D& m);
    void Invert();
    // The full 4x4 determinant.
    double Det() const;
    // True when the 3x3 determinant (in floats) is negative.
    bool IsFlipped() const;
    // Tolerance 0: every element equal; else no element apart by more than the tolerance.
    bool Equal(const MATRIX3D& other, double tolerance) const;
    // No element further from the identity's than the tolerance (0 means 1e-20).
    bool IsIdentity(double tolerance) const;

    // p x M with translation; vectors without. The float forms compute in doubles.
    POINT3D PointTransform(const POINT3D& p) const;
    _point3d PointTransform(const _point3d& p) const;
    POINT3D VectorTransform(const POINT3D& v) const;
    _point3d VectorTransform(const _point3d& v) const;
    void p_Transform(const POINT3D& p, POINT3D& out) const;
    void p_Transform(const _point3d& p, _point3d& out) const;
    void v_Transform(const POINT3D& v, POINT3D& out) const;
    void v_Transform(const _point3d& v, _point3d& out) const;
    // In place, or from source to destination (which may be the same array).
    void TransformPoints(POINT3D* points, int count) const;
    void TransformPoints(const POINT3D* source, POINT3D* destination, int count) const;
    void TransformPoints(_point3d* points, int count) const;
    void TransformPoints(const _point3d* source, _point3d* destination, int count) const;
    void TransformVectors(POINT3D* vectors, int count) const;
    void TransformVectors(const POINT3D* source, POINT3D* destination, int count) const;
    void TransformVectors(_point3d* vectors, int count) const;
    void TransformVectors(const _point3d* source, _point3d* destination, int count) const;

    // The camera rotation looking from position to target, rolled so that up points up (floats widened).
    static void _FromUpDir(MATRIX3D& out, const POINT3D& position, const POINT3D& target, const POINT3D& up);
    // The camera placement at eye looking at target: (0, 0, 0) goes to eye, (0, 0, 1) towards target.
    void SetView(const POINT3D& eye, const POINT3D& target, const POINT3D& up);
    // The camera rotation of a viewing direction with a roll about Z (in floats).
    void Set3DSCamera(const POINT3D& direction, float roll);

    // Writes the mask of elements that differ from the identity's and those elements: as floats inside a chunk
    // when all of them are exact floats, else as doubles. Nothing for the identity unless always is set.
    J5RESULT Save(j5_STREAM* stream, std::uint16_t chunkId, bool always) const;
    // Reads what Save wrote; floats when the current chunk holds exactly the mask and one float per element.
    J5RESULT Load(j5_STREAM* stream);
    // Reads a mask and doubles, as a record without a chunk of its own holds them.
    J5RESULT LoadDoubles(j5_STREAM* stream);

    // Decompositions.
    // -1 when the polar decomposition's determinant is negative, else 1.
    double Sign() const;
    POINT3D GetScale() const;
    void GetRotate(POINT3D& angles) const;
    void GetRotate(_point3d& angles) const;
    void GetRotate(QUAT& q) const;
    void GetRotate(ANGLEAXIS& rotation) const;
    // Euler angles (first, second, third of the sequence) for an order code: the low byte picks one of 12 axis
    // sequences (others XYZ), bit 0x100 the rotating frame.
    POINT3D GetEulerAngles(int order) const;
    // Translation, Euler rotation, scale, shear (xy, xz, yz) and perspective; any output may be null. False when
    // m15 is 0 or the matrix is singular.
    bool Decompose(_point3d* translate, _point3d* rotate, _point3d* scale, _point3d* shear,
                   _point4d* perspective) const;
    bool Decompose(POINT3D* translate, POINT3D* rotate, POINT3D* scale, POINT3D* shear, POINT4D* perspective) const;
    // Translation, essential rotation, stretch rotation, stretch factors and the determinant's sign.
    void AffineDecompose(AFFINEPARTS& parts) const;
    // SetScale (k), mirrored when f < 0, rotated by q, moved by t; u is not used.
    void AffineCompose(const AFFINEPARTS& parts);
};

// The angle of (x, y) in [-pi/2, 3pi/2); 0 for (0, 0).
J5_EXPORT double GetAngleByXY(double x, double y);
