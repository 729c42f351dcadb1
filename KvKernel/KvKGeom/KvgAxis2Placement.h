// An orthonormal right-handed frame (origin, X, Y, Z) kept and moved as an Open CASCADE gp_Ax2.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

class gp_Ax2;
class math_Matrix;

class KvgAxis2Placement {
public:
    // Origin (0, 0, 0), Z (0, 0, 1), Y (0, 1, 0), X (1, 0, 0).
    KvgAxis2Placement();
    // Z = mainDirection normalised, X = the part of xDirection orthogonal to Z, Y = Z x X. Raises
    // Standard_ConstructionError when mainDirection is null or parallel to xDirection.
    KvgAxis2Placement(const KvgVector3d& origin, const KvgVector3d& mainDirection, const KvgVector3d& xDirection);
    virtual ~KvgAxis2Placement() = default;

    // secondIsMain false (the PRC form): first is X, second is Y, Z = X x Y. secondIsMain true: second is Z
    // and first a hint for X. 0, or 301 when the frame could not be built (what was set stays).
    KvStatus SetFromAxes(const KvgVector3d& origin, const KvgVector3d& first, const KvgVector3d& second,
                         bool secondIsMain);
    // Origin and Z = direction normalised, X orthogonal to it with one zero coordinate chosen from the
    // smallest component of the direction; 0, or 301 (frame unchanged) for a null direction.
    KvStatus SetOriginAndDirection(const KvgVector3d& origin, const KvgVector3d& direction);

    // The 4x4 matrix of columns X, Y, Z, origin over (0, 0, 0, 1), at the matrix's own lower bounds;
    // 20 and nothing written unless the matrix is 4x4.
    KvStatus GetMatrix(math_Matrix& matrix) const;
    // The host's row-vector matrix: rows X, Y, Z with 0 and the origin with 1. 0.
    KvStatus GetMatrix3D(double matrix[16]) const;
    // The frame whose matrix is the inverse of this one's; 0, or 301 with the output untouched.
    KvStatus GetInverse(KvgAxis2Placement& inverse) const;
    // Origin (0, 0, 0), X (1, 0, 0) and Y (0, 1, 0), compared exactly.
    bool IsIdentity() const;

    // Moves the origin by the vector; 0.
    KvStatus Translate(const KvgVector3d& vector);
    // Turns the frame about the line through point along direction by angle radians; 0, or 301 for a null
    // direction.
    KvStatus Rotate(const KvgVector3d& point, const KvgVector3d& direction, double angle);

    KvgVector3d GetOrigin() const;
    KvgVector3d GetXDirection() const;
    KvgVector3d GetYDirection() const;
    KvgVector3d GetZDirection() const;

private:
    gp_Ax2 Frame() const;
    void SetFrame(const gp_Ax2& frame);

    // The gp_Ax2 itself, copied in and out bit for bit (its twelve doubles), so that this header needs no Open
    // CASCADE header.
    alignas(double) unsigned char m_frame[12 * sizeof(double)];
};
