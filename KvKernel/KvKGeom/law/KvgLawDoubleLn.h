// A double law: the natural logarithm of its operand.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleUnaryFunction.h"

// Keeps the unary base's handling of the operand, simplification included, and supplies just the
// logarithm's copy, printed name, derivative and value. An operand must be set before use.
class KvgLawDoubleLn : public KvgLawDoubleUnaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleUnaryFunction, 19020)

public:
    KvgLawDoubleLn() = default;
    explicit KvgLawDoubleLn(const KvgLawHandle& operand) : KvgLawDoubleUnaryFunction(operand) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
