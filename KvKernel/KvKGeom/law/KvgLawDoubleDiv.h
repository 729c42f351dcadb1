// A double law: the quotient of its two operands, a / b.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleBinaryFunction.h"

// Adds the quotient's symbol, derivative, identities and arithmetic to the two-operand base. The
// order of the operands matters throughout: index 0 is the dividend, index 1 the divisor, and both
// must be set before use.
class KvgLawDoubleDiv : public KvgLawDoubleBinaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleBinaryFunction, 19026)

public:
    KvgLawDoubleDiv() = default;
    KvgLawDoubleDiv(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawDoubleBinaryFunction(a, b) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
