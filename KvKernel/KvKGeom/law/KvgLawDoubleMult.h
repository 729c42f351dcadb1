// A double law: the product of its two operands.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleBinaryFunction.h"

// Adds the product's symbol, derivative, identities and arithmetic to the two-operand base.
// Derivatives of the other operators are built from this class too, often over operands that are 0
// or 1 until simplified.
class KvgLawDoubleMult : public KvgLawDoubleBinaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleBinaryFunction, 19025)

public:
    KvgLawDoubleMult() = default;
    KvgLawDoubleMult(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawDoubleBinaryFunction(a, b) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
