/*
 * Maps points by a 3x3 matrix followed by a translation, and maps them back. Apply does the matrix
 * part for both points and derivatives; the translation is added to points alone. The partial
 * derivative grid is handled as one flat run of entries by EvaluateDerivatives.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"

#include "KvKernel/base/KvMatrixInverse.h"

#include <algorithm>

KvgLinearTransfo3d::KvgLinearTransfo3d(const double matrix[9], const double translation[3]) {
    std::copy(matrix, matrix + 9, m_matrix);
    std::copy(translation, translation + 3, m_translation);
}

KvStatus KvgLinearTransfo3d::Clone(KvgMathFunction3d*& out) const {
    out = new KvgLinearTransfo3d(*this);
    return kKvOk;
}

KvgVector3d KvgLinearTransfo3d::Apply(const KvgVector3d& v) const {
    const double* m = m_matrix;
    return KvgVector3d{m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                       m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

KvStatus KvgLinearTransfo3d::Evaluate(const KvgVector3d& p, KvgVector3d& out) const {
    const KvgVector3d image = Apply(p);
    out = KvgVector3d{image.x + m_translation[0], image.y + m_translation[1], image.z + m_translation[2]};
    return kKvOk;
}

KvStatus KvgLinearTransfo3d::EvaluateDerivatives(int order, const KvgVector3d* in, KvgVector3d* out) const {
    for (int j = 0; j <= order; ++j)
        out[j] = Apply(in[j]);
    // Entry 0 is the point itself, so it alone takes the translation. A negative order writes
    // nothing.
    if (order >= 0)
        out[0] = KvgVector3d{out[0].x + m_translation[0], out[0].y + m_translation[1], out[0].z + m_translation[2]};
    return kKvOk;
}

KvStatus KvgLinearTransfo3d::EvaluatePartials(int n, const KvgVector3d* in, KvgVector3d* out) const {
    // The grid's entry 0 is also the point and the rest are derivatives, so their arrangement does
    // not matter: n = 2 has 9 entries, passed as order 8.
    return EvaluateDerivatives((n + 1) * (n + 1) - 1, in, out);
}

KvStatus KvgLinearTransfo3d::InverseTransformPoint(const KvgVector3d& p, KvgVector3d& out) const {
    const double* m = m_matrix;
    // The kernel order: row i holds the image of axis i, points are rows multiplied from the left.
    const double full[16] = {m[0], m[1], m[2], 0.0, m[3], m[4], m[5], 0.0, m[6], m[7], m[8], 0.0, 0.0, 0.0, 0.0, 1.0};
    double inverse[16];
    // The translation is left out of the 4x4 matrix and subtracted from the point below instead.
    if (InvertMatrix4x4(full, inverse) != 0)
        return kKvNoSolution;
    const KvgVector3d d{p.x - m_translation[0], p.y - m_translation[1], p.z - m_translation[2]};
    // The point is a row multiplied from the left, so x takes entries 0, 4 and 8. With a matrix
    // that doubles and translation (1,0,0), (5,4,2) goes back to (2,2,1).
    out = KvgVector3d{inverse[0] * d.x + inverse[4] * d.y + inverse[8] * d.z,
                      inverse[1] * d.x + inverse[5] * d.y + inverse[9] * d.z,
                      inverse[2] * d.x + inverse[6] * d.y + inverse[10] * d.z};
    return kKvOk;
}
