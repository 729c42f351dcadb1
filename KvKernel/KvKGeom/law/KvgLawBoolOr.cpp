/*
 * Disjunction of two conditions; a = 1 does not hide a failing b, whose status is returned with
 * result left unwritten.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolOr.h"

KvgLaw* KvgLawBoolOr::Clone() const {
    return new KvgLawBoolOr(m_operands[0], m_operands[1]);
}

KvStatus KvgLawBoolOr::Evaluate(const KvgLawList& bindings, std::uint8_t& result) const {
    std::uint8_t a = 0, b = 0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a || b ? 1 : 0;
    return kKvOk;
}
