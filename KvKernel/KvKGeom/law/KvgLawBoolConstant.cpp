/*
 * A leaf condition whose evaluation ignores the bindings and cannot fail. It keeps the inherited
 * refusals for setting and getting operands, so tree walks stop at it.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolConstant.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
const KvgLawValueKind kNoOperands[] = {kKvgLawNoOperand};
} // namespace

std::uint32_t KvgLawBoolConstant::GetOperandCount() const {
    return 0;
}

const KvgLawValueKind* KvgLawBoolConstant::GetOperandKinds() const {
    return kNoOperands;
}

KvgLaw* KvgLawBoolConstant::Clone() const {
    return new KvgLawBoolConstant(m_value);
}

int KvgLawBoolConstant::Print(std::uint32_t* column) const {
    return PrintLawText(column, m_value ? "<TRUE>" : "<FALSE>");
}

KvStatus KvgLawBoolConstant::WriteText(KvgLawStringHelper& helper) const {
    // The flag is true for the FALSE constant, so one class id covers both keywords.
    return helper.AppendKeyword(kClassId, m_value == 0);
}

KvStatus KvgLawBoolConstant::Evaluate(const KvgLawList&, std::uint8_t& result) const {
    result = m_value;
    return kKvOk;
}
