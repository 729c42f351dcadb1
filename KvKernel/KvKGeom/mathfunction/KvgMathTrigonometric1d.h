// The trigonometric math function: amplitude cos(frequency x - phase) + offset.
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"

class KvgMathTrigonometric1d : public KvgMathFunction1d {
    KVG_CLASS_ID(KvgMathFunction1d, 14502)

public:
    KvgMathTrigonometric1d() = default;
    // The arguments come in the order of the record, with the phase before the frequency; all four
    // are doubles, so a swapped pair compiles silently.
    KvgMathTrigonometric1d(double amplitude, double phase, double frequency, double offset)
        : m_amplitude(amplitude), m_phase(phase), m_frequency(frequency), m_offset(offset) {}

    KvStatus Clone(KvgMathFunction1d*& out) const override;
    KvStatus Evaluate(const double& x, double& y) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

private:
    // With these defaults the function is 0 for every x, as the amplitude and the offset are both
    // 0.
    double m_amplitude = 0.0;
    double m_phase = 0.0;
    double m_frequency = 0.0;
    double m_offset = 0.0;
};
