// The linear combination of math functions, each owned outright, with an optional constant term.
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/base/KvgArrays.h"

#include <vector>

// With n functions: n + 1 coefficients give c(n) + sum ci fi(x); n coefficients (as a file holds them, one per
// item) give the sum without a constant term; any other count fails with -1.
class KvgMathCombination1d : public KvgMathFunction1d {
    KVG_CLASS_ID(KvgMathFunction1d, 14504)

public:
    KvgMathCombination1d() = default;
    KvgMathCombination1d(const KvgMathCombination1d& other);

    std::vector<KvgOwnedMathFunction1d>& GetFunctions() { return m_functions; }
    KvgArrayOfDouble& GetCoefficients() { return m_coefficients; }

    KvStatus Clone(KvgMathFunction1d*& out) const override;
    // -1 for a missing function; a function's failure is returned as it is.
    KvStatus Evaluate(const double& x, double& y) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

private:
    std::vector<KvgOwnedMathFunction1d> m_functions;
    KvgArrayOfDouble m_coefficients;
};
