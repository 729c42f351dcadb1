/*
 * Raises one double law to the power of another, where both may depend on the variable. Derive
 * therefore uses the general rule with a logarithm, and Simplify looks at the exponent alone for
 * its identities. Printing has a short form for whole exponents, and the written text is a call
 * instead of the infix form of the base.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoublePow.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleAdd.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleDiv.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleLn.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"

#include <cmath>
#include <cstdint>

namespace {

// True with the integer when the value equals its truncation to a 32-bit integer.
bool IsInt32Valued(double value, int& integer) {
    // Written as a negated range test so that NaN fails it too. The range must be checked before
    // the cast, which is undefined for values that do not fit an int.
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        return false;
    integer = static_cast<int>(value);
    return static_cast<double>(integer) == value;
}

} // namespace

KvgLaw* KvgLawDoublePow::Clone() const {
    return new KvgLawDoublePow(m_operands[0], m_operands[1]);
}

int KvgLawDoublePow::Print(std::uint32_t* column) const {
    // With a column the shared binary printing does the work; the forms below are for a null
    // column.
    if (column)
        return PrintLawBinary("Pow", m_operands[0], m_operands[1], column);
    double exponent = 0.0;
    int integer = 0;
    // An exponent of 2.0 prints as ^2, while 0.5 or a non-constant exponent falls through to
    // Pow(a,b).
    if (GetDoubleConstantValue(m_operands[1].Get(), exponent) && IsInt32Valued(exponent, integer)) {
        m_operands[0]->Print(nullptr);
        return PrintLawText(nullptr, "^%d", integer);
    }
    PrintLawText(nullptr, "Pow(");
    m_operands[0]->Print(nullptr);
    PrintLawText(nullptr, ",");
    m_operands[1]->Print(nullptr);
    return PrintLawText(nullptr, ")");
}

KvStatus KvgLawDoublePow::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveOperands(variable, d);
    if (status != kKvOk)
        return status;
    const KvgLawHandle& a = m_operands[0];
    const KvgLawHandle& b = m_operands[1];
    KvgLawHandle power(new KvgLawDoublePow(a, b));
    // (a^b)' = a^b * (a' * b / a + b' * ln a). For a constant exponent 2, b' is the constant 0, so
    // the second term is 0 * ln a, which the zero rule of the product can remove.
    KvgLawHandle baseTerm(new KvgLawDoubleDiv(KvgLawHandle(new KvgLawDoubleMult(d[0], b)), a));
    KvgLawHandle exponentTerm(new KvgLawDoubleMult(d[1], KvgLawHandle(new KvgLawDoubleLn(a))));
    KvgLawHandle sum(new KvgLawDoubleAdd(baseTerm, exponentTerm));
    result = new KvgLawDoubleMult(power, sum);
    return kKvOk;
}

KvStatus KvgLawDoublePow::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2], simplified;
    KvStatus status = SimplifyOperands(forms, simplified);
    if (status != kKvOk)
        return status;
    // a^1 is a and a^0 is 1 for any base, as std::pow also answers 1 for an exponent of 0.
    if (IsDoubleConstantOf(forms[1], 1.0))
        simplified = forms[0];
    else if (IsDoubleConstantOf(forms[1], 0.0))
        simplified = KvgLawHandle(new KvgLawDoubleConstant(1.0));
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoublePow::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawCall(helper, kClassId, m_operands, 2);
}

KvStatus KvgLawDoublePow::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0, b = 0.0;
    KvStatus status = EvaluateOperands(bindings, a, b);
    if (status != kKvOk)
        return status;
    // A negative base with a fractional exponent gives NaN, still with kKvOk.
    result = std::pow(a, b);
    return kKvOk;
}
