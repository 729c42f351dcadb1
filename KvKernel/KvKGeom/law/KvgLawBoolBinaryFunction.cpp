#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawBoolValue, kKvgLawBoolValue};
const std::uint32_t kOperandFamilies[] = {KvgLawBool::kClassId, KvgLawBool::kClassId};
} // namespace

std::uint32_t KvgLawBoolBinaryFunction::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawBoolBinaryFunction::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawBoolBinaryFunction::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 2, m_operands);
}

KvStatus KvgLawBoolBinaryFunction::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 2);
}

int KvgLawBoolBinaryFunction::Print(std::uint32_t* column) const {
    return PrintLawInline(GetLawKeyword(GetClassId(), false), m_operands[0], m_operands[1], column);
}

KvStatus KvgLawBoolBinaryFunction::Simplify(KvgLawHandle& result) const {
    KvgLawHandle results[2];
    KvStatus status = SimplifyLawOperands(m_operands, 2, results);
    if (status != kKvOk)
        return status;
    if (!results[0] || !results[1]) {
        result.Release();
        return kKvOk;
    }
    KvgLawHandle copy(Clone());
    KvgLawBoolBinaryFunction* node = static_cast<KvgLawBoolBinaryFunction*>(copy.Get());
    node->m_operands[0] = results[0];
    node->m_operands[1] = results[1];
    result = copy;
    return kKvOk;
}

KvStatus KvgLawBoolBinaryFunction::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawInfix(helper, GetClassId(), m_operands[0], m_operands[1]);
}

KvStatus KvgLawBoolBinaryFunction::EvaluateOperands(const KvgLawList& bindings, std::uint8_t& a,
                                                    std::uint8_t& b) const {
    KvStatus status = BoolOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    return BoolOperand(m_operands[1]).Evaluate(bindings, b);
}
