/*
 * Reduces two vector laws to a number, which makes this a double law with vector operands. The
 * shared helpers take, list, derive and write the operand pair, and the code here adds the product
 * rule, the folding of constants and the sum of products. Laws made on the way are new objects, so
 * this one keeps its operands.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dDot.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleAdd.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawVectorValue, kKvgLawVectorValue};
const std::uint32_t kOperandFamilies[] = {KvgLawVector3d::kClassId, KvgLawVector3d::kClassId};
} // namespace

std::uint32_t KvgLawVector3dDot::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawVector3dDot::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawVector3dDot::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies, 2, m_operands);
}

KvStatus KvgLawVector3dDot::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 2);
}

KvgLaw* KvgLawVector3dDot::Clone() const {
    return new KvgLawVector3dDot(m_operands[0], m_operands[1]);
}

int KvgLawVector3dDot::Print(std::uint32_t* column) const {
    return PrintLawBinary(".", m_operands[0], m_operands[1], column);
}

KvStatus KvgLawVector3dDot::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[2];
    KvStatus status = DeriveLawOperands(variable, m_operands, 2, d);
    if (status != kKvOk)
        return status;
    // The product rule: (a . b)' = a' . b + a . b'. Both terms are numbers, which is why a double
    // sum joins them and not a vector sum.
    KvgLawHandle left(new KvgLawVector3dDot(d[0], m_operands[1]));
    KvgLawHandle right(new KvgLawVector3dDot(m_operands[0], d[1]));
    result = new KvgLawDoubleAdd(left, right);
    return kKvOk;
}

KvStatus KvgLawVector3dDot::Simplify(KvgLawHandle& result) const {
    KvgLawHandle forms[2];
    KvgVectorPairForm form = KvgVectorPairForm::kUnchanged;
    KvStatus status = SimplifyVectorPair(m_operands, forms, form);
    if (status != kKvOk)
        return status;
    // For a fold the law evaluates itself with no bindings: (1, 2, 3) and (4, 5, 6) give 4 + 10 +
    // 18 = 32. A failure there is passed on and leaves the result as it was.
    if (form == KvgVectorPairForm::kFold) {
        double value = 0.0;
        status = EvaluateUnbound(*this, value);
        if (status != kKvOk)
            return status;
        result = new KvgLawDoubleConstant(value);
    } else if (form == KvgVectorPairForm::kUnchanged) {
        // An emptied handle tells the caller that there is no simpler form and that it should keep
        // this law.
        result.Release();
    } else {
        result = new KvgLawVector3dDot(forms[0], forms[1]);
    }
    return kKvOk;
}

KvStatus KvgLawVector3dDot::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawCall(helper, kClassId, m_operands, 2);
}

void KvgLawVector3dDot::CollectCurves(KvgArrayOfPointer& curves) const {
    CollectLawCurves(curves, m_operands, 2);
}

KvStatus KvgLawVector3dDot::Evaluate(const KvgLawList& bindings, double& result) const {
    KvgVector3d a, b;
    // The first operand is evaluated before the second, and a failure in either returns before the
    // result is written.
    KvStatus status = VectorOperand(m_operands[0]).Evaluate(bindings, a);
    if (status != kKvOk)
        return status;
    status = VectorOperand(m_operands[1]).Evaluate(bindings, b);
    if (status != kKvOk)
        return status;
    double d = 0.0;
    d += a.x * b.x;
    d += a.y * b.y;
    d += a.z * b.z;
    result = d;
    return kKvOk;
}
