/*
 * Bridges general laws to typed double evaluation: the untyped EvaluateInto goes through the
 * virtual Evaluate, and the free functions narrow a law by class id, answering null or asserting.
 */
#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

#include "KvKernel/KvKGeom/law/KvgLawList.h"

KvgLawValueKind KvgLawDouble::GetValueKind() const {
    return kKvgLawDoubleValue;
}

KvStatus KvgLawDouble::EvaluateInto(const KvgLawList& bindings, void* result) const {
    double value = 0.0;
    KvStatus status = Evaluate(bindings, value);
    if (status == kKvOk)
        *static_cast<double*>(result) = value;
    return status;
}

const KvgLawDouble* AsDoubleLaw(const KvgLaw* law) {
    // The class id check is what makes the static_cast valid; a null law stops before IsKindOf.
    return law && law->IsKindOf(KvgLawDouble::kClassId) ? static_cast<const KvgLawDouble*>(law) : nullptr;
}

const KvgLawDouble& DoubleOperand(const KvgLawHandle& operand) {
    const KvgLawDouble* law = AsDoubleLaw(operand.Get());
    KV_STRONG_ASSERT(law);
    return *law;
}

KvStatus EvaluateUnbound(const KvgLawDouble& law, double& result) {
    KvgLawList none;
    return law.Evaluate(none, result);
}
