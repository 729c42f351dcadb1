/*
 * Copies, clones and evaluates a polynomial stored as ascending coefficients.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"

KvgMathPolynom1d::KvgMathPolynom1d(const KvgMathPolynom1d& other) : KvgMathFunction1d(other) {
    m_coefficients.AppendAll(other.m_coefficients);
}

KvStatus KvgMathPolynom1d::Clone(KvgMathFunction1d*& out) const {
    return CloneMathFunction(*this, out);
}

KvStatus KvgMathPolynom1d::Evaluate(const double& x, double& y) const {
    double sum = 0.0, power = 1.0;
    // The running power replaces calls to pow: coefficients 1, 3, 5 at x = 2 give 1 + 6 + 20 = 27.
    for (double c : m_coefficients) {
        sum += c * power;
        power *= x;
    }
    y = sum;
    return kKvOk;
}
