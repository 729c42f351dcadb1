/*
 * Applies a transform law to a vector law, either as a point with scale and translation or, when
 * m_rotateOnly is set, by the axes alone. Evaluate gets the transform as 13 numbers and some
 * flags, then combines them with the vector's value. Derive, Simplify and Clone build new laws of
 * this class and hand m_rotateOnly on, since it is not one of the operands. The operand order is
 * transform first, vector second throughout.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dTransfFunction.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawTransform.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawTransformValue, kKvgLawVectorValue};
} // namespace

std::uint32_t KvgLawVector3dTransfFunction::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawVector3dTransfFunction::GetOperandKinds() const {
    return kOperandKinds;
}

// Both nodes are checked before either member is assigned, so a refused list leaves the law
// unchanged. Further laws in the list are ignored, and m_rotateOnly keeps its value.
KvStatus KvgLawVector3dTransfFunction::SetOperands(const KvgLawList& operands) {
    KvgLawListNode* first = operands.GetHead();
    if (!first || !first->GetNext())
        return kKvgLawRefused;
    m_transform = AsLaw(first->GetObject().Get());
    m_vector = AsLaw(first->GetNext()->GetObject().Get());
    return kKvOk;
}

KvStatus KvgLawVector3dTransfFunction::GetOperands(KvgLawList& operands) const {
    operands.Append(m_transform);
    operands.Append(m_vector);
    return kKvOk;
}

KvgLaw* KvgLawVector3dTransfFunction::Clone() const {
    return new KvgLawVector3dTransfFunction(m_transform, m_vector, m_rotateOnly);
}

int KvgLawVector3dTransfFunction::Print(std::uint32_t* column) const {
    KV_STRONG_ASSERT(m_transform && m_vector);
    if (!column) {
        PrintLawText(nullptr, "TRANSVEC(");
        m_transform->Print(nullptr);
        PrintLawText(nullptr, ",");
        m_vector->Print(nullptr);
        return PrintLawText(nullptr, ")");
    }
    // "TRANSVEC( " is 10 characters long, so from column 4 the operands start at column 14.
    std::uint32_t inner = *column + 10;
    PrintLawText(nullptr, "TRANSVEC( ");
    // The transform counts in a copy, so inner still holds the start column when the vector is
    // lined up below it. The caller's column is read but not advanced.
    std::uint32_t counter = inner;
    m_transform->Print(&counter);
    PrintLawText(nullptr, ",");
    PrintLawLineBreak(&inner);
    counter = inner;
    m_vector->Print(&counter);
    return PrintLawText(nullptr, ")");
}

KvStatus KvgLawVector3dTransfFunction::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KV_STRONG_ASSERT(m_transform && m_vector);
    KvgLawHandle derivative;
    KvStatus status = m_vector->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    if (!derivative)
        return kKvNullPointer;
    // The translation is removed from a duplicate, because this law goes on using m_transform with
    // its translation.
    KvgLawTransform* duplicate = nullptr;
    status = TransformOperand(m_transform).DuplicateTransform(duplicate);
    // The handle takes the duplicate before the status is looked at, so the early returns below
    // release it as well.
    KvgLawHandle held(duplicate);
    if (status != kKvOk)
        return status;
    // A constant offset has no derivative. With scale 2, plain axes and translation (5,0,0), v =
    // (t,0,0) maps to (2t+5,0,0), whose derivative is (2,0,0); keeping the translation would give
    // (7,0,0).
    status = duplicate->RemoveTranslation();
    if (status != kKvOk)
        return status;
    result = new KvgLawVector3dTransfFunction(held, derivative, m_rotateOnly);
    return kKvOk;
}

KvStatus KvgLawVector3dTransfFunction::Simplify(KvgLawHandle& result) const {
    const KvgLawHandle operands[2] = {m_transform, m_vector};
    KvgLawHandle results[2];
    KvStatus status = SimplifyLawOperands(operands, 2, results);
    if (status != kKvOk)
        return status;
    // An empty entry means that this operand did not change. With both empty the result is empty
    // too; otherwise the unchanged operand is reused beside the new form. Two constants are not
    // folded into one.
    if (!results[0] && !results[1])
        result.Release();
    else
        result = new KvgLawVector3dTransfFunction(results[0] ? results[0] : m_transform,
                                                  results[1] ? results[1] : m_vector, m_rotateOnly);
    return kKvOk;
}

// One class stands for both TRANS and ROTATE, so m_rotateOnly goes along with the class id.
KvStatus KvgLawVector3dTransfFunction::WriteText(KvgLawStringHelper& helper) const {
    const KvgLawHandle operands[2] = {m_transform, m_vector};
    return WriteLawCall(helper, kClassId, operands, 2, m_rotateOnly);
}

void KvgLawVector3dTransfFunction::CollectCurves(KvgArrayOfPointer& curves) const {
    const KvgLawHandle operands[2] = {m_transform, m_vector};
    CollectLawCurves(curves, operands, 2);
}

KvStatus KvgLawVector3dTransfFunction::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KV_STRONG_ASSERT(m_transform && m_vector);
    // Layout: 0 to 2, 3 to 5 and 6 to 8 are the images of the x, y and z axes, 9 to 11 the
    // translation, 12 the scale.
    double m[13];
    std::uint8_t flags[3];
    KvStatus status = TransformOperand(m_transform).Evaluate(bindings, m, flags);
    if (status != kKvOk)
        return status;
    KvgVector3d v{0.0, 0.0, 0.0};
    status = VectorOperand(m_vector).Evaluate(bindings, v);
    if (status != kKvOk)
        return status;
    // When flags[1] is set, the third axis is reversed before use.
    const double s = flags[1] ? -1.0 : 1.0;
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = (m[3 + i] * v.y + m[i] * v.x) + (m[6 + i] * s) * v.z;
    // Rotation leaves out the scale as well as the translation. With plain axes, scale 2 and
    // translation (1,0,0), the vector (1,2,3) stays (1,2,3) here, but as a point it becomes
    // (3,4,6).
    if (m_rotateOnly) {
        result = KvgVector3d{r[0], r[1], r[2]};
        return kKvOk;
    }
    result = KvgVector3d{m[12] * r[0] + m[9], m[12] * r[1] + m[10], m[12] * r[2] + m[11]};
    return kKvOk;
}
