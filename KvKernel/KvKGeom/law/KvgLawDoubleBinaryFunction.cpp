/*
 * Carries what the two-operand double laws share: taking, listing and writing operands, and
 * running one step over both of them in order. SimplifyOperands is the core: it simplifies each
 * operand, then folds, rebuilds or reports no change, and a derived Simplify applies its own
 * identities to the forms. Folding and rebuilding go through CloneOver, which relies on the
 * derived Clone and Evaluate.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleBinaryFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"

namespace {
// Entry i of both tables describes m_operands[i], so they must keep the length of 2 used below.
const KvgLawValueKind kOperandKinds[] = {kKvgLawDoubleValue, kKvgLawDoubleValue};
const std::uint32_t kOperandFamilies[] = {KvgLawDouble::kClassId, KvgLawDouble::kClassId};
} // namespace

std::uint32_t KvgLawDoubleBinaryFunction::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawDoubleBinaryFunction::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawDoubleBinaryFunction::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 2, m_operands);
}

KvStatus KvgLawDoubleBinaryFunction::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 2);
}

KvStatus KvgLawDoubleBinaryFunction::WriteText(KvgLawStringHelper& helper) const {
    // GetClassId() names the actual operator; kClassId here would name this base.
    return WriteLawInfix(helper, GetClassId(), m_operands[0], m_operands[1]);
}

void KvgLawDoubleBinaryFunction::CollectCurves(KvgArrayOfPointer& curves) const {
    CollectLawCurves(curves, m_operands, 2);
}

KvStatus KvgLawDoubleBinaryFunction::SimplifyOperands(KvgLawHandle forms[2], KvgLawHandle& simplified) const {
    KvgLawHandle results[2];
    for (int i = 0; i < 2; ++i) {
        KvStatus status = m_operands[i]->Simplify(results[i]);
        if (status != kKvOk)
            return status;
        forms[i] = results[i] ? results[i] : m_operands[i];
    }
    double a = 0.0, b = 0.0;
    // Constants are tested before the no-change case: in 2 + 3 neither operand has a simpler form,
    // yet the sum must still fold to 5.
    if (GetDoubleConstantValue(forms[0].Get(), a) && GetDoubleConstantValue(forms[1].Get(), b)) {
        KvgLawHandle folded = CloneOver(forms[0], forms[1]);
        double value = 0.0;
        KvStatus status = EvaluateUnbound(DoubleOperand(folded), value);
        if (status != kKvOk)
            return status;
        simplified = new KvgLawDoubleConstant(value);
    } else if (!results[0] && !results[1]) {
        // An empty handle tells the caller that nothing changed, so whatever it held before must
        // go.
        simplified.Release();
    } else {
        simplified = CloneOver(forms[0], forms[1]);
    }
    return kKvOk;
}

KvStatus KvgLawDoubleBinaryFunction::DeriveOperands(const KvgLawHandle& variable, KvgLawHandle derivatives[2]) const {
    return DeriveLawOperands(variable, m_operands, 2, derivatives);
}

KvgLawHandle KvgLawDoubleBinaryFunction::CloneOver(const KvgLawHandle& a, const KvgLawHandle& b) const {
    // The cast and the folding need Clone to return the derived class itself; another class would
    // fold with the wrong operator. The operands are replaced in the copy, so this law stays as it
    // was.
    KvgLawHandle copy(Clone());
    KvgLawDoubleBinaryFunction* node = static_cast<KvgLawDoubleBinaryFunction*>(copy.Get());
    node->m_operands[0] = a;
    node->m_operands[1] = b;
    return copy;
}

KvStatus KvgLawDoubleBinaryFunction::EvaluateOperands(const KvgLawList& bindings, double& a, double& b) const {
    KvStatus status = DoubleOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    return DoubleOperand(m_operands[1]).Evaluate(bindings, b);
}

bool IsDoubleConstantOf(const KvgLawHandle& law, double value) {
    double constant = 0.0;
    // The comparison is by ==, so -0.0 also counts as 0.0.
    return GetDoubleConstantValue(law.Get(), constant) && constant == value;
}
