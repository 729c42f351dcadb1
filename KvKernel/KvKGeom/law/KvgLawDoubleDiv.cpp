/*
 * Divides one double law by another and applies the quotient rule and the identities of 0 and 1.
 * Simplify works in a fixed order: the base simplifies and folds, the identities may override that
 * outcome, and NormalizeProduct then reworks what is left.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleDiv.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawDoublePow.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleSubst.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawProductNormalForm.h"

KvgLaw* KvgLawDoubleDiv::Clone() const {
    return new KvgLawDoubleDiv(m_operands[0], m_operands[1]);
}

int KvgLawDoubleDiv::Print(std::uint32_t* column) const {
    return PrintLawBinary("/", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawDoubleDiv::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    // (a / b)' = (a' * b - a * b') / b^2. The difference is not symmetric, so left and right must
    // not be swapped. For 1 / b it gives (0 * b - 1 * b') / b^2.
    KvgLawHandle left(new KvgLawDoubleMult(d[0], m_operands[1]));
    KvgLawHandle right(new KvgLawDoubleMult(m_operands[0], d[1]));
    KvgLawHandle numerator(new KvgLawDoubleSubst(left, right));
    KvgLawHandle two(new KvgLawDoubleConstant(2.0));
    KvgLawHandle square(new KvgLawDoublePow(m_operands[1], two));
    result = new KvgLawDoubleDiv(numerator, square);
    return kKvOk;
}

KvStatus KvgLawDoubleDiv::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // 0/b is 0 whatever b is, also 0 (which replaces the NaN that folding 0/0 gave).
    if (IsDoubleConstantOf(forms[0], 0.0))
        simplified = forms[0];
    else if (IsDoubleConstantOf(forms[1], 1.0))
        simplified = forms[0];
    // Still empty means no change, and there is no law to normalise; the empty handle goes to the
    // caller as it is.
    if (simplified)
        (void)NormalizeProduct(simplified); // a double law: it cannot refuse
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleDiv::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0, b = 0.0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    // A zero divisor is no failure: 1 / 0 gives infinity and 0 / 0 NaN, both with kKvOk.
    result = a / b;
    return kKvOk;
}
