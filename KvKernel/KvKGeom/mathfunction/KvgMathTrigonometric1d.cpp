/*
 * Clones and evaluates a scaled, shifted cosine.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"

#include <cmath>

KvStatus KvgMathTrigonometric1d::Clone(KvgMathFunction1d*& out) const {
    return CloneMathFunction(*this, out);
}

KvStatus KvgMathTrigonometric1d::Evaluate(const double& x, double& y) const {
    // The phase is subtracted after scaling x, so it is an angle, not a shift of x.
    y = m_amplitude * std::cos(m_frequency * x - m_phase) + m_offset;
    return kKvOk;
}
