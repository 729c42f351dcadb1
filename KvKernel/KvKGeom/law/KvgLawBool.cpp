/*
 * Fixes the value kind and the refused derivative for all conditions, and offers the checked
 * downcast through which boolean nodes reach their operands.
 */
#include "KvKernel/KvKGeom/law/KvgLawBool.h"

KvgLawValueKind KvgLawBool::GetValueKind() const {
    return kKvgLawBoolValue;
}

KvStatus KvgLawBool::Derive(const KvgLawHandle&, KvgLawHandle&) const {
    return kKvgLawRefused;
}

const KvgLawBool& BoolOperand(const KvgLawHandle& operand) {
    KvgLaw* law = operand.Get();
    KV_STRONG_ASSERT(law && law->IsKindOf(KvgLawBool::kClassId));
    return static_cast<const KvgLawBool&>(*law);
}
