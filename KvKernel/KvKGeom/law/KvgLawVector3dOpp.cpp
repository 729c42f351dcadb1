/*
 * Negates a vector law. Evaluate asks the operand for its value and flips the signs, while Derive
 * and Simplify wrap the operand's own answer in a new opposite law. Where the operand is or
 * becomes a constant, Simplify folds the whole law through its own Evaluate. The text form is a
 * difference from the zero vector, so WriteText borrows the keywords of two other classes.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dOpp.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"

namespace {
// Class ids looked up for their keywords in WriteText: this one gives VEC, the next SUBST.
constexpr std::uint32_t kCoordinatesClassId = 19031;
constexpr std::uint32_t kDifferenceClassId = 19036;
} // namespace

KvgLaw* KvgLawVector3dOpp::Clone() const {
    return new KvgLawVector3dOpp(m_operand);
}

// With a column the sign goes straight before the operand, which goes on counting in the caller's
// column; without one, parentheses mark how far the sign reaches.
int KvgLawVector3dOpp::Print(std::uint32_t* column) const {
    if (column) {
        PrintLawText(column, "-");
        return m_operand->Print(column);
    }
    PrintLawText(nullptr, "-(");
    m_operand->Print(nullptr);
    return PrintLawText(nullptr, ")");
}

KvStatus KvgLawVector3dOpp::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle derivative;
    KvStatus status = m_operand->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    result = new KvgLawVector3dOpp(derivative);
    return kKvOk;
}

KvStatus KvgLawVector3dOpp::Simplify(KvgLawHandle& result) const {
    KvgLawHandle simplified;
    KvStatus status = m_operand->Simplify(simplified);
    if (status != kKvOk)
        return status;
    // A constant may answer Simplify with no new form, so the operand itself is tested too;
    // otherwise the opposite of a plain constant would never fold.
    bool constantOperand = m_operand->IsKindOf(KvgLawVector3dConstant::kClassId);
    if (!simplified && !constantOperand) {
        // An empty result with kKvOk means that nothing became simpler.
        result.Release();
        return kKvOk;
    }
    KvgLawHandle form = simplified ? simplified : m_operand;
    if (form->IsKindOf(KvgLawVector3dConstant::kClassId)) {
        KvgVector3d value;
        // This law is evaluated, not the form, so the sign is already flipped: a constant operand
        // (1,-2,3) gives the constant (-1,2,-3).
        status = EvaluateUnbound(*this, value);
        if (status != kKvOk)
            return status;
        result = new KvgLawVector3dConstant(value);
        return kKvOk;
    }
    result = new KvgLawVector3dOpp(form);
    return kKvOk;
}

KvStatus KvgLawVector3dOpp::WriteText(KvgLawStringHelper& helper) const {
    (void)helper.AppendKeyword(kDifferenceClassId, false); // the class has its keyword
    helper.AppendText("(");
    (void)helper.AppendKeyword(kCoordinatesClassId, false); // the class has its keyword
    helper.AppendText("(0,0,0),");
    // Text is appended piece by piece, so after a failure the helper still holds the unfinished
    // beginning.
    if (!m_operand)
        return kKvNullPointer;
    KvStatus status = m_operand->WriteText(helper);
    if (status != kKvOk)
        return status;
    helper.AppendText(")");
    return kKvOk;
}

KvStatus KvgLawVector3dOpp::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KvStatus status = VectorOperand(m_operand).Evaluate(bindings, result);
    if (status != kKvOk)
        return status;
    result = KvgVector3d{-result.x, -result.y, -result.z};
    return kKvOk;
}
