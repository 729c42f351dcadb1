// A double law: the negation of its operand.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleUnaryFunction.h"

// Supplies the negation's copy, symbol, derivative and value; simplification is the unary base's.
// Sine and cosine look for this class under themselves to pull the sign out or drop it.
class KvgLawDoubleOpp : public KvgLawDoubleUnaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleUnaryFunction, 19021)

public:
    KvgLawDoubleOpp() = default;
    explicit KvgLawDoubleOpp(const KvgLawHandle& operand) : KvgLawDoubleUnaryFunction(operand) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
