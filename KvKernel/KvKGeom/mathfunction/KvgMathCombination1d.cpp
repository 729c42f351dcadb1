/*
 * Sums owned functions weighted by coefficients, and copies itself with its parts.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"

KvgMathCombination1d::KvgMathCombination1d(const KvgMathCombination1d& other) : KvgMathFunction1d(other) {
    // A missing function keeps its empty place, so function i still pairs with coefficient i.
    for (const KvgOwnedMathFunction1d& function : other.m_functions)
        m_functions.push_back(CloneMathPart(function));
    m_coefficients.AppendAll(other.m_coefficients);
}

KvStatus KvgMathCombination1d::Clone(KvgMathFunction1d*& out) const {
    return CloneMathFunction(*this, out);
}

KvStatus KvgMathCombination1d::Evaluate(const double& x, double& y) const {
    const std::size_t n = m_functions.size();
    const std::size_t m = m_coefficients.GetCount();
    // No functions with one coefficient is a plain constant; no coefficients at all is refused.
    if (m == 0 || (m != n + 1 && m != n))
        return 0xFFFFFFFFu;
    const double* c = m_coefficients.GetData();
    // With coefficients (2,3,5) and function values 1 and 4, the sum is 5 + 2 + 12 = 19.
    double sum = m == n + 1 ? c[n] : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!m_functions[i])
            return 0xFFFFFFFFu;
        double value = 0.0;
        KvStatus status = m_functions[i]->Evaluate(x, value);
        if (status != kKvOk)
            return status;
        sum += value * c[i];
    }
    y = sum;
    return kKvOk;
}
