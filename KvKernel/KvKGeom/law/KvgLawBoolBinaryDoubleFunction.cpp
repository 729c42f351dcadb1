#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryDoubleFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawDoubleValue, kKvgLawDoubleValue};
const std::uint32_t kOperandFamilies[] = {KvgLawDouble::kClassId, KvgLawDouble::kClassId};
} // namespace

std::uint32_t KvgLawBoolBinaryDoubleFunction::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawBoolBinaryDoubleFunction::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawBoolBinaryDoubleFunction::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 2, m_operands);
}

KvStatus KvgLawBoolBinaryDoubleFunction::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 2);
}

int KvgLawBoolBinaryDoubleFunction::Print(std::uint32_t* column) const {
    return PrintLawInline(GetLawKeyword(GetClassId(), false), m_operands[0], m_operands[1], column);
}

KvStatus KvgLawBoolBinaryDoubleFunction::Simplify(KvgLawHandle& result) const {
    KvgLawHandle results[2];
    KvStatus status = SimplifyLawOperands(m_operands, 2, results);
    if (status != kKvOk)
        return status;
    if (!results[0] || !results[1]) {
        result.Release();
        return kKvOk;
    }
    KvgLawHandle copy(Clone());
    KvgLawBoolBinaryDoubleFunction* node = static_cast<KvgLawBoolBinaryDoubleFunction*>(copy.Get());
    node->m_operands[0] = results[0];
    node->m_operands[1] = results[1];
    result = copy;
    return kKvOk;
}

KvStatus KvgLawBoolBinaryDoubleFunction::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawInfix(helper, GetClassId(), m_operands[0], m_operands[1]);
}

KvStatus KvgLawBoolBinaryDoubleFunction::EvaluateOperands(const KvgLawList& bindings, double& a, double& b) const {
    KvStatus status = DoubleOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    return DoubleOperand(m_operands[1]).Evaluate(bindings, b);
}
