// The kernel's 4x4 matrix of doubles (row-major, row vectors) and the point transform shared by its users.
#pragma once

#include "KvKernel/base/KvgMemoryObject.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgAxis2Placement;

// Element (i, j) is m[4 i + j]. A point p becomes p x M: rows 0 to 2 are the images of the axes, elements 12 to 14
// the translation; a x b applies a first. A new matrix is the identity.
class KvMatrix : public KvgMemoryObject {
public:
    KvMatrix();
    KvMatrix(const KvMatrix& other) = default;
    // 16 values in element order.
    explicit KvMatrix(const double* values);
    KvMatrix& operator=(const KvMatrix& other) = default;
    virtual ~KvMatrix();

    double* GetData() { return m; }
    const double* GetData() const { return m; }
    double& At(int row, int column) { return m[4 * row + column]; }
    double At(int row, int column) const { return m[4 * row + column]; }

    // A new matrix other x this (row i of the other times column j of this).
    KvMatrix Multiply(const KvMatrix& other) const;
    // this = other x this.
    void PreMultiply(const KvMatrix& other);
    // this = the inverse of the source; false, with this unchanged, when the source cannot be inverted.
    bool SetInverseOf(const KvMatrix& source);
    // Inverts in place; false, with this unchanged, when the matrix cannot be inverted.
    bool Invert();

    // Gaussian elimination by columns on a copy, exchanging columns when a pivot is below 1e-12. For the affine
    // matrices of the model it is the determinant of the upper left 3x3 part times m33.
    double Determinant() const;
    // The cube root of the absolute determinant of the upper left 3x3 part; 1.0 when that determinant is 0.
    double GetScale() const;
    // Every element of columns 0 to 2 (all four rows) differs by strictly less than the tolerance; the fourth
    // column is not compared, and a tolerance of 0 never answers true.
    bool IsEqual(const KvMatrix& other, double tolerance) const;

    // Rows 0, 1, 2 (their first three elements) times s[0], s[1], s[2].
    void ScaleAxes(const double s[3]);
    void SetTranslation(const KvgVector3d& p);
    // Exchanges columns i and j in rows 0 to 2.
    void SwapColumns(int i, int j);
    // Rows 0 to 2 become a frame whose Z is the direction normalised, X = Z x e normalised (e the unit axis of the
    // smallest component of Z, the first on ties) and Y = Z x X; translation and fourth column stay. False, with
    // nothing changed, for a direction whose squared length is not above 1e-24.
    bool SetAxesFromDirection(const KvgVector3d& d);
    // The placement of origin = translation, X = row 0, Y = row 1 (normalised) and, when asked, the lengths of
    // rows 0 to 2 as scales. True when the placement could be set.
    bool ToPlacement(KvgAxis2Placement& placement, double* scales = nullptr) const;

    bool IsExactIdentity() const;

private:
    double m[16];
};

// x' = x m0 + y m4 + z m8, y' = x m1 + y m5 + z m9, z' = x m2 + y m6 + z m10, plus (m12, m13, m14) when asked.
// in and out may be the same point.
void TransformPointByMatrix(const KvMatrix& matrix, const KvgVector3d& in, KvgVector3d& out, bool withTranslation);
