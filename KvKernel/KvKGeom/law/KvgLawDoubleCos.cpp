/*
 * Evaluates the cosine of one double law and builds its derivative and simpler form out of sine,
 * product and negation laws. The operand is derived, simplified or evaluated first, and its
 * failure ends the call with the result unwritten. Derive leaves its tree unsimplified.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleCos.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleOpp.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleSin.h"

#include <cmath>

KvgLaw* KvgLawDoubleCos::Clone() const {
    return new KvgLawDoubleCos(m_operand);
}

int KvgLawDoubleCos::Print(std::uint32_t* column) const {
    return PrintFunction("cos", column);
}

KvStatus KvgLawDoubleCos::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle derivative;
    KvStatus status = m_operand->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    // cos(g)' = -(g' * sin g). Over the constant 2 this gives -(0 * sin 2).
    KvgLawHandle sine(new KvgLawDoubleSin(m_operand));
    KvgLawHandle product(new KvgLawDoubleMult(derivative, sine));
    result = new KvgLawDoubleOpp(product);
    return kKvOk;
}

KvStatus KvgLawDoubleCos::Simplify(KvgLawHandle& result) const {
    KvgLawHandle simplified;
    KvStatus status = SimplifyOperand(simplified);
    if (status != kKvOk)
        return status;
    // cos(-g) = cos g.
    if (simplified && simplified->IsKindOf(kClassId)) {
        // The reference points into the law that simplified holds, so the new cosine has to be
        // built before simplified is replaced. For cos(-(x)) it takes x, the operand of the
        // negation.
        const KvgLawHandle& operand = static_cast<KvgLawDoubleCos*>(simplified.Get())->GetOperand();
        if (operand->IsKindOf(KvgLawDoubleOpp::kClassId))
            simplified = KvgLawHandle(new KvgLawDoubleCos(static_cast<KvgLawDoubleOpp*>(operand.Get())->GetOperand()));
    }
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleCos::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0;
    KvStatus status = EvaluateOperand(bindings, a);
    if (status != kKvOk)
        return status;
    result = std::cos(a);
    return kKvOk;
}
