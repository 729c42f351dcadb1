/*
 * Evaluates a law and its derivatives into one flat array of doubles. Each call first stores the
 * values in the variable objects, then writes the law's value and then one block per order,
 * building a missing table of derivative laws from the table of the order below. Tables stay in
 * the evaluator for later calls and are not rebuilt, so all variables must be added before the
 * first call that asks for derivatives.
 */
#include "KvKernel/KvKGeom/law/KvgLawEvaluator.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"
#include "KvKernel/base/KvgExceptions.h"

#include <algorithm>

KvgLawEvaluator::KvgLawEvaluator(const KvgLawHandle& law, std::uint32_t width) : m_law(law), m_width(width) {}

KvgLawEvaluator::~KvgLawEvaluator() = default;

void KvgLawEvaluator::AddVariable(const KvgLawHandle& variable) {
    m_variables.Append(variable);
    ++m_count;
}

namespace {

// Each law of the previous order derived by each variable in list order; simplified for the first order.
KvStatus DeriveAll(const std::vector<KvgLawHandle>& from, const KvgLawList& variables, bool simplify,
                   std::vector<KvgLawHandle>& to) {
    // Collected apart and swapped in at the end, so a failing derivation leaves the table as it
    // was and its built flag false.
    std::vector<KvgLawHandle> made;
    for (const KvgLawHandle& law : from) {
        KvgLawListIterator it(variables);
        KvHandle object;
        // Laws outside and variables inside give the index order: with 2 variables, law 1 derived
        // by variable 0 lands at 1 * 2 + 0 = 2.
        while (it.Next(object)) {
            KvgLawHandle variable(static_cast<KvgLaw*>(object.Get()));
            KvgLawHandle derived;
            const KvStatus status = law->Derive(variable, derived);
            if (status != kKvOk)
                return status;
            if (simplify) {
                KvgLawHandle simpler;
                // Simplifying is optional: on a failure or an empty answer the unsimplified
                // derivative is kept.
                if (derived->Simplify(simpler) == kKvOk && simpler)
                    derived = simpler;
            }
            made.push_back(derived);
        }
    }
    to.swap(made);
    return kKvOk;
}

// The values of the laws, w doubles each, or count zeros when there are none.
KvStatus WriteValues(const std::vector<KvgLawHandle>& laws, const KvgLawList& bindings, std::uint32_t width,
                     std::uint64_t zeros, double*& out) {
    if (laws.empty()) {
        std::fill(out, out + zeros * width, 0.0);
        out += zeros * width;
        return kKvOk;
    }
    for (const KvgLawHandle& law : laws) {
        const KvStatus status = law->EvaluateInto(bindings, out);
        if (status != kKvOk)
            return status;
        out += width;
    }
    return kKvOk;
}

} // namespace

KvStatus EvaluateLawAndDerivatives(KvgLawEvaluator& evaluator, const double* values, std::uint32_t valueCount,
                                   std::uint32_t order, double* out) {
    std::uint32_t bound = 0;
    {
        KvgLawListIterator it(evaluator.m_variables);
        KvHandle object;
        while (it.Next(object)) {
            // The test keeps the read inside the values; the count still runs over the whole list
            // for the check below.
            if (bound < valueCount)
                static_cast<KvgLawDoubleVariable*>(object.Get())->SetValue(values[bound]);
            ++bound;
        }
    }
    if (bound != evaluator.m_count)
        return kKvSevere;
    if (!evaluator.m_law)
        ThrowStrongAssertFailed();
    const std::uint32_t w = evaluator.m_width;
    const KvgLawList& bindings = evaluator.m_variables;
    KvStatus status = evaluator.m_law->EvaluateInto(bindings, out);
    if (status != kKvOk || order == 0)
        return status;
    out += w;
    const bool hasVariables = evaluator.m_count > 0;
    // 64 bits wide because the cube outgrows 32 bits early: 2000 variables have 8,000,000,000
    // third derivatives.
    const std::uint64_t n = valueCount;
    const std::vector<KvgLawHandle> root{evaluator.m_law};
    std::vector<KvgLawHandle>* tables[3] = {&evaluator.m_first, &evaluator.m_second, &evaluator.m_third};
    const std::vector<KvgLawHandle>* previous = &root;
    std::uint64_t zeros = 1;
    // Step k writes order k + 1. For 2 variables, width 3 and order 2 the array receives 3 + 6 +
    // 12 = 21 doubles.
    for (std::uint32_t k = 0; k < 3 && k < order; ++k) {
        zeros *= n;
        if (hasVariables && !evaluator.m_built[k]) {
            status = DeriveAll(*previous, bindings, k == 0, *tables[k]);
            if (status != kKvOk)
                return status;
            evaluator.m_built[k] = true;
        }
        status = WriteValues(hasVariables ? *tables[k] : std::vector<KvgLawHandle>{}, bindings, w, zeros, out);
        if (status != kKvOk)
            return status;
        previous = tables[k];
    }
    return order > 3 ? kKvSevere : kKvOk;
}
