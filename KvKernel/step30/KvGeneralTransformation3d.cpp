/*
 * Answers the transformation interface from one stored matrix: points are mapped by it, and the
 * identity and equality tests end in a tolerant matrix comparison. Results leave through reference
 * parameters, and the returned int is 0 for success.
 */
#include "KvKernel/step30/KvGeneralTransformation3d.h"

#include <cmath>

KvGeneralTransformation3d::~KvGeneralTransformation3d() = default;

std::uint32_t KvGeneralTransformation3d::GetClassId() const { return kClassId; }

bool KvGeneralTransformation3d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTransformation3d::IsKindOf(classId);
}

std::uint32_t KvGeneralTransformation3d::GetPRCType() const { return kPRCType; }

// The sign is dropped, so a matrix scale of -2 gives 2.
double KvGeneralTransformation3d::GetScale() const { return std::fabs(m_matrix.GetScale()); }

int KvGeneralTransformation3d::TransformPoint(KvgVector3d& point, bool withTranslation) const {
    TransformPointByMatrix(m_matrix, point, point, withTranslation);
    return 0;
}

int KvGeneralTransformation3d::GetMatrix(KvMatrix& out) const {
    out = m_matrix;
    return 0;
}

bool KvGeneralTransformation3d::IsIdentity(const double& linearTolerance, const double&,
                                           const double& scaleTolerance) const {
    if (m_matrix.IsExactIdentity())
        return true;
    // A scale of 1.01 with tolerance 0.001 stops here; a scale of -1 gets through, as its absolute
    // value is 1, and is left to the matrix comparison.
    if (std::fabs(GetScale() - 1.0) > scaleTolerance)
        return false;
    return m_matrix.IsEqual(KvMatrix(), linearTolerance);
}

bool KvGeneralTransformation3d::IsEqual(const KvTransformation3d& other, double tolerance) const {
    KvMatrix matrix;
    if (other.GetMatrix(matrix) != 0)
        return false;
    return m_matrix.IsEqual(matrix, tolerance);
}

KvTransformation3d* KvGeneralTransformation3d::Clone() const { return new KvGeneralTransformation3d(*this); }
