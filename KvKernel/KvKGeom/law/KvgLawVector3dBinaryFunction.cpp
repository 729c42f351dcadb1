/*
 * Handles the two operands for laws over a pair of vectors, so that a derived law adds little more
 * than its own formula. Derived laws call SimplifyOperands, EvaluateOperands and DeriveOperands
 * first and go on only when these succeed. The simplification in turn calls back the derived
 * Evaluate and Clone, so it works without knowing the concrete law.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dBinaryFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawVectorValue, kKvgLawVectorValue};
// Operands are accepted by family: a law of a class derived from the vector base qualifies.
const std::uint32_t kOperandFamilies[] = {KvgLawVector3d::kClassId, KvgLawVector3d::kClassId};
} // namespace

std::uint32_t KvgLawVector3dBinaryFunction::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawVector3dBinaryFunction::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawVector3dBinaryFunction::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 2, m_operands);
}

KvStatus KvgLawVector3dBinaryFunction::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 2);
}

KvStatus KvgLawVector3dBinaryFunction::WriteText(KvgLawStringHelper& helper) const {
    // The virtual class id makes each derived law appear under its own keyword.
    return WriteLawCall(helper, GetClassId(), m_operands, 2);
}

void KvgLawVector3dBinaryFunction::CollectCurves(KvgArrayOfPointer& curves) const {
    CollectLawCurves(curves, m_operands, 2);
}

KvStatus KvgLawVector3dBinaryFunction::SimplifyOperands(KvgLawHandle forms[2], KvgLawHandle& simplified) const {
    KvgVectorPairForm form = KvgVectorPairForm::kUnchanged;
    KvStatus status = SimplifyVectorPair(m_operands, forms, form);
    if (status != kKvOk)
        return status;
    if (form == KvgVectorPairForm::kFold) {
        KvgVector3d value;
        // Evaluates this law over its original operands, not over the forms; a failure here ends
        // the whole simplification.
        status = EvaluateUnbound(*this, value);
        if (status != kKvOk)
            return status;
        simplified = new KvgLawVector3dConstant(value);
    } else if (form == KvgVectorPairForm::kUnchanged) {
        simplified.Release();
    } else {
        // Clone yields the concrete class with the old operands, which are then exchanged for the
        // forms. The handle owns the copy from the start.
        KvgLawHandle copy(Clone());
        KvgLawVector3dBinaryFunction* node = static_cast<KvgLawVector3dBinaryFunction*>(copy.Get());
        node->m_operands[0] = forms[0];
        node->m_operands[1] = forms[1];
        simplified = copy;
    }
    return kKvOk;
}

// The second operand is not evaluated when the first fails; when the second fails, a has already
// been written.
KvStatus KvgLawVector3dBinaryFunction::EvaluateOperands(const KvgLawList& bindings, KvgVector3d& a,
                                                        KvgVector3d& b) const {
    KvStatus status = VectorOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    return VectorOperand(m_operands[1]).Evaluate(bindings, b);
}

KvStatus KvgLawVector3dBinaryFunction::DeriveOperands(const KvgLawHandle& variable, KvgLawHandle derivatives[2]) const {
    return DeriveLawOperands(variable, m_operands, 2, derivatives);
}
