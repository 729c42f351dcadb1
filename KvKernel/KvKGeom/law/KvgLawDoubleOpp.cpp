/*
 * Negates one double law, both in its value and in its derivative, and passes on the operand's
 * failure.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleOpp.h"

KvgLaw* KvgLawDoubleOpp::Clone() const {
    return new KvgLawDoubleOpp(m_operand);
}

int KvgLawDoubleOpp::Print(std::uint32_t* column) const {
    return PrintFunction("-", column);
}

KvStatus KvgLawDoubleOpp::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle derivative;
    KvStatus status = m_operand->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    // (-g)' = -(g'): the negation stays outside the derived operand.
    result = new KvgLawDoubleOpp(derivative);
    return kKvOk;
}

KvStatus KvgLawDoubleOpp::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0;
    KvStatus status = EvaluateOperand(bindings, a);
    if (status != kKvOk)
        return status;
    // Flips the sign bit, so 0.0 becomes -0.0.
    result = -a;
    return kKvOk;
}
