/*
 * Evaluates a scaled arc tangent of a cosine, with angles in radians; y stays within |a| pi/2.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"

#include <cmath>

KvStatus KvgMathArctanCos1d::Clone(KvgMathFunction1d*& out) const {
    return CloneMathFunction(*this, out);
}

KvStatus KvgMathArctanCos1d::Evaluate(const double& x, double& y) const {
    y = m_numbers[0] * std::atan(m_numbers[1] * std::cos(m_numbers[2] * x + m_numbers[3]));
    return kKvOk;
}
