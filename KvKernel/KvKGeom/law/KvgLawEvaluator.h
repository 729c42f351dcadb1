// A law with its variables and the derivative laws built once for evaluations up to the third order.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"

#include <cstdint>
#include <vector>

// The variables are the law's KvgLawDoubleVariable objects in binding order; the width is the number of doubles
// of one value (1 for a double law, 3 for a vector law). Derivative laws are built the first time an order asks
// for them and kept: D_i at i, D_ij at i n + j, D_ijk at (i n + j) n + k.
class KvgLawEvaluator : public KvgCountedObject {
public:
    KvgLawEvaluator(const KvgLawHandle& law, std::uint32_t width);
    ~KvgLawEvaluator() override;

    // Appends a variable (a KvgLawDoubleVariable) and counts it.
    void AddVariable(const KvgLawHandle& variable);
    const KvgLawHandle& GetLaw() const { return m_law; }
    const KvgLawList& GetVariables() const { return m_variables; }
    std::uint32_t GetVariableCount() const { return m_count; }
    void SetVariableCount(std::uint32_t count) { m_count = count; }
    std::uint32_t GetWidth() const { return m_width; }

private:
    friend KvStatus EvaluateLawAndDerivatives(KvgLawEvaluator& evaluator, const double* values,
                                              std::uint32_t valueCount, std::uint32_t order, double* out);

    KvgLawHandle m_law;
    KvgLawList m_variables;
    std::uint32_t m_count = 0;
    std::uint32_t m_width = 1;
    bool m_built[3] = {false, false, false};
    std::vector<KvgLawHandle> m_first;
    std::vector<KvgLawHandle> m_second;
    std::vector<KvgLawHandle> m_third;
};

// Binds the variables to the values and writes the value, then the first, second and third derivatives up to the
// order (w doubles each; n, n^2, n^3 of them, or the same numbers of zeros for the count of values when the law
// has no variables). 0; -1 for a variable count that disagrees with the list, or after writing the third
// derivatives for an order above 3; the status of a failing evaluation or derivation.
KvStatus EvaluateLawAndDerivatives(KvgLawEvaluator& evaluator, const double* values, std::uint32_t valueCount,
                                   std::uint32_t order, double* out);
