// The fraction of two math functions, each owned outright.
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"

class KvgMathFraction1d : public KvgMathFunction1d {
    KVG_CLASS_ID(KvgMathFunction1d, 14503)

public:
    KvgMathFraction1d() = default;
    KvgMathFraction1d(const KvgMathFraction1d& other);

    KvgOwnedMathFunction1d& GetNumerator() { return m_numerator; }
    KvgOwnedMathFunction1d& GetDenominator() { return m_denominator; }

    KvStatus Clone(KvgMathFunction1d*& out) const override;
    // 200 for a missing part, -1 where the denominator is exactly 0.
    KvStatus Evaluate(const double& x, double& y) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

private:
    KvgOwnedMathFunction1d m_numerator;
    KvgOwnedMathFunction1d m_denominator;
};
