/*
 * Compares two double values without a tolerance: 2.0 and 2.0 give 1, 2.5 and 2.0 give 0, a NaN
 * gives 0.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleLET.h"

KvgLaw* KvgLawBoolDoubleLET::Clone() const {
    return new KvgLawBoolDoubleLET(m_operands[0], m_operands[1]);
}

KvStatus KvgLawBoolDoubleLET::Evaluate(const KvgLawList& bindings, std::uint8_t& result) const {
    double a = 0, b = 0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a <= b ? 1 : 0;
    return kKvOk;
}
