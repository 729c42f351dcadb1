/*
 * Evaluates both conditions of a logical operator through BoolOperand; a failure of the first
 * returns before the second is evaluated.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryFunction.h"

KvStatus KvgLawBoolBinaryFunction::EvaluateOperands(const KvgLawList& bindings, std::uint8_t& a,
                                                    std::uint8_t& b) const {
    KvStatus status = BoolOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    return BoolOperand(m_operands[1]).Evaluate(bindings, b);
}
