// The arc tangent of a cosine: a atan(b cos(c x + d)); the fifth number takes no part.
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"

class KvgMathArctanCos1d : public KvgMathFunction1d {
    KVG_CLASS_ID(KvgMathFunction1d, 14505)

public:
    KvgMathArctanCos1d() = default;
    KvgMathArctanCos1d(double a, double b, double c, double d, double e) : m_numbers{a, b, c, d, e} {}

    KvStatus Clone(KvgMathFunction1d*& out) const override;
    KvStatus Evaluate(const double& x, double& y) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

private:
    double m_numbers[5] = {};
};
