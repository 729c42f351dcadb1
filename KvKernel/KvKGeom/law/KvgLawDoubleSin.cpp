/*
 * Evaluates the sine of one double law and builds its derivative and simpler form out of cosine,
 * product and negation laws. Each step handles the operand first and stops at its failure, leaving
 * the result unwritten.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleSin.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleCos.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleOpp.h"

#include <cmath>

KvgLaw* KvgLawDoubleSin::Clone() const {
    return new KvgLawDoubleSin(m_operand);
}

int KvgLawDoubleSin::Print(std::uint32_t* column) const {
    return PrintFunction("sin", column);
}

KvStatus KvgLawDoubleSin::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle derivative;
    KvStatus status = m_operand->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    // sin(g)' = g' * cos g, the chain rule with the inner derivative first.
    KvgLawHandle cosine(new KvgLawDoubleCos(m_operand));
    result = new KvgLawDoubleMult(derivative, cosine);
    return kKvOk;
}

KvStatus KvgLawDoubleSin::Simplify(KvgLawHandle& result) const {
    KvgLawHandle simplified;
    KvStatus status = SimplifyOperand(simplified);
    if (status != kKvOk)
        return status;
    // sin(-g) = -sin g.
    if (simplified && simplified->IsKindOf(kClassId)) {
        // This refers into the law held by simplified, so the new sine is built before simplified
        // is replaced. For sin(-(x)) the inner x goes into a new sine and the negation moves
        // outside: -(sin x).
        const KvgLawHandle& operand = static_cast<KvgLawDoubleSin*>(simplified.Get())->GetOperand();
        if (operand->IsKindOf(KvgLawDoubleOpp::kClassId)) {
            KvgLawHandle sine(new KvgLawDoubleSin(static_cast<KvgLawDoubleOpp*>(operand.Get())->GetOperand()));
            simplified = KvgLawHandle(new KvgLawDoubleOpp(sine));
        }
    }
    result = simplified;
    return kKvOk;
}

KvStatus KvgLawDoubleSin::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0;
    KvStatus status = EvaluateOperand(bindings, a);
    if (status != kKvOk)
        return status;
    result = std::sin(a);
    return kKvOk;
}
