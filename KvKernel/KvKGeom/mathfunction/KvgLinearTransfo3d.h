// The linear math function of 3D space: a 3x3 matrix and a translation.
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"

// The image of (x, y, z) is x (m0, m1, m2) + y (m3, m4, m5) + z (m6, m7, m8) + t: (m0, m1, m2) is the image of the
// x axis. Derivatives are mapped by the matrix alone.
class KvgLinearTransfo3d : public KvgMathFunction3d {
    KVG_CLASS_ID(KvgMathFunction3d, 14551)

public:
    // All twelve numbers 0.
    KvgLinearTransfo3d() = default;
    KvgLinearTransfo3d(const double matrix[9], const double translation[3]);

    KvStatus Clone(KvgMathFunction3d*& out) const override;
    KvStatus Evaluate(const KvgVector3d& p, KvgVector3d& out) const override;
    KvStatus EvaluatePartials(int n, const KvgVector3d* in, KvgVector3d* out) const override;
    KvStatus EvaluateDerivatives(int order, const KvgVector3d* in, KvgVector3d* out) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

    // Maps a point back: 0, or 303 when the matrix is singular (out untouched).
    KvStatus InverseTransformPoint(const KvgVector3d& p, KvgVector3d& out) const;

private:
    KvgVector3d Apply(const KvgVector3d& v) const;

    double m_matrix[9] = {};
    double m_translation[3] = {};
};
