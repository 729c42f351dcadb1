/*
 * Gives the laws over one vector operand their shared operand handling, text and curve collection,
 * by passing m_operand to the general law helpers as an array of one. Derived classes add the
 * mathematics.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dUnaryFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawVectorValue};
// Passed to TakeLawOperands as the class family for the one operand.
const std::uint32_t kOperandFamilies[] = {KvgLawVector3d::kClassId};
} // namespace

std::uint32_t KvgLawVector3dUnaryFunction::GetOperandCount() const {
    return 1;
}

const KvgLawValueKind* KvgLawVector3dUnaryFunction::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawVector3dUnaryFunction::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 1, &m_operand);
}

KvStatus KvgLawVector3dUnaryFunction::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, &m_operand, 1);
}

// GetClassId is asked at run time, so a derived law is written under its own id.
KvStatus KvgLawVector3dUnaryFunction::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawCall(helper, GetClassId(), &m_operand, 1);
}

void KvgLawVector3dUnaryFunction::CollectCurves(KvgArrayOfPointer& curves) const {
    CollectLawCurves(curves, &m_operand, 1);
}
