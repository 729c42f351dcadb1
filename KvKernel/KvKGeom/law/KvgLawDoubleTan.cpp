/*
 * Evaluates the tangent of one double law and derives it through the cosine, using quotient and
 * power laws. It has no simplification of its own.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleTan.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleCos.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleDiv.h"
#include "KvKernel/KvKGeom/law/KvgLawDoublePow.h"

#include <cmath>

KvgLaw* KvgLawDoubleTan::Clone() const {
    return new KvgLawDoubleTan(m_operand);
}

int KvgLawDoubleTan::Print(std::uint32_t* column) const {
    return PrintFunction("tan", column);
}

KvStatus KvgLawDoubleTan::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle derivative;
    KvStatus status = m_operand->Derive(variable, derivative);
    if (status != kKvOk)
        return status;
    // tan(g)' = g' / (cos g)^2. Where the cosine is 1, as at g = 0, this is just g'.
    KvgLawHandle cosine(new KvgLawDoubleCos(m_operand));
    KvgLawHandle two(new KvgLawDoubleConstant(2.0));
    KvgLawHandle square(new KvgLawDoublePow(cosine, two));
    result = new KvgLawDoubleDiv(derivative, square);
    return kKvOk;
}

KvStatus KvgLawDoubleTan::Evaluate(const KvgLawList& bindings, double& result) const {
    double a = 0.0;
    KvStatus status = EvaluateOperand(bindings, a);
    if (status != kKvOk)
        return status;
    // No check is made near the poles; large values come back with kKvOk.
    result = std::tan(a);
    return kKvOk;
}
