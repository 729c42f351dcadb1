/*
 * Divides one owned function by another at the same x, and clones both parts when copied.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"

KvgMathFraction1d::KvgMathFraction1d(const KvgMathFraction1d& other)
    : KvgMathFunction1d(other), m_numerator(CloneMathPart(other.m_numerator)),
      m_denominator(CloneMathPart(other.m_denominator)) {}

KvStatus KvgMathFraction1d::Clone(KvgMathFunction1d*& out) const {
    return CloneMathFunction(*this, out);
}

KvStatus KvgMathFraction1d::Evaluate(const double& x, double& y) const {
    if (!m_numerator || !m_denominator)
        return kKvNullPointer;
    double numerator = 0.0, denominator = 0.0;
    KvStatus status = m_numerator->Evaluate(x, numerator);
    if (status != kKvOk)
        return status;
    status = m_denominator->Evaluate(x, denominator);
    if (status != kKvOk)
        return status;
    // The test is exact, without a tolerance: a tiny denominator still divides, while 0 and -0 are
    // refused. y is left alone on failure.
    if (denominator == 0.0)
        return 0xFFFFFFFFu;
    y = numerator / denominator;
    return kKvOk;
}
