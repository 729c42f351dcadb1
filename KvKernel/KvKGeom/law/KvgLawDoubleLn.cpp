/*
 * Evaluates the natural logarithm of one double law, and derives it as a quotient.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleLn.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleDiv.h"

#include <cmath>

KvgLaw* KvgLawDoubleLn::Clone() const {
    return new KvgLawDoubleLn(m_operand);
}

int KvgLawDoubleLn::Print(std::uint32_t* column) const {
    return PrintFunction("log", column);
}

KvStatus KvgLawDoubleLn::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle derivative;
    KvStatus status = m_operand->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    // ln(g)' = g' / g, with the operand itself as divisor.
    result = new KvgLawDoubleDiv(derivative, m_operand);
    return kKvOk;
}

KvStatus KvgLawDoubleLn::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0;
    KvStatus status = EvaluateOperand(bindings, a);
    if (status != kKvOk)
        return status;
    // The domain is not checked: 0 gives minus infinity and a negative operand NaN, with kKvOk.
    result = std::log(a);
    return kKvOk;
}
