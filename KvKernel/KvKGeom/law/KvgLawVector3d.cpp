/*
 * Holds what the vector laws share: the bridge from untyped to typed evaluation, checked access to
 * operands, the first step of simplifying a pair, and the layout of printed components.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"

KvgLawValueKind KvgLawVector3d::GetValueKind() const {
    return kKvgLawVectorValue;
}

KvStatus KvgLawVector3d::EvaluateInto(const KvgLawList& bindings, void* result) const {
    // Evaluating into a local keeps the caller's three doubles untouched on failure.
    KvgVector3d value{0.0, 0.0, 0.0};
    KvStatus status = Evaluate(bindings, value);
    if (status == kKvOk) {
        double* out = static_cast<double*>(result);
        out[0] = value.x;
        out[1] = value.y;
        out[2] = value.z;
    }
    return status;
}

KvStatus EvaluateUnbound(const KvgLawVector3d& law, KvgVector3d& result) {
    KvgLawList none;
    return law.Evaluate(none, result);
}

const KvgLawVector3d& VectorOperand(const KvgLawHandle& operand) {
    KvgLaw* law = operand.Get();
    KV_STRONG_ASSERT(law && law->IsKindOf(KvgLawVector3d::kClassId));
    return static_cast<const KvgLawVector3d&>(*law);
}

bool IsZeroVectorConstant(const KvgLawHandle& law) {
    if (!law || !law->IsKindOf(KvgLawVector3dConstant::kClassId))
        return false;
    KvgVector3d value;
    static_cast<const KvgLawVector3dConstant&>(*law).GetValue(value);
    return value.x == 0.0 && value.y == 0.0 && value.z == 0.0;
}

KvStatus SimplifyVectorPair(const KvgLawHandle operands[2], KvgLawHandle forms[2], KvgVectorPairForm& form) {
    KvgLawHandle results[2];
    KvStatus status = SimplifyLawOperands(operands, 2, results);
    if (status != kKvOk)
        return status;
    for (int i = 0; i < 2; ++i)
        forms[i] = results[i] ? results[i] : operands[i];
    // Folding is tested first because two operands that are already constants give no results and
    // would otherwise count as unchanged. If only one operand simplified and the other is no
    // constant, the law is rebuilt.
    if (forms[0]->IsKindOf(KvgLawVector3dConstant::kClassId) && forms[1]->IsKindOf(KvgLawVector3dConstant::kClassId))
        form = KvgVectorPairForm::kFold;
    else if (!results[0] && !results[1])
        form = KvgVectorPairForm::kUnchanged;
    else
        form = KvgVectorPairForm::kRebuild;
    return kKvOk;
}

// From column 4 the answer is 13, which the caller hands to each separator. In flat mode it is 0
// and goes unused.
std::uint32_t PrintVectorOpening(std::uint32_t* column) {
    PrintLawText(column, "Vector3d(");
    return column ? *column : 0;
}

void PrintVectorSeparator(std::uint32_t* column, std::uint32_t start) {
    PrintLawText(column, ",");
    if (column) {
        *column = start;
        // The column is set back first, as the break takes its indentation from it.
        PrintLawLineBreak(column);
    }
}
