/*
 * Conjunction of two conditions; with a = 0 and a failing b the answer is b's status, not 0, and
 * result stays untouched.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolAnd.h"

KvgLaw* KvgLawBoolAnd::Clone() const {
    return new KvgLawBoolAnd(m_operands[0], m_operands[1]);
}

KvStatus KvgLawBoolAnd::Evaluate(const KvgLawList& bindings, std::uint8_t& result) const {
    std::uint8_t a = 0, b = 0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a && b ? 1 : 0;
    return kKvOk;
}
