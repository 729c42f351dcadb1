/*
 * Adds the cross product to the steps shared by the binary vector laws: the base derives,
 * simplifies and evaluates the two operands, and the code here combines what it gets. The operands
 * keep their order throughout, since swapping them flips the sign of the product.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dCross.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dAdd.h"

KvgLaw* KvgLawVector3dCross::Clone() const {
    return new KvgLawVector3dCross(m_operands[0], m_operands[1]);
}

int KvgLawVector3dCross::Print(std::uint32_t* column) const {
    return PrintLawBinary("*", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawVector3dCross::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    // The product rule: (a x b)' = a' x b + a x b'.
    KvgLawHandle left(new KvgLawVector3dCross(d[0], m_operands[1]));
    KvgLawHandle right(new KvgLawVector3dCross(m_operands[0], d[1]));
    result = new KvgLawVector3dAdd(left, right);
    return kKvOk;
}

KvStatus KvgLawVector3dCross::Simplify(KvgLawHandle& result) const {
    // SimplifyOperands must run first: it fills the forms that the zero rules test, and those
    // rules replace the law it proposed.
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // A zero operand is the product: that zero constant itself.
    if (IsZeroVectorConstant(forms[0]))
        simplified = forms[0];
    else if (IsZeroVectorConstant(forms[1]))
        simplified = forms[1];
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawVector3dCross::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KvgVector3d a, b;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    // For a = (1, 0, 0) and b = (0, 1, 0) only z survives, 1 * 1 - 0 * 0, giving (0, 0, 1).
    result = KvgVector3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return kKvOk;
}
