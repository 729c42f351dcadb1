// A double law: the sum of its two operands.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleBinaryFunction.h"

// Adds the symbol, the derivative, the zero rule and the arithmetic of a sum to what the base does
// for two operands. A default-constructed sum needs SetOperands before it is derived, simplified
// or evaluated.
class KvgLawDoubleAdd : public KvgLawDoubleBinaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleBinaryFunction, 19023)

public:
    KvgLawDoubleAdd() = default;
    KvgLawDoubleAdd(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawDoubleBinaryFunction(a, b) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
