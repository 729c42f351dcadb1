// The polynomial math function: c0 + c1 x + c2 x^2 + ...
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/base/KvgArrays.h"

class KvgMathPolynom1d : public KvgMathFunction1d {
    KVG_CLASS_ID(KvgMathFunction1d, 14501)

public:
    KvgMathPolynom1d() = default;
    KvgMathPolynom1d(const KvgMathPolynom1d& other);

    // c0 first; no coefficients give 0.
    KvgArrayOfDouble& GetCoefficients() { return m_coefficients; }

    KvStatus Clone(KvgMathFunction1d*& out) const override;
    KvStatus Evaluate(const double& x, double& y) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

private:
    KvgArrayOfDouble m_coefficients;
};
