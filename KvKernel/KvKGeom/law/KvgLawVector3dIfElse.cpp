/*
 * Chooses between two vector laws by a bool law, where the second branch, the else, may be
 * missing. The condition and the first branch are required, and most methods assert or test them
 * before use. Deriving and simplifying rebuild the same structure, so a law without an else yields
 * one without an else. Evaluation looks at the condition first and then at one branch only.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dIfElse.h"

#include "KvKernel/KvKGeom/law/KvgLawBool.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawBoolValue, kKvgLawVectorValue, kKvgLawVectorValue};
} // namespace

KvgLawVector3dIfElse::~KvgLawVector3dIfElse() {
    // Released in the reverse of the operand order, with the condition last.
    m_branches[1].Release();
    m_branches[0].Release();
    m_condition.Release();
}

std::uint32_t KvgLawVector3dIfElse::GetOperandCount() const {
    return 3;
}

const KvgLawValueKind* KvgLawVector3dIfElse::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawVector3dIfElse::GetOperands(KvgLawList& operands) const {
    operands.Append(m_condition);
    operands.Append(m_branches[0]);
    // Without an else the list receives two laws, not three, and no empty handle.
    if (m_branches[1])
        operands.Append(m_branches[1]);
    return kKvOk;
}

KvgLaw* KvgLawVector3dIfElse::Clone() const {
    return new KvgLawVector3dIfElse(m_condition, m_branches[0], m_branches[1]);
}

int KvgLawVector3dIfElse::Print(std::uint32_t* column) const {
    KV_STRONG_ASSERT(m_condition && m_branches[0]);
    // A null column asks for the one-line layout; otherwise the branches go on lines of their own.
    // Both layouts answer the count of the branch printed last.
    if (!column) {
        PrintLawText(nullptr, "If ( ");
        m_condition->Print(nullptr);
        PrintLawText(nullptr, " ) ");
        int count = m_branches[0]->Print(nullptr);
        if (m_branches[1]) {
            PrintLawText(nullptr, " Else ");
            count = m_branches[1]->Print(nullptr);
        }
        return count;
    }
    PrintLawText(nullptr, "IF( ");
    m_condition->Print(nullptr);
    PrintLawText(nullptr, " )");
    // The branches get a counter of their own, so the caller's column is read but not changed. For
    // a column of 8 the first branch starts from 12, ELSE is indented by 8 spaces, and its branch
    // starts from 13.
    std::uint32_t counter = *column + 4;
    PrintLawLineBreak(&counter);
    int count = m_branches[0]->Print(&counter);
    if (m_branches[1]) {
        // The empty string padded to the width *column produces the indentation.
        PrintLawText(nullptr, "\n%*.sELSE", static_cast<int>(*column), "");
        counter = *column + 5;
        PrintLawLineBreak(&counter);
        count = m_branches[1]->Print(&counter);
    }
    return count;
}

KvStatus KvgLawVector3dIfElse::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KV_STRONG_ASSERT(m_condition && m_branches[0]);
    KvgLawHandle d[2];
    KvStatus status = m_branches[0]->Derive(variable, d[0]);
    // A missing else leaves d[1] empty, and the new law then has no else either. The condition is
    // carried over underived, since it only selects a branch.
    if (status == kKvOk && m_branches[1])
        status = m_branches[1]->Derive(variable, d[1]);
    if (status != kKvOk)
        return status;
    result = new KvgLawVector3dIfElse(m_condition, d[0], d[1]);
    return kKvOk;
}

KvStatus KvgLawVector3dIfElse::Simplify(KvgLawHandle& result) const {
    KV_STRONG_ASSERT(m_condition && m_branches[0]);
    const KvgLawHandle operands[3] = {m_condition, m_branches[0], m_branches[1]};
    KvgLawHandle results[3];
    // The count of 2 keeps an empty else away from the helper; its result stays empty, and so does
    // its form below.
    KvStatus status = SimplifyLawOperands(operands, m_branches[1] ? 3 : 2, results);
    if (status != kKvOk)
        return status;
    if (!results[0] && !results[1] && !results[2]) {
        result.Release();
        return kKvOk;
    }
    KvgLawHandle forms[3];
    for (int i = 0; i < 3; ++i)
        forms[i] = results[i] ? results[i] : operands[i];
    result = new KvgLawVector3dIfElse(forms[0], forms[1], forms[2]);
    return kKvOk;
}

KvStatus KvgLawVector3dIfElse::WriteText(KvgLawStringHelper& helper) const {
    (void)helper.AppendKeyword(kClassId, static_cast<bool>(m_branches[1])); // the class has its keyword
    helper.AppendText("(");
    if (!m_condition || !m_branches[0])
        return kKvNullPointer;
    const KvgLawHandle* parts[3] = {&m_condition, &m_branches[0], &m_branches[1]};
    // The loop ends at an empty else, so the text has two or three parts. A failing part ends it
    // at once and its status is returned, with the closing bracket not written.
    for (int i = 0; i < 3 && *parts[i]; ++i) {
        if (i > 0)
            helper.AppendText(",");
        KvStatus status = (*parts[i])->WriteText(helper);
        if (status != kKvOk)
            return status;
    }
    helper.AppendText(")");
    return kKvOk;
}

void KvgLawVector3dIfElse::CollectCurves(KvgArrayOfPointer& curves) const {
    const KvgLawHandle operands[3] = {m_condition, m_branches[0], m_branches[1]};
    CollectLawCurves(curves, operands, 3);
}

KvStatus KvgLawVector3dIfElse::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KV_STRONG_ASSERT(m_condition && m_branches[0]);
    std::uint8_t holds = 0;
    KvStatus status = BoolOperand(m_condition).Evaluate(bindings, holds);
    if (status != kKvOk)
        return status;
    // The branch not chosen is never evaluated, so a failure it would give does not matter.
    if (holds)
        return VectorOperand(m_branches[0]).Evaluate(bindings, result);
    // A false condition without an else has no value to offer: the call fails and the result is
    // left untouched.
    if (!m_branches[1])
        return kKvNullPointer;
    return VectorOperand(m_branches[1]).Evaluate(bindings, result);
}
