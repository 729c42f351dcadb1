/*
 * Compares texture transformations and derives scales and rotation from the matrix, leaving the
 * flip flags out of the derived values.
 */
#include "KvKernel/step30/KvTextureTransformation.h"

#include <cmath>

KvTextureTransformation::~KvTextureTransformation() = default;

std::uint32_t KvTextureTransformation::GetClassId() const {
    return kClassId;
}

bool KvTextureTransformation::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMemoryManageableObject::IsKindOf(classId);
}

std::uint32_t KvTextureTransformation::GetPRCType() const {
    return kPRCType;
}

bool KvTextureTransformation::IsSame(const KvTextureTransformation& other, double tolerance) const {
    return flipS == other.flipS && flipT == other.flipT && is2D == other.is2D &&
           matrix.IsEqual(other.matrix, tolerance);
}

// For (m0, m1) = (3, 4) the scale is 5; signs are lost.
double KvTextureTransformation::GetScaleS() const {
    const double* m = matrix.GetData();
    return std::sqrt(m[0] * m[0] + m[1] * m[1]);
}

double KvTextureTransformation::GetScaleT() const {
    const double* m = matrix.GetData();
    return std::sqrt(m[4] * m[4] + m[5] * m[5]);
}

double KvTextureTransformation::GetRotationAngle() const {
    const double length = GetScaleS();
    if (length < 1e-12)
        return 0.0;
    double c = matrix.GetData()[0] / length;
    // Rounding can push the quotient just past 1, where acos gives NaN. For (1, 1) c is about
    // 0.7071 and the angle pi/4; (1, -1) gives the same.
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    return std::acos(c);
}
