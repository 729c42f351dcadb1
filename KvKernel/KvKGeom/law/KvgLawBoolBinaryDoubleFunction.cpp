/*
 * Evaluates the two sides of a comparison; when a fails, b is not evaluated and the status of a is
 * returned.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryDoubleFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

KvStatus KvgLawBoolBinaryDoubleFunction::EvaluateOperands(const KvgLawList& bindings, double& a, double& b) const {
    KvStatus status = DoubleOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    return DoubleOperand(m_operands[1]).Evaluate(bindings, b);
}
