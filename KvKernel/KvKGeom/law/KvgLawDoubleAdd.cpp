/*
 * Sums two double laws and builds the derivative and simpler form of the sum as new laws. Derive,
 * Simplify and Evaluate each let the base class handle both operands first and return its failure
 * before touching the result.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleAdd.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"

KvgLaw* KvgLawDoubleAdd::Clone() const {
    return new KvgLawDoubleAdd(m_operands[0], m_operands[1]);
}

int KvgLawDoubleAdd::Print(std::uint32_t* column) const {
    return PrintLawBinary("+", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawDoubleAdd::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    // (a + b)' = a' + b', left unsimplified: over two constants it is 0 + 0 until Simplify runs.
    result = new KvgLawDoubleAdd(d[0], d[1]);
    return kKvOk;
}

KvStatus KvgLawDoubleAdd::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // A zero on either side leaves the other form, so x + 0 becomes x even when SimplifyOperands
    // gave nothing.
    if (IsDoubleConstantOf(forms[0], 0.0))
        simplified = forms[1];
    else if (IsDoubleConstantOf(forms[1], 0.0))
        simplified = forms[0];
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleAdd::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0, b = 0.0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a + b;
    return kKvOk;
}
