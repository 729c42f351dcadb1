// A double law: the cosine of its operand.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleUnaryFunction.h"

// Relies on the unary base for its operand and adds the cosine's derivative, its evenness as a
// simplification, and its value. The default constructor passes no operand, so one must be set
// before use.
class KvgLawDoubleCos : public KvgLawDoubleUnaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleUnaryFunction, 19017)

public:
    KvgLawDoubleCos() = default;
    explicit KvgLawDoubleCos(const KvgLawHandle& operand) : KvgLawDoubleUnaryFunction(operand) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
