/*
 * Subtracts one double law from another and builds the derivative and simpler form of the
 * difference. The operands keep their order in every step, since a - b and b - a differ.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleSubst.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleOpp.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"

KvgLaw* KvgLawDoubleSubst::Clone() const {
    return new KvgLawDoubleSubst(m_operands[0], m_operands[1]);
}

int KvgLawDoubleSubst::Print(std::uint32_t* column) const {
    return PrintLawBinary("-", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawDoubleSubst::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    // (a - b)' = a' - b', unsimplified.
    result = new KvgLawDoubleSubst(d[0], d[1]);
    return kKvOk;
}

KvStatus KvgLawDoubleSubst::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // Zero works differently on each side: 0 - x becomes the negation of x, while x - 0 becomes x.
    // Both apply even when neither operand had a simpler form.
    if (IsDoubleConstantOf(forms[0], 0.0))
        simplified = KvgLawHandle(new KvgLawDoubleOpp(forms[1]));
    else if (IsDoubleConstantOf(forms[1], 0.0))
        simplified = forms[0];
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleSubst::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0, b = 0.0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a - b;
    return kKvOk;
}
