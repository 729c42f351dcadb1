/*
 * Strict comparison of two double values: 2.0 and 2.0 give 0, and a failing operand leaves the
 * caller's result unwritten.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleGT.h"

KvgLaw* KvgLawBoolDoubleGT::Clone() const {
    return new KvgLawBoolDoubleGT(m_operands[0], m_operands[1]);
}

KvStatus KvgLawBoolDoubleGT::Evaluate(const KvgLawList& bindings, std::uint8_t& result) const {
    double a = 0, b = 0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a > b ? 1 : 0;
    return kKvOk;
}
