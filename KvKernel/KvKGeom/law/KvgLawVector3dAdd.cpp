/*
 * Implements the sum of two vector laws on top of the binary base, which handles the operands, and
 * adds the rule that a zero operand drops out.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dAdd.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"

KvgLaw* KvgLawVector3dAdd::Clone() const {
    return new KvgLawVector3dAdd(m_operands[0], m_operands[1]);
}

int KvgLawVector3dAdd::Print(std::uint32_t* column) const {
    return PrintLawBinary("+", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawVector3dAdd::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    // The sum rule; a derivative that is zero stays in the sum until Simplify removes it.
    result = new KvgLawVector3dAdd(d[0], d[1]);
    return kKvOk;
}

KvStatus KvgLawVector3dAdd::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // This overrides what the base found: for a + (0, 0, 0) with nothing to simplify, the base
    // leaves the handle empty, yet the result is a.
    if (IsZeroVectorConstant(forms[0]))
        simplified = forms[1];
    else if (IsZeroVectorConstant(forms[1]))
        simplified = forms[0];
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawVector3dAdd::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KvgVector3d a, b;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = KvgVector3d{a.x + b.x, a.y + b.y, a.z + b.z};
    return kKvOk;
}
