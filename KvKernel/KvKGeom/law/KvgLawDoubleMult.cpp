/*
 * Multiplies two double laws and applies the product rule and the identities of 0 and 1. Simplify
 * lets the base simplify and fold, then checks the identities, then hands any outcome to
 * NormalizeProduct.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleAdd.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawProductNormalForm.h"

KvgLaw* KvgLawDoubleMult::Clone() const {
    return new KvgLawDoubleMult(m_operands[0], m_operands[1]);
}

int KvgLawDoubleMult::Print(std::uint32_t* column) const {
    return PrintLawBinary("*", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawDoubleMult::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    // (a * b)' = a' * b + a * b'. With a the constant 3 this is 0 * b + 3 * b', which Simplify can
    // reduce.
    KvgLawHandle left(new KvgLawDoubleMult(d[0], m_operands[1]));
    KvgLawHandle right(new KvgLawDoubleMult(m_operands[0], d[1]));
    result = new KvgLawDoubleAdd(left, right);
    return kKvOk;
}

KvStatus KvgLawDoubleMult::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // These tests override the folded value: 0 times an infinite constant folds to NaN, but the
    // zero test makes it 0. The surviving form is reused, so x * 1 gives x itself.
    if (IsDoubleConstantOf(forms[0], 1.0))
        simplified = forms[1];
    else if (IsDoubleConstantOf(forms[1], 1.0))
        simplified = forms[0];
    else if (IsDoubleConstantOf(forms[0], 0.0))
        simplified = forms[0];
    else if (IsDoubleConstantOf(forms[1], 0.0))
        simplified = forms[1];
    // An empty handle means no change and leaves nothing to normalise.
    if (simplified)
        (void)NormalizeProduct(simplified); // a double law: it cannot refuse
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleMult::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0, b = 0.0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    result = a * b;
    return kKvOk;
}
