/*
 * Gives one-operand laws their shared behaviour around the single handle m_operand, whose address
 * goes with a count of 1 to the common law helpers. Simplification runs through SimplifyOperand,
 * which either folds to a constant or rebuilds the law with CloneOver, relying on the derived
 * class for Clone and Evaluate. The operand must be set before simplifying or printing, since both
 * call straight through it.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleUnaryFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawDoubleValue};
const std::uint32_t kOperandFamilies[] = {KvgLawDouble::kClassId};
} // namespace

std::uint32_t KvgLawDoubleUnaryFunction::GetOperandCount() const {
    return 1;
}

const KvgLawValueKind* KvgLawDoubleUnaryFunction::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawDoubleUnaryFunction::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 1, &m_operand);
}

KvStatus KvgLawDoubleUnaryFunction::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, &m_operand, 1);
}

KvStatus KvgLawDoubleUnaryFunction::Simplify(KvgLawHandle& result) const {
    KvgLawHandle simplified;
    KvStatus status = SimplifyOperand(simplified);
    if (status != kKvOk)
        return status;
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleUnaryFunction::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawCall(helper, GetClassId(), &m_operand, 1);
}

void KvgLawDoubleUnaryFunction::CollectCurves(KvgArrayOfPointer& curves) const {
    CollectLawCurves(curves, &m_operand, 1);
}

KvStatus KvgLawDoubleUnaryFunction::SimplifyOperand(KvgLawHandle& simplified) const {
    KvgLawHandle form;
    KvStatus status = m_operand->Simplify(form);
    if (status != kKvOk)
        return status;
    if (!form) {
        if (!m_operand->IsKindOf(KvgLawDoubleConstant::kClassId)) {
            simplified.Release();
            return kKvOk;
        }
        // A constant operand may offer no simpler form; it then stands as its own form, so that
        // the fold below still takes place.
        form = m_operand;
    }
    if (form->IsKindOf(KvgLawDoubleConstant::kClassId)) {
        double value = 0.0;
        status = EvaluateUnbound(*this, value);
        if (status != kKvOk)
            return status;
        simplified = new KvgLawDoubleConstant(value);
        return kKvOk;
    }
    simplified = CloneOver(form);
    return kKvOk;
}

KvgLawHandle KvgLawDoubleUnaryFunction::CloneOver(const KvgLawHandle& operand) const {
    // Clone keeps the derived class; the copy's operand is then replaced, while this law keeps its
    // own.
    KvgLawHandle copy(Clone());
    static_cast<KvgLawDoubleUnaryFunction*>(copy.Get())->m_operand = operand;
    return copy;
}

int KvgLawDoubleUnaryFunction::PrintFunction(const char* name, std::uint32_t* column) const {
    if (column) {
        PrintLawText(column, "%s", name);
        // The name has already moved the column: three characters printed from column 4 start the
        // operand at 7, which its own line breaks can align to.
        return m_operand->Print(column);
    }
    PrintLawText(nullptr, "%s(", name);
    m_operand->Print(nullptr);
    return PrintLawText(nullptr, ")");
}

KvStatus KvgLawDoubleUnaryFunction::EvaluateOperand(const KvgLawList& bindings, double& value) const {
    return DoubleOperand(m_operand).Evaluate(bindings, value);
}
