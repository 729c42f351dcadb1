/*
 * Joins three double laws into one vector law, with the operands held in x, y, z order and handed
 * as an array to the shared operand helpers. Deriving and simplifying leave this law as it is and
 * answer a new one built from the treated components. When the three components come down to
 * constants, the whole law becomes a KvgLawVector3dConstant.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dCoords.h"

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue};
// Runs parallel to kOperandKinds, and SetOperands passes its length as a literal 3, so the two
// tables and that count must change together.
const std::uint32_t kOperandFamilies[] = {KvgLawDouble::kClassId, KvgLawDouble::kClassId, KvgLawDouble::kClassId};
} // namespace

std::uint32_t KvgLawVector3dCoords::GetOperandCount() const {
    return 3;
}

const KvgLawValueKind* KvgLawVector3dCoords::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawVector3dCoords::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 3, m_operands);
}

KvStatus KvgLawVector3dCoords::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 3);
}

KvgLaw* KvgLawVector3dCoords::Clone() const {
    return new KvgLawVector3dCoords(m_operands[0], m_operands[1], m_operands[2]);
}

int KvgLawVector3dCoords::Print(std::uint32_t* column) const {
    std::uint32_t start = PrintVectorOpening(column);
    m_operands[0]->Print(column);
    PrintVectorSeparator(column, start);
    m_operands[1]->Print(column);
    PrintVectorSeparator(column, start);
    m_operands[2]->Print(column);
    return PrintLawText(column, ")");
}

// A vector is derived component by component, so the result is again a law of three coordinates.
KvStatus KvgLawVector3dCoords::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[3];
    KvStatus status = DeriveLawOperands(variable, m_operands, 3, d);
    if (status != kKvOk)
        return status;
    result = new KvgLawVector3dCoords(d[0], d[1], d[2]);
    return kKvOk;
}

KvStatus KvgLawVector3dCoords::Simplify(KvgLawHandle& result) const {
    KvgLawHandle results[3], forms[3];
    KvStatus status = SimplifyLawOperands(m_operands, 3, results);
    if (status != kKvOk)
        return status;
    double values[3] = {};
    bool constant = true;
    for (int i = 0; i < 3; ++i) {
        // An empty result means that the operand has no simpler form, and the operand itself then
        // takes the place.
        forms[i] = results[i] ? results[i] : m_operands[i];
        constant = GetDoubleConstantValue(forms[i].Get(), values[i]) && constant;
    }
    // Tested before the unchanged case, because three operands that are already constants may give
    // no results of their own and must still fold: components 1, 2 and 3 become the constant (1,
    // 2, 3).
    if (constant)
        result = new KvgLawVector3dConstant(KvgVector3d{values[0], values[1], values[2]});
    else if (!results[0] && !results[1] && !results[2])
        result.Release();
    else
        result = new KvgLawVector3dCoords(forms[0], forms[1], forms[2]);
    return kKvOk;
}

KvStatus KvgLawVector3dCoords::WriteText(KvgLawStringHelper& helper) const {
    (void)helper.AppendKeyword(kClassId, false); // the class has its keyword
    helper.AppendText("(");
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            helper.AppendText(",");
        // Text already appended stays in the helper on this return; with y missing it holds the
        // opening, x and a comma.
        if (!m_operands[i])
            return kKvNullPointer;
        (void)m_operands[i]->WriteText(helper); // a failing component does not end the vector's text
    }
    helper.AppendText(")");
    return kKvOk;
}

void KvgLawVector3dCoords::CollectCurves(KvgArrayOfPointer& curves) const {
    CollectLawCurves(curves, m_operands, 3);
}

KvStatus KvgLawVector3dCoords::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    double* components[3] = {&result.x, &result.y, &result.z};
    for (int i = 0; i < 3; ++i) {
        KvStatus status = DoubleOperand(m_operands[i]).Evaluate(bindings, *components[i]);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}
