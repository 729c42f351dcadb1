/*
 * The difference of two vector laws, first operand minus second. The inherited helpers derive,
 * simplify and evaluate both operands, and the methods here combine the two answers. Simplify also
 * drops a zero operand, turning 0 - b into an opposite law.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dSubst.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dOpp.h"

KvgLaw* KvgLawVector3dSubst::Clone() const {
    return new KvgLawVector3dSubst(m_operands[0], m_operands[1]);
}

int KvgLawVector3dSubst::Print(std::uint32_t* column) const {
    return PrintLawBinary("-", m_operands[0], m_operands[1], column);
}

// The derivative of a difference is the difference of the derivatives, in the same order.
KvStatus KvgLawVector3dSubst::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    result = new KvgLawVector3dSubst(d[0], d[1]);
    return kKvOk;
}

KvStatus KvgLawVector3dSubst::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    // forms holds both operands as they stand after simplification; simplified is the answer used
    // when neither is a zero constant.
    if (status != kKvOk)
        return status;
    // 0 - b is the opposite of b, also for a constant b: no folding here.
    if (IsZeroVectorConstant(forms[0]))
        simplified = KvgLawHandle(new KvgLawVector3dOpp(forms[1]));
    else if (IsZeroVectorConstant(forms[1]))
        simplified = forms[0];
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawVector3dSubst::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KvgVector3d a, b;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    // Written once both operands have succeeded, so a failure leaves result as it was: (5,1,0) and
    // (2,3,0) give (3,-2,0).
    result = KvgVector3d{a.x - b.x, a.y - b.y, a.z - b.z};
    return kKvOk;
}
